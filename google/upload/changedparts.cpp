#include "google/upload/changedparts.h"

#include "addressbook/fields/personnames.h"
#include "foundation/log.h"
#include "google/batch/batchwriteback.h"
#include "google/upload/fieldprints.h"
#include "platform/addressbook/person.h"

namespace changedparts {

namespace {

QString describe(GDataContactPart part)
{
    switch (part) {
    case GDataContactPart::Title:
        return QStringLiteral("name");
    case GDataContactPart::Organizations:
        return QStringLiteral("organization and job title");
    case GDataContactPart::Content:
        return QStringLiteral("note");
    case GDataContactPart::Emails:
        return QStringLiteral("e-mail addresses");
    case GDataContactPart::Phones:
        return QStringLiteral("phone numbers");
    case GDataContactPart::PostalAddresses:
        return QStringLiteral("postal addresses");
    case GDataContactPart::IMs:
        return QStringLiteral("instant messaging");
    case GDataContactPart::GroupMemberships:
        return QStringLiteral("groups");
    case GDataContactPart::ExtendedProperties:
        break;
    }
    return QStringLiteral("program data");
}

// Whether the book's side of a part both sides changed is the one kept: the later change where
// both times are known, else the book's. The book's time is the person's last modification, the
// Google side's the contact's update time.
bool bookWins(const PersonPtr &person, const GDataEntryContact &contact, GDataContactPart part)
{
    const QDateTime bookTime = batchwriteback::recordVersion(person);
    const QDateTime googleTime = contact.updatedDate();
    const bool googleLater = bookTime.isValid() && googleTime.isValid() && googleTime > bookTime;
    tlog::write(QStringLiteral("[GoogleABAutoUpdate changedParts] - %1 (%2): the %3 changed in"
                               " the book and on Google since they were last in step; %4 kept")
                    .arg(AddressBookTool::firstLastNameForPerson(person), person->uniqueId(),
                         describe(part),
                         googleLater ? QStringLiteral("Google's later change is")
                                     : QStringLiteral("the book's change is")));
    return !googleLater;
}

} // namespace

std::optional<GDataContactParts> toUpdate(const PersonPtr &person, const GDataEntryContact &contact,
                                          bool membershipsDiffer)
{
    const std::optional<fieldprints::Confirmed> confirmed = fieldprints::readConfirmed(person);
    if (!confirmed)
        return std::nullopt;
    GDataContactParts parts = GDataContactPart::ExtendedProperties;
    if (membershipsDiffer)
        parts |= GDataContactPart::GroupMemberships;
    const fieldprints::Prints book = fieldprints::ofPerson(person);
    // Google's prints are only taken when the contact moved on since.
    const bool googleMoved =
        contact.updatedDate().toMSecsSinceEpoch() != confirmed->googleUpdated.toMSecsSinceEpoch();
    const fieldprints::Prints google =
        googleMoved ? fieldprints::ofContact(contact) : fieldprints::Prints();
    for (const GDataContactPart part : fieldprints::kPrintedParts) {
        if (book.at(part) == confirmed->book.at(part))
            continue;
        const bool googleChanged = googleMoved && google.at(part) != confirmed->google.at(part);
        if (!googleChanged || bookWins(person, contact, part))
            parts |= part;
    }
    return parts;
}

} // namespace changedparts
