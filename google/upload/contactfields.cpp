/*
 * Carries a person's multi-valued fields onto a Google contact. mapFieldsByOptions walks the
 * fields in the caller's order and asks isCarried whether the current upload options allow each
 * one. mapField then sends each allowed field to its element writer, along with the slot for
 * written prints when the context asks for them. Memberships use the context's shared
 * MembershipLinks when one is given; otherwise they are worked out for this contact alone from the
 * lists' groups. Both routes use the My Contacts group ID.
 */
#include "google/upload/contactfields.h"

#include "google/lookups/grouplookups.h"
#include "google/upload/membershipmapping.h"
#include "google/upload/uploadoptions.h"

namespace contactfields {
namespace {

// Memberships, and any field the switch does not list, depend on the memberships option.
bool isCarried(Field field, const UploadOptions &options)
{
    switch (field) {
    case Field::Emails:
        return options.emails;
    case Field::IMs:
        return options.ims;
    case Field::Postals:
        return options.postals;
    case Field::Phones:
        return options.phones;
    case Field::Memberships:
        break;
    }
    return options.memberships;
}

// Without a written store in the context there is nowhere to record prints, so this returns null.
// Otherwise it returns the slot indexed by listIndexOf(part), which relies on that index being
// non-negative for the four list parts passed here.
elementmapping::WrittenPrints *written(const ContactBuildingContext &context, GDataContactPart part)
{
    return context.written
               ? &context.written->writtenAs[std::size_t(fieldprints::listIndexOf(part))]
               : nullptr;
}

void mapField(Field field, GDataEntryContact &contact, const PersonPtr &person,
              const ContactBuildingContext &context)
{
    switch (field) {
    case Field::Emails:
        elementmapping::abEmailsFor(contact, person, written(context, GDataContactPart::Emails));
        return;
    case Field::IMs:
        elementmapping::abIMsFor(contact, person, written(context, GDataContactPart::IMs));
        return;
    case Field::Postals:
        elementmapping::abPostalsFor(contact, person,
                                     written(context, GDataContactPart::PostalAddresses));
        return;
    case Field::Phones:
        elementmapping::abPhonesFor(contact, person, context.formatAsPhoneNumber,
                                    written(context, GDataContactPart::Phones));
        return;
    case Field::Memberships:
        // A MembershipLinks shared across a send of many contacts was read once for all of them,
        // so it is preferred over reading the groups again for each contact.
        if (context.memberships)
            context.memberships->abMembershipsFor(contact, person,
                                                  grouplookups::myContactsID(context.lists));
        else
            membershipmapping::abMembershipsFor(contact, person, context.lists.groups(),
                                                grouplookups::myContactsID(context.lists));
        return;
    }
}

} // namespace

// Only the fields named in order are mapped, one after another, whatever the options say about the
// others.
void mapFieldsByOptions(GDataEntryContact &contact, const PersonPtr &person,
                        const ContactBuildingContext &context, std::initializer_list<Field> order)
{
    const UploadOptions &options = UploadOptions::current();
    for (const Field field : order) {
        if (isCarried(field, options))
            mapField(field, contact, person, context);
    }
}

} // namespace contactfields
