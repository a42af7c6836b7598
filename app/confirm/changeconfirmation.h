#pragma once

#include "app/confirm/passcounts.h"

#include <functional>

class GoogleContactTool;
class QWidget;

// The questions put before a change that deletes: the counts of what it deletes and adds, the
// backup the preferences ask for, and a second question that names the number before a side loses
// every contact or more than half of them. Stop is the default of each, and the callbacks run
// later on the event loop, once the user has answered.
namespace changeconfirmation {

// The counts, then the second question where the change is heavy; proceed runs at once when
// nothing is deleted.
void confirmCounts(const passcounts::PassCounts &counts, QWidget *window,
                   const std::function<void()> &proceed, const std::function<void()> &stop);

// The second question alone, for a window that has put its own first question; proceed runs at
// once when the change is not heavy.
void askAgainIfHeavy(const passcounts::PassCounts &counts, QWidget *window,
                     const std::function<void()> &proceed, const std::function<void()> &stop);

// The backup of Google the preferences ask for before a change: none (never asked for, or
// nothing on Google to keep), one made always, or one the user is offered.
enum class GoogleBackup { None, Always, Ask };
GoogleBackup googleBackup();

// The backup the preferences ask for before Google loses entries: offered where they say Ask,
// taken where they say Always; decided then runs with whether to make one (not at all when the
// user stops). Nothing is written here.
void offerGoogleBackup(GoogleContactTool &tool, QWidget *window,
                       const std::function<void(bool backup)> &decided);

// A deletion of Google contacts that the user has confirmed once. Where it is heavy, the backup
// is offered first as the preferences say, then the second question is asked, and the backup is
// made before anything is sent; send runs only when the user goes on and a backup asked for was
// written. A light deletion is sent at once.
void confirmGoogleDeletion(GoogleContactTool &tool, const passcounts::PassCounts &counts,
                           QWidget *window, const std::function<void()> &send);

// A delete command of the Google menu or the data loader, which deletes in bulk, confirmed once
// by its own sheet: the counts, then the backup as the preferences say whatever the size, then
// the second question where the deletion is heavy; the backup is made before proceed runs, and
// without it nothing goes. Proceed runs at once when nothing is deleted.
void confirmGoogleDeleteCommand(GoogleContactTool &tool, const passcounts::PassCounts &counts,
                                QWidget *window, const std::function<void()> &proceed);

} // namespace changeconfirmation
