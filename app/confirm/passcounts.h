#pragma once

#include "google/batch/batchaction.h"
#include "platform/gdata/entries/gdataentrybase.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What a pass is about to delete and add on each side, counted before it changes anything, and
// the sheets that put those numbers to the user.
namespace passcounts {

// How many deleted contacts the sheet names one by one; of more it names that many and counts
// the rest.
inline constexpr int kNamedDeletionsMax = 10;

// A contact a pass deletes, as the sheet names it.
struct DeletedContact
{
    QString name;
    // Its record in the address book was removed as damaged: this contact may be the one copy of
    // the person that can still be read.
    bool clearedDamaged = false;

    bool operator==(const DeletedContact &) const = default;
};

struct SideCounts
{
    int contactsDeleted = 0;
    int contactsAdded = 0;
    int groupsDeleted = 0;
    int groupsAdded = 0;
    // The contacts the side holds before the pass.
    int contacts = 0;
    // The contacts deleted, where the pass names them (the Google side of an upload), those of
    // cleared damaged records first.
    std::vector<DeletedContact> deletedContacts = {};
};

struct PassCounts
{
    SideCounts google;
    SideCounts addressBook;
    bool deletesAnything() const;
};

// Whether the record of that identifier was removed from the address book as damaged.
using ClearedDamaged = std::function<bool(const QString &uniqueId)>;

// The deletions and additions a queue of upload actions sends to Google, with the contacts it
// deletes; the address book only gets links.
PassCounts ofUpload(const BatchActionQueue &groupActions, const BatchActionQueue &contactActions,
                    int googleContacts, const ClearedDamaged &clearedDamaged);

// The Google contacts and groups a confirmed delete is about to send, of the Google contacts
// held.
PassCounts ofGoogleDeletes(const std::vector<GDataEntryPtr> &doomed, int googleContacts);

// One side's line of that sheet: "Google: delete 2 contacts and 1 group, add ...".
QString sideLine(const QString &side, const SideCounts &counts);

// The message of the sheet with the counts, shown once the user has confirmed the pass: a line
// per side, then the Google contacts it deletes by name, those of cleared damaged records marked.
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
