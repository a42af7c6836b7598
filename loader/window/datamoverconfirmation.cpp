// The data loader's last questions before a full update changes anything: a pass switched off
// in the preferences, and the counts of what a pass is about to delete and add.
#include "loader/window/datamoverwindowcontroller.h"

#include "addressbook/addressbookkeys.h"
#include "app/confirm/changeconfirmation.h"
#include "loader/loaderkeys.h"
#include "loader/loadertexts.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QApplication>

bool DataMoverWindowController::refuseSwitchedOff(Pass pass)
{
    UserDefaults &ud = UserDefaults::standard();
    const bool upload = pass == Pass::SimpleUpload || pass == Pass::AdvancedUpload;
    const bool switchedOn = upload ? ud.boolForKey(loaderkeys::gmUpdateGroups) ||
                                         ud.boolForKey(abkeys::gmUpdatePeople) ||
                                         ud.boolForKey(abkeys::gmUpdateCompanies)
                                   : ud.boolForKey(loaderkeys::abUpdateGroups) ||
                                         ud.boolForKey(loaderkeys::abUpdateContacts);
    if (switchedOn)
        return false;
    Prompter::current().beginSheet(Prompt{loadertexts::nothingSwitchedOnTitle,
                                          upload ? loadertexts::nothingSwitchedOnUpload
                                                 : loadertexts::nothingSwitchedOnDownload,
                                          {loadertexts::ok}},
                                   QApplication::activeWindow(), [](int) {});
    return true;
}

void DataMoverWindowController::confirmChanges(const passcounts::PassCounts &counts,
                                               const std::function<void()> &proceed,
                                               const std::function<void()> &stop)
{
    const QPointer<DataMoverWindowController> self(this);
    changeconfirmation::confirmCounts(
        counts, QApplication::activeWindow(),
        [self, proceed] {
            if (self)
                proceed();
        },
        [self, stop] {
            if (self)
                stop();
        });
}

void DataMoverWindowController::stopBeforeChanges()
{
    // The links an upload's comparison found are kept: they pair what the next pass pairs anew.
    abChangeManager();
    endProcess({m_process.name, QString(), std::nullopt, true, true, false});
}
