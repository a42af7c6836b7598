/*
 * Maps the parts a contact update changed onto the People person fields its update mask names.
 */
#include "platform/gdata/people/peopleupdatemask.h"

#include "platform/gdata/people/peopleconstants.h"

#include <utility>

namespace peopleupdatemask {

namespace {

// In the order of the full update mask.
const std::pair<GDataContactPart, const char *> kFieldOfPart[] = {
    {GDataContactPart::Title, "names"},
    {GDataContactPart::Emails, "emailAddresses"},
    {GDataContactPart::Phones, "phoneNumbers"},
    {GDataContactPart::PostalAddresses, "addresses"},
    {GDataContactPart::IMs, "imClients"},
    {GDataContactPart::Organizations, "organizations"},
    {GDataContactPart::Content, "biographies"},
    {GDataContactPart::GroupMemberships, "memberships"},
    {GDataContactPart::ExtendedProperties, "clientData"},
};

} // namespace

// When updatedParts is unset, the whole contact changed and the full comma-separated field list is
// used. Otherwise fields come out in kFieldOfPart's order: Emails with Content gives
// emailAddresses, biographies. An empty set of parts gives an empty list.
QStringList fieldsOf(const GDataEntryContact &entry)
{
    const std::optional<GDataContactParts> &parts = entry.updatedParts();
    if (!parts)
        return QString::fromLatin1(kPeopleUpdatePersonFields).split(u',');
    QStringList fields;
    for (const auto &[part, field] : kFieldOfPart) {
        if (parts->testFlag(part))
            fields << QString::fromLatin1(field);
    }
    return fields;
}

} // namespace peopleupdatemask
