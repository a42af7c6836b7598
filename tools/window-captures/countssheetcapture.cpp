#include "tools/window-captures/countssheetcapture.h"

#include "loader/loadertexts.h"
#include "loader/window/datamoverwindowcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace countssheetcapture {

namespace {

// How often the capture looks for the counts while the pass's fetch runs.
constexpr int kTries = 40;

// Sheets open on the window that is key at that moment, which need not be the loader's.
QMessageBox *openSheet(const QString &title)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *const box = qobject_cast<QMessageBox *>(window);
        if (box && box->isVisible() && box->text() == title)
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

// The pass starts once the confirmation's answer has been delivered, and shows the counts once its
// fetch has come back; a pass that ended without them deleted nothing.
void awaitCounts(QPointer<DataMoverWindowController> loader, int tries, bool started, int settleMs,
                 const Capture &capture, const std::function<void()> &done)
{
    QMessageBox *const sheet = loader ? openSheet(loadertexts::changesTitle) : nullptr;
    if (sheet) {
        std::printf("window-captures: counts: %s\n", qPrintable(sheet->informativeText()));
        std::fflush(stdout);
        capture(sheet, countsSheet);
        click(sheet, {loadertexts::stop});
    }
    const bool running = loader && loader->processRunning();
    if (sheet || !loader || tries <= 0 || (started && !running)) {
        QTimer::singleShot(settleMs, done);
        return;
    }
    QTimer::singleShot(settleMs, loader, [=] {
        awaitCounts(loader, tries - 1, started || running, settleMs, capture, done);
    });
}

// The sheet opens once the button's action has run; it is answered as a user who skips the
// backup would.
void awaitConfirmation(QPointer<DataMoverWindowController> loader, int tries, int settleMs,
                       const Capture &capture, const std::function<void()> &done)
{
    QTimer::singleShot(settleMs, [=] {
        QMessageBox *const confirmation =
            loader ? openSheet(loadertexts::simpleUploadTitle) : nullptr;
        if (confirmation && click(confirmation, {loadertexts::skipBackup, loadertexts::proceed})) {
            awaitCounts(loader, tries, false, settleMs, capture, done);
            return;
        }
        if (!loader || tries <= 0) {
            std::printf("window-captures: the simple upload asked nothing (process %s)\n",
                        loader && loader->processRunning() ? "running" : "not running");
            std::fflush(stdout);
            done();
            return;
        }
        awaitConfirmation(loader, tries - 1, settleMs, capture, done);
    });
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
    awaitConfirmation(loader, kTries, settleMs, capture, done);
}

} // namespace countssheetcapture
