#pragma once

#include "app/confirm/passcounts.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class GoogleContactLists;
class GoogleContactTool;

// A full update from Google into the address book, on the engine's lists, which must be the whole
// account. Records and groups paired with Google entries that the options leave out are not
// unmatched: only records and groups that no Google entry of the account stands for are removed.
namespace downloadpass {

struct Options
{
    bool groups = false;
    bool contacts = false;
    bool includeSystemGroups = false;
    bool noGroup = false;
    bool removeOtherGroups = false;
    bool removeOtherContacts = false;
    bool neverRemoveManualGroups = false;
    bool neverRemoveSmartGroups = false;
    bool noEmailAddrOnly = false;
    bool neverMeCard = false;
    bool pictures = false;
    QString dataMask;
    // What "in no group" means depends on the protocol (deletecandidates::isInNoGroup).
    GDataServiceGoogleContact::Protocol protocol = GDataServiceGoogleContact::Protocol::Atom;
    static Options fromPreferences();
};

// The ticked rows of the Google group table as the user confirmed them.
struct TickedGoogleGroup
{
    QString googleID;
    QString name;
};

// What a preview learnt that the pass after it may take over instead of searching again: how
// many contacts, from the start of the pass's contacts, no person of the book stood for, each
// with an identifier of its own. While the pass has only made new persons, its own search for
// such a contact could find no one but a person it made for another contact, linked to that
// one, and would make a new person all the same. It holds for the lists and the book the preview
// saw: the pass takes it only while the book has not changed since.
struct Pairing
{
    int unpairedLead = 0;
    quint64 bookChangeCount = 0;
};

// The records a preview counted as removals, each with its modification date then. The counts
// are all the user agreed to: a pass removes none but these, and none changed since.
struct CountedRemovals
{
    QHash<QString, QVariant> people;
    QHash<QString, QVariant> groups;
};

struct Preview
{
    passcounts::PassCounts counts;
    Pairing pairing;
    CountedRemovals removals;
};

// What a pass left in the book though no Google entry stands for it: records made or changed
// since the counts, named as the log names them.
struct Outcome
{
    QStringList leftAlone;
};

struct Progress
{
    std::function<void(const QString &message, int maximum)> open;
    std::function<void(const QString &message)> advance;
};

// The address book identical to Google; saved once at the end of the contact pass. Removes only
// the counted records that still meet the rule they were counted under.
Outcome runSimple(GoogleContactTool &tool, const Options &options, const Progress &progress,
                  const CountedRemovals &counted, const Pairing &pairing = {});

// Only the contacts of the ticked Google groups (and with the option those in no group).
// Removals need their option and a selection that holds anything, and were counted.
Outcome runAdvanced(GoogleContactTool &tool, const Options &options,
                    const QList<TickedGoogleGroup> &ticked, const Progress &progress,
                    const CountedRemovals &counted, const Pairing &pairing = {});

// What the passes above would delete and add in the address book, changing nothing. A person or
// group is found as the pass finds it; one it would make is counted as added.
Preview previewSimple(const GoogleContactLists &lists, const Options &options);
Preview previewAdvanced(const GoogleContactLists &lists, const Options &options,
                        const QList<TickedGoogleGroup> &ticked);

} // namespace downloadpass
