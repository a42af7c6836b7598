/*
 * Builds the update sent for a record whose groups changed but whose fields did not. It copies
 * Google's contact entry and sets that copy's group memberships from the person's book groups, so
 * every other field stays as Google holds it.
 */
#include "google/upload/membershipupdate.h"

#include "google/lookups/grouplookups.h"
#include "google/upload/membershipmapping.h"

namespace membershipupdate {

GDataEntryContactPtr withPersonsMemberships(const GDataEntryContact &contact,
                                            const PersonPtr &person,
                                            const GoogleContactLists &lists)
{
    const auto copy = std::dynamic_pointer_cast<GDataEntryContact>(contact.copy());
    membershipmapping::abMembershipsFor(*copy, person, lists.groups(),
                                        grouplookups::myContactsID(lists));
    return copy;
}

} // namespace membershipupdate
