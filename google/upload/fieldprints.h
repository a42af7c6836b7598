// Short prints of the parts of a contact an update writes, taken of the person's own values and
// of the Google contact's, and the prints of both sides as Google last confirmed them, kept on the
// person. They tell which parts each side changed since: the book's prints come from the values
// the book holds, not from what today's settings would make of them, so a setting changed between
// two runs makes no part look changed.
#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <bit>
#include <optional>

namespace fieldprints {

// The parts a print is kept of. Memberships are not among them: they are compared with the book's
// groups themselves.
inline constexpr GDataContactPart kPrintedParts[] = {
    GDataContactPart::Title,  GDataContactPart::Organizations, GDataContactPart::Content,
    GDataContactPart::Emails, GDataContactPart::Phones,        GDataContactPart::PostalAddresses,
    GDataContactPart::IMs,
};

// One print of each printed part.
class Prints
{
public:
    quint64 at(GDataContactPart part) const { return m_prints[indexOf(part)]; }
    void set(GDataContactPart part, quint64 print) { m_prints[indexOf(part)] = print; }
    const std::array<quint64, std::size(kPrintedParts)> &all() const { return m_prints; }

private:
    static std::size_t indexOf(GDataContactPart part)
    {
        return std::size_t(std::countr_zero(unsigned(part)));
    }
    std::array<quint64, std::size(kPrintedParts)> m_prints{};
};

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
QString propertyName(const QString &asOfProperty);

// Google confirmed a write built from the person while it had bookPrints (a push), or a download
// wrote the person from the contact: both sides are in step as of the contact. A link write: the
// person's modification date stays.
// The property is named after the as-of property given (a download names it once for every person),
// else the one the preferences name.
void writeConfirmed(const PersonPtr &person, const Prints &bookPrints,
                    const GDataEntryContact &contact, const QString &property = propertyName());
// None for a person never confirmed since prints were kept, or whose prints cannot be read.
std::optional<Confirmed> readConfirmed(const PersonPtr &person);

} // namespace fieldprints
