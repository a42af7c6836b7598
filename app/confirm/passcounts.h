#pragma once

#include "google/batch/batchaction.h"
#include "platform/gdata/entries/gdataentrybase.h"

#include <QString>

#include <optional>
#include <vector>

// What a pass is about to delete and add on each side, counted before it changes anything, and
// the sheets that put those numbers to the user.
namespace passcounts {

struct SideCounts
{
    int contactsDeleted = 0;
    int contactsAdded = 0;
    int groupsDeleted = 0;
    int groupsAdded = 0;
    // The contacts the side holds before the pass.
    int contacts = 0;
};

struct PassCounts
{
    SideCounts google;
    SideCounts addressBook;
    bool deletesAnything() const;
};

// The deletions and additions a queue of upload actions sends to Google; the address book only
// gets links.
PassCounts ofUpload(const BatchActionQueue &groupActions, const BatchActionQueue &contactActions,
                    int googleContacts);

// The Google contacts and groups a confirmed delete is about to send, of the Google contacts
// held.
PassCounts ofGoogleDeletes(const std::vector<GDataEntryPtr> &doomed, int googleContacts);

// One side's line of that sheet: "Google: delete 2 contacts and 1 group, add ...".
QString sideLine(const QString &side, const SideCounts &counts);

// The message of the sheet with the counts, shown once the user has confirmed the pass.
QString countsMessage(const PassCounts &counts);

// A second question for a pass that deletes every contact of one side or more than half of them:
// its title and the button that deletes, which names the number.
struct HeavyDeletion
{
    QString title;
    QString deleteButton;
};
std::optional<HeavyDeletion> heavyDeletion(const PassCounts &counts);

} // namespace passcounts
