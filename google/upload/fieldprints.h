// Short prints of the parts of a contact an update writes, taken of the person's own values and
// of the Google contact's, and the prints of both sides as Google last confirmed them, kept on the
// person. They tell which parts each side changed since: the book's prints come from the values
// the book holds, not from what today's settings would make of them, so a setting changed between
// two runs makes no part look changed.
#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>

namespace fieldprints {

// The parts a print is kept of. Memberships are not among them: they are compared with the book's
// groups themselves.
inline constexpr GDataContactPart kPrintedParts[] = {
    GDataContactPart::Title,  GDataContactPart::Organizations, GDataContactPart::Content,
    GDataContactPart::Emails, GDataContactPart::Phones,        GDataContactPart::PostalAddresses,
    GDataContactPart::IMs,
};

using Prints = std::map<GDataContactPart, QByteArray>;

Prints ofPerson(const PersonPtr &person);
Prints ofContact(const GDataEntryContact &contact);

// Both sides as Google last confirmed them.
struct Confirmed
{
    Prints book;
    Prints google;
    // The contact's update time at Google then.
    QDateTime googleUpdated;
};

// The link property that holds them, named after the as-of property, beside the link properties.
QString propertyName();

// Google confirmed a write built from the person while it had bookPrints (a push), or a download
// wrote the person from the contact: both sides are in step as of the contact. A link write: the
// person's modification date stays.
void writeConfirmed(const PersonPtr &person, const Prints &bookPrints,
                    const GDataEntryContact &contact);
// None for a person never confirmed since prints were kept, or whose prints cannot be read.
std::optional<Confirmed> readConfirmed(const PersonPtr &person);

} // namespace fieldprints
