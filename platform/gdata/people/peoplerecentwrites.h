// What this process's own writes returned, per account, for ten minutes: a full list may lag
// behind a write, and the chain that refetches right after its writes must find the contacts it
// just made. A list lacking a kept person, or showing it older, gets the kept copy; a deleted one
// is dropped; a record ends once a list shows it as new, or when it is older than ten minutes or
// one of more than a full account's writes since, whichever comes first.
#pragma once

#include "platform/gdata/entries/gdatafeed.h"
#include "platform/gdata/people/peopleprojection.h"

#include <QJsonObject>

#include <vector>

namespace peoplerecentwrites {

// The most records kept for one account and kind: a full account's contacts, so the chain that
// fills an account and then lists it finds every contact it made, while a long-running process
// writing without listing holds no more than that.
constexpr size_t kMostKept = 25000;

// A created or updated entry as a write's answer read it (its People JSON is kept).
void keepWritten(const QString &account, const GDataEntryBase &entry);
// The entry of that identifier was deleted.
void keepDeleted(const QString &account, GDataEntryBase::Kind kind, const QString &identifier);

// The full list of that kind, read through the projection, with the kept writes applied.
void applyToList(const QString &account, GDataEntryBase::Kind kind, const QString &api,
                 const PeopleProjection &projection, std::vector<GDataEntryPtr> &entries);

// Every record of every account is dropped (tests).
void forgetAll();

} // namespace peoplerecentwrites
