/*
 * Each test asks a DialogFileChooser for a choice against a shown window, pumps the event loop
 * until a visible QFileDialog appears among the top-level widgets, and then inspects and drives
 * that dialog directly. The first test walks three cases through one loop, checking parent,
 * modality, accept and file modes, label, filters and starting folder before accepting or
 * rejecting, and requires the callback to fire only after the dialog's own handling has returned.
 * The second opens the chooser on a folder holding one file and measures each visible column of
 * the file list against the text it shows.
 */
#include "platform/ui/dialogfilechooser.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A hidden dialog is passed over, so only the one now on screen counts.
QFileDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Pumps events in 2 ms slices until the condition holds or 5 seconds pass, then tests the
// condition once more so a success in the last slice still counts; a dialog that never appears
// makes the test fail instead of hang.
bool runUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return condition();
}

} // namespace

// The dialog is window-modal on the asking window and set up as the choice says; its answer is
// the absolute path chosen, or empty for a cancel, delivered after the call has returned.
TEST(DialogFileChooser, ShowsTheChoiceWindowModalAndAnswersLater)
{
    QTemporaryDir folder;
    QFile existing(folder.filePath("backup.zip"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    QWidget window;
    window.show();

    // The label only names the case in the failure trace; expected is the answer the callback must
    // receive, empty for a cancel.
    struct Case
    {
        const char *label;
        FileChoice choice;
        bool accept;
        QString expected;
    };
    const Case cases[] = {
        {"open chosen",
         {FileChoice::Mode::Open,
          "Select a Google Archive file.",
          {"Google Archive (*.zip)"},
          folder.path(),
          {}},
         true,
         folder.filePath("backup.zip")},
        {"open cancelled",
         {FileChoice::Mode::Open, "Select", {}, folder.path(), {}},
         false,
         QString()},
        {"save chosen",
         {FileChoice::Mode::Save,
          "Back Up",
          {"Address Book Archive (*.abbu)"},
          folder.path(),
          "Address Book - 2026-12-11.abbu"},
         true,
         folder.filePath("Address Book - 2026-12-11.abbu")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        DialogFileChooser chooser;
        // An optional, so that "not answered yet" differs from the empty string a cancel answers
        // with.
        std::optional<QString> answer;
        chooser.choose(c.choice, &window, [&](const QString &path) { answer = path; });
        ASSERT_TRUE(runUntil([] { return openDialog() != nullptr; }));
        QFileDialog *dialog = openDialog();
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        const bool save = c.choice.mode == FileChoice::Mode::Save;
        EXPECT_EQ(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), c.choice.prompt);
        if (!c.choice.nameFilters.isEmpty()) {
            EXPECT_EQ(dialog->nameFilters(), c.choice.nameFilters);
        }
        EXPECT_EQ(QDir(dialog->directory().absolutePath()), QDir(folder.path()));
        if (c.accept) {
            // Opening needs an existing file selected; for saving, the accepted path is the folder
            // plus the default name the choice already carries.
            if (!save)
                dialog->selectFile(c.expected);
            // Invoking the slot through the meta-object on this thread runs it at once, so the
            // next check sees whether the chooser answered inside accept itself.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        EXPECT_FALSE(answer) << "answered inside the dialog's own signal";
        // The answer may only arrive on a later turn of the event loop.
        ASSERT_TRUE(runUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.expected);
    }
}

// A backup's name, size, kind and date each show whole beside the others, not cut short.
TEST(DialogFileChooser, EachColumnShowsWhatItHoldsWhole)
{
    QTemporaryDir folder;
    const QString name = QStringLiteral("Address Book Backup 2026-12-14.sqlite");
    QFile backup(folder.filePath(name));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    // A 64 KiB body gives the size column a real value to show.
    backup.write(QByteArray(65536, 'x'));
    backup.close();
    QWidget window;
    window.show();
    DialogFileChooser chooser;
    chooser.choose({FileChoice::Mode::Open, "Restore Address Book", {}, folder.path(), {}}, &window,
                   [](const QString &) {});
    ASSERT_TRUE(runUntil([] { return openDialog() != nullptr; }));
    QFileDialog *dialog = openDialog();
    auto *files = dialog->findChild<QTreeView *>();
    ASSERT_NE(files, nullptr);
    // The file list fills in from the file system as events run, so this waits until the one file
    // is listed; the extra processEvents lets pending work run before widths are measured.
    ASSERT_TRUE(runUntil([&] { return files->model()->rowCount(files->rootIndex()) == 1; }));
    QCoreApplication::processEvents();
    const QHeaderView *header = files->header();
    const QModelIndex row = files->model()->index(0, 0, files->rootIndex());
    EXPECT_EQ(row.data().toString(), name);
    // Hidden columns are skipped; every shown column must be at least as wide as the pixel advance
    // of its text in the view's font.
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString shown = row.siblingAtColumn(column).data().toString();
        SCOPED_TRACE(shown.toStdString());
        EXPECT_GE(header->sectionSize(column), files->fontMetrics().horizontalAdvance(shown));
    }
    // Closed so the dialog does not outlive the test's window.
    dialog->reject();
}
