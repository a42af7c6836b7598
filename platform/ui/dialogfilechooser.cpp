#include "platform/ui/dialogfilechooser.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace {

// Qt's own dialog opens too narrow for a file's name, size and date side by side: its columns cut
// a backup's name and size short. Each column takes what it shows, within the screen's width.
void widenColumns(QFileDialog *dialog, QWidget *window)
{
    auto *files = dialog->findChild<QTreeView *>();
    if (!files)
        return;
    QHeaderView *header = files->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const QScreen *screen = window ? window->screen() : dialog->screen();
    const int widest = screen ? screen->availableGeometry().width() * 9 / 10 : 900;
    dialog->resize(std::min(std::max(dialog->width(), 860), widest), dialog->height());
}

} // namespace

void DialogFileChooser::choose(const FileChoice &choice, QWidget *window,
                               std::function<void(const QString &)> completion)
{
    auto *dialog = new QFileDialog(window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    const bool save = choice.mode == FileChoice::Mode::Save;
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setWindowTitle(choice.prompt);
    if (!choice.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, choice.prompt);
    if (!choice.nameFilters.isEmpty())
        dialog->setNameFilters(choice.nameFilters);
    if (!choice.directory.isEmpty())
        dialog->setDirectory(choice.directory);
    if (!choice.fileName.isEmpty())
        dialog->selectFile(choice.fileName);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        const QStringList files = dialog->selectedFiles();
        const QString path = result == QDialog::Accepted && !files.isEmpty()
                                 ? QFileInfo(files.front()).absoluteFilePath()
                                 : QString();
        // The answer comes after the dialog has gone, as a sheet's does.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion, path] { completion(path); },
            Qt::QueuedConnection);
    });
    widenColumns(dialog, window);
    dialog->open();
}
