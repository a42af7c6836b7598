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
#include <vector>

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

// The list parts, whose elements are printed one by one as well.
inline constexpr GDataContactPart kListParts[] = {
    GDataContactPart::Emails,
    GDataContactPart::Phones,
    GDataContactPart::PostalAddresses,
    GDataContactPart::IMs,
};
// The index of a list part in kListParts; -1 for another part.
int listIndexOf(GDataContactPart part);

// One element of a list (an e-mail address, a phone number...) as a print of all it holds but its
// primary mark, and of its kind alone (its label, service and the like): an element whose print
// moved while its kind stayed may be the same element changed.
struct ElementPrint
{
    quint32 print = 0;
    quint16 kind = 0;

    friend bool operator==(const ElementPrint &, const ElementPrint &) = default;
};

// A list as one side holds it: its elements in order, and the index of the one marked primary
// (-1: none).
struct ListPrints
{
    std::vector<ElementPrint> elements;
    int primary = -1;

    friend bool operator==(const ListPrints &, const ListPrints &) = default;
};

// The properties of the book that hold a list part's values, in the order below.
const std::vector<QString> &listProperties(GDataContactPart part);
// The book's values of a list part, in the order of the person's properties (the handles of the
// five services in their order, then those of other services), as the book holds them.
ListPrints bookValues(const PersonPtr &person, GDataContactPart part);
// Google's elements of a list part.
ListPrints googleElements(const GDataEntryContact &contact, GDataContactPart part);
ListPrints listOf(const std::vector<GDataEmail> &elements);
ListPrints listOf(const std::vector<GDataPhoneNumber> &elements);
ListPrints listOf(const std::vector<GDataPostalAddress> &elements);
ListPrints listOf(const std::vector<GDataIM> &elements);
// The print of an element of a list part.
quint32 elementPrint(const GDataEmail &email);
quint32 elementPrint(const GDataPhoneNumber &phone);
quint32 elementPrint(const GDataPostalAddress &address);
quint32 elementPrint(const GDataIM &im);

// The book's values of each list part, and for each value the print of the element a write built
// from the person makes of it (none for a value it leaves out, and for every value of a part the
// write did not build).
struct BookLists
{
    std::array<ListPrints, std::size(kListParts)> values;
    std::array<std::vector<std::optional<quint32>>, std::size(kListParts)> writtenAs;
};

// The book's values of each list part (the writes a build makes of them it notes itself:
// ContactBuildingContext::written).
void noteBookValues(BookLists &lists, const PersonPtr &person);

// A list both sides held in step: Google's elements, the book's values, and for each book value
// the index of Google's element it stands for (-1: none, a value Google does not hold).
struct ConfirmedList
{
    ListPrints google;
    ListPrints book;
    std::vector<int> googleOf;

    friend bool operator==(const ConfirmedList &, const ConfirmedList &) = default;
};

// Both sides as Google last confirmed them.
struct Confirmed
{
    Prints book;
    Prints google;
    // The contact's update time at Google then.
    QDateTime googleUpdated;
    // Element by element, for each list part; none for a person confirmed before they were
    // kept, and for a list too long to keep so.
    std::array<std::optional<ConfirmedList>, std::size(kListParts)> lists;

    const std::optional<ConfirmedList> &list(GDataContactPart part) const
    {
        return lists[std::size_t(listIndexOf(part))];
    }
};

// The link property that holds them, named after the as-of property, beside the link properties.
QString propertyName();
QString propertyName(const QString &asOfProperty);

// Google confirmed a write built from the person while it had bookPrints and bookLists (a push):
// both sides are in step as of the contact Google answered with. A link write: the person's
// modification date stays.
void writeConfirmed(const PersonPtr &person, const Prints &bookPrints, const BookLists &bookLists,
                    const GDataEntryContact &contact);
// A download wrote the person from the contact: both sides are in step as of the contact, each
// value the book holds of a list standing for the element it was written from. The property is
// named after the as-of property given: a download names it once for every person.
void writeDownloaded(const PersonPtr &person, const GDataEntryContact &contact,
                     const QString &property);
// None for a person never confirmed since prints were kept, or whose prints cannot be read.
std::optional<Confirmed> readConfirmed(const PersonPtr &person);

} // namespace fieldprints
