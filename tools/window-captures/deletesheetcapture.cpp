/*
 * Drives the browser's delete confirmation twice: first for one selected contact, answered Cancel,
 * then for all contacts, answered Delete. Each sheet is pictured after a settle delay and found
 * among the browser window's children by its text, and the steps chain through timers until done
 * is called.
 */
#include "tools/window-captures/deletesheetcapture.h"

#include "browser/tables/contacttableview.h"
#include "browser/tables/grouptableview.h"
#include "browser/tables/tabletexts.h"
#include "browser/window/browserwindowcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace deletesheetcapture {

namespace {

QMessageBox *openSheet(BrowserWindowController *browser)
{
    // Only sheets whose parent is the browser's window are searched, not other top-level windows.
    for (QMessageBox *box : browser->WindowController::window()->findChildren<QMessageBox *>()) {
        if (box->isVisible() && isDeleteSheet(box))
            return box;
    }
    return nullptr;
}

void click(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == title) {
            button->click();
            return;
        }
    }
}

// Every contact, as Ctrl+A and Delete choose them, with the confirmation answered Delete: what
// follows, the backup offered or the second question, is pictured as every alert is and answered
// with its default, Stop, so nothing is deleted.
void deleteEveryContact(QPointer<BrowserWindowController> browser, int settleMs,
                        const Capture &capture, const std::function<void()> &done)
{
    // A browser destroyed during the first step's delay arrives here as null, and the capture ends
    // at once.
    ContactTableView *const table = browser ? browser->contactTableView() : nullptr;
    if (!table) {
        done();
        return;
    }
    table->selectAll();
    table->deleteContacts();
    QTimer::singleShot(settleMs, browser, [browser, settleMs, capture, done] {
        if (QMessageBox *const sheet = browser ? openSheet(browser) : nullptr) {
            capture(sheet, deleteAllSheet);
            click(sheet, tabletexts::deleteButton);
        }
        // Four settle periods leave room for the questions after Delete to appear and be answered;
        // using qApp as the context makes done run even after the browser is gone.
        QTimer::singleShot(settleMs * 4, qApp, done);
    });
}

} // namespace

bool isDeleteSheet(const QMessageBox *box)
{
    return box->text() == tabletexts::deleteOneContact ||
           box->text() == tabletexts::deleteManyContacts;
}

void run(BrowserWindowController *browser, int settleMs, const Capture &capture,
         const std::function<void()> &done)
{
    ContactTableView *const table = browser->contactTableView();
    // An empty table has no contact to delete, so no sheet is asked for.
    if (!table || table->model()->rowCount() == 0) {
        done();
        return;
    }
    // Clearing first leaves only row 0 selected, so exactly one contact is asked about.
    table->clearSelection();
    table->selectRow(0);
    table->deleteContacts();
    QPointer<BrowserWindowController> guarded(browser);
    QTimer::singleShot(settleMs, browser, [guarded, settleMs, capture, done] {
        if (QMessageBox *const sheet = guarded ? openSheet(guarded) : nullptr) {
            capture(sheet, deleteSheet);
            click(sheet, tabletexts::cancel);
        }
        // Runs whether or not the first sheet was found.
        deleteEveryContact(guarded, settleMs, capture, done);
    });
}

} // namespace deletesheetcapture
