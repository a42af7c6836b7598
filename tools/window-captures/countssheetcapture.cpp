#include "tools/window-captures/countssheetcapture.h"

#include "loader/loadertexts.h"
#include "loader/window/datamoverwindowcontroller.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace countssheetcapture {

namespace {

// How often the capture looks for the counts while the pass's fetch runs.
constexpr int kTries = 40;

QMessageBox *openSheet(DataMoverWindowController *loader, const QString &title)
{
    for (QMessageBox *box : loader->WindowController::window()->findChildren<QMessageBox *>()) {
        if (box->isVisible() && box->text() == title)
            return box;
    }
    return nullptr;
}

bool click(QMessageBox *box, const QStringList &texts)
{
    for (const QString &text : texts) {
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == text) {
                button->click();
                return true;
            }
        }
    }
    return false;
}

void awaitCounts(QPointer<DataMoverWindowController> loader, int tries, int settleMs,
                 const Capture &capture, const std::function<void()> &done)
{
    QMessageBox *const sheet = loader ? openSheet(loader, loadertexts::changesTitle) : nullptr;
    if (sheet) {
        capture(sheet, countsSheet);
        click(sheet, {loadertexts::stop});
    }
    if (sheet || !loader || tries <= 0 || !loader->processRunning()) {
        QTimer::singleShot(settleMs, done);
        return;
    }
    QTimer::singleShot(settleMs, loader,
                       [=] { awaitCounts(loader, tries - 1, settleMs, capture, done); });
}

} // namespace

bool isOwnSheet(const QMessageBox *box)
{
    return box->text() == loadertexts::simpleUploadTitle ||
           box->text() == loadertexts::changesTitle;
}

void run(DataMoverWindowController *loader, int settleMs, const Capture &capture,
         const std::function<void()> &done)
{
    loader->syncTabView()->setCurrentIndex(0);
    loader->simpleUploadButton()->click();
    QPointer<DataMoverWindowController> guarded(loader);
    QTimer::singleShot(settleMs, loader, [=] {
        QMessageBox *const confirmation =
            guarded ? openSheet(guarded, loadertexts::simpleUploadTitle) : nullptr;
        if (!confirmation ||
            !click(confirmation, {loadertexts::skipBackup, loadertexts::proceed})) {
            done();
            return;
        }
        awaitCounts(guarded, kTries, settleMs, capture, done);
    });
}

} // namespace countssheetcapture
