// The mark a push leaves on a record whose Google entry it found deleted by another client: the
// record's version when the deletion was first seen, in a link property named after the as-of
// property of the record's class. Made again only for a change of the book after that moment, the
// entry is never brought back by a retry of older work, and the other client's delete stays.
#pragma once

#include "platform/addressbook/recordclass.h"

#include <QString>

namespace deletionseen {

// The record is tied to a Google entry: Google confirmed a write of it once, a download wrote it
// from its contact, or a push already saw its entry deleted. Its entry gone, it was deleted on
// Google: the record is not a new one still to be made.
bool wasOnGoogle(const RecordPtr &record);

// The record is still in the version it had when a push saw its entry deleted.
bool isUnchangedSinceSeen(const RecordPtr &record);

// Judges a record whose Google entry is gone: true when the book changed it after the deletion was
// seen. The first sighting writes the mark (a link write: the modification date stays) and
// answers false, whatever the book changed before it.
bool changedSinceSeen(const RecordPtr &record);

// The record is tied to an entry again (made again, found again, written by a download): a later
// deletion is a new one, judged from its own sighting.
void forget(Record &record);

} // namespace deletionseen
