// The person fields an update of a contact names: those of the parts it changes, or every field an
// update may change when it changes the whole contact.
#pragma once

#include "platform/gdata/entries/gdataentrycontact.h"

#include <QStringList>

namespace peopleupdatemask {

QStringList fieldsOf(const GDataEntryContact &entry);

} // namespace peopleupdatemask
