// The book's time of a part of a person (its name, its note, its phone numbers...): when the last
// save that changed the part was written, whatever else the person's later saves changed.
#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDateTime>

namespace parttimes {

// The time of the last save whose edit changed a property the part is made of; the person's last
// edit where the book kept no time of them (they were edited before it kept the times).
QDateTime bookTime(const PersonPtr &person, GDataContactPart part);

} // namespace parttimes
