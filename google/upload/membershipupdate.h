#pragma once

#include "google/engine/googlecontactlists.h"
#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

// What goes to Google for a record the book did not change since Google took it, whose groups
// differ all the same (a group it belongs to changed): its memberships, not the record, so that
// what another client changed on Google since stays.
namespace membershipupdate {

// A copy of Google's contact as Google holds it, its memberships alone brought in step with the
// person's groups as an update brings them.
GDataEntryContactPtr withPersonsMemberships(const GDataEntryContact &contact,
                                            const PersonPtr &person,
                                            const GoogleContactLists &lists);

} // namespace membershipupdate
