#include "app/confirm/changeconfirmation.h"

#include "app/confirm/confirmtexts.h"
#include "app/prefs/prefkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QPointer>
#include <QWidget>

namespace changeconfirmation {

namespace {

// The backup preference's values.
constexpr int kBackupAsk = 1;
constexpr int kBackupAlways = 2;

} // namespace

void confirmCounts(const passcounts::PassCounts &counts, QWidget *window,
                   const std::function<void()> &proceed, const std::function<void()> &stop)
{
    if (!counts.deletesAnything()) {
        proceed();
        return;
    }
    const QPointer<QWidget> sheetWindow(window);
    Prompter::current().beginSheet(Prompt{confirmtexts::changesTitle,
                                          passcounts::countsMessage(counts),
                                          {confirmtexts::stop, confirmtexts::proceed}},
                                   window, [counts, sheetWindow, proceed, stop](int code) {
                                       if (code != kAlertSecondButtonReturn) {
                                           stop();
                                           return;
                                       }
                                       askAgainIfHeavy(counts, sheetWindow, proceed, stop);
                                   });
}

void askAgainIfHeavy(const passcounts::PassCounts &counts, QWidget *window,
                     const std::function<void()> &proceed, const std::function<void()> &stop)
{
    const std::optional<passcounts::HeavyDeletion> heavy = passcounts::heavyDeletion(counts);
    if (!heavy) {
        proceed();
        return;
    }
    Prompter::current().beginSheet(Prompt{heavy->title,
                                          confirmtexts::heavyDeletionText,
                                          {confirmtexts::stop, heavy->deleteButton}},
                                   window, [proceed, stop](int code) {
                                       if (code == kAlertSecondButtonReturn)
                                           proceed();
                                       else
                                           stop();
                                   });
}

GoogleBackup googleBackup()
{
    UserDefaults &ud = UserDefaults::standard();
    if (!ud.boolForKey(googlekeys::googleHasData))
        return GoogleBackup::None;
    switch (ud.integerForKey(prefkeys::gmUpdateBackupMode)) {
    case kBackupAsk:
        return GoogleBackup::Ask;
    case kBackupAlways:
        return GoogleBackup::Always;
    default:
        return GoogleBackup::None;
    }
}

void offerGoogleBackup(GoogleContactTool &tool, QWidget *window,
                       const std::function<void(bool backup)> &decided)
{
    // Whether Google holds anything to back up is read from the lists as they are now.
    tool.setGoogleUserDefaults();
    const GoogleBackup mode = googleBackup();
    if (mode != GoogleBackup::Ask) {
        decided(mode == GoogleBackup::Always);
        return;
    }
    Prompter::current().beginSheet(
        Prompt{confirmtexts::googleBackupTitle,
               confirmtexts::googleBackupText,
               {confirmtexts::stop, confirmtexts::backupThenProceed, confirmtexts::skipBackup}},
        window, [decided](int code) {
            if (code != kAlertFirstButtonReturn)
                decided(code == kAlertSecondButtonReturn);
        });
}

namespace {

// The backup chosen, then the second question where the deletion is heavy; the backup is written
// only once the user has gone on, and without it (it has said why) nothing goes.
void backUpThenAskAgain(GoogleContactTool &tool, const passcounts::PassCounts &counts,
                        QWidget *window, const std::function<void()> &proceed)
{
    const QPointer<GoogleContactTool> engine(&tool);
    const QPointer<QWidget> sheetWindow(window);
    offerGoogleBackup(tool, window, [engine, counts, sheetWindow, proceed](bool backup) {
        askAgainIfHeavy(
            counts, sheetWindow,
            [engine, proceed, backup] {
                if (engine && (!backup || engine->backupGoogleContacts()))
                    proceed();
            },
            [] {});
    });
}

} // namespace

void confirmGoogleDeletion(GoogleContactTool &tool, const passcounts::PassCounts &counts,
                           QWidget *window, const std::function<void()> &send)
{
    if (!passcounts::heavyDeletion(counts)) {
        send();
        return;
    }
    backUpThenAskAgain(tool, counts, window, send);
}

void confirmGoogleDeleteCommand(GoogleContactTool &tool, const passcounts::PassCounts &counts,
                                QWidget *window, const std::function<void()> &proceed)
{
    if (!counts.deletesAnything()) {
        proceed();
        return;
    }
    const QPointer<GoogleContactTool> engine(&tool);
    const QPointer<QWidget> sheetWindow(window);
    Prompter::current().beginSheet(Prompt{confirmtexts::changesTitle,
                                          passcounts::countsMessage(counts),
                                          {confirmtexts::stop, confirmtexts::proceed}},
                                   window, [engine, counts, sheetWindow, proceed](int code) {
                                       if (code == kAlertSecondButtonReturn && engine)
                                           backUpThenAskAgain(*engine, counts, sheetWindow,
                                                              proceed);
                                   });
}

} // namespace changeconfirmation
