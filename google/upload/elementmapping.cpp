/*
 * Builds the Google elements that an upload writes for a person's email, phone, postal and
 * instant-message fields. For each field, an UnchangedElements holds the contact's current
 * elements, each paired with the value and label a download would have read from it. ofEachValue
 * then walks the book's values in order, reusing a matching element that is not yet claimed or
 * else making a new one, and PrimaryChoice decides which element is primary. The resulting list,
 * one entry per book value, feeds both note, which records each element's print for fieldprints,
 * and replacement or usable, which decide whether the contact's field is replaced. IM handles are
 * matched service by service; for other services only Google's own elements survive.
 */
#include "google/upload/elementmapping.h"

#include "foundation/text/zeltorstring.h"
#include "google/download/addressreadings.h"
#include "google/download/multivaluemapping.h"
#include "google/upload/fieldprints.h"
#include "google/upload/labelmapping.h"
#include "google/upload/postalelements.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/gdata/gdataconstants.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace elementmapping {
namespace {

// One of the five named IM services: the book property that holds its handles, Google's protocol,
// and the book labels that stand for work and home. The reference members bind to the global
// constants listed in kIMServices.
struct IMService
{
    const QString &property;
    const char *protocol;
    const QString &workLabel;
    const QString &homeLabel;
};

// The order of these rows is the order in which imOfEachValue writes the handles of the named
// services.
const IMService kIMServices[] = {
    {kABAIMInstantProperty, kGDataIMProtocolAIM, kABAIMWorkLabel, kABAIMHomeLabel},
    {kABJabberInstantProperty, kGDataIMProtocolJabber, kABJabberWorkLabel, kABJabberHomeLabel},
    {kABMSNInstantProperty, kGDataIMProtocolMSN, kABMSNWorkLabel, kABMSNHomeLabel},
    {kABICQInstantProperty, kGDataIMProtocolICQ, kABICQWorkLabel, kABICQHomeLabel},
    {kABYahooInstantProperty, kGDataIMProtocolYahoo, kABYahooWorkLabel, kABYahooHomeLabel},
};

template <typename Element>
void applyRelOrLabel(Element &element, const labelmapping::RelOrLabel &mapped)
{
    element.rel = mapped.rel;
    element.label = mapped.label;
}

// Google's elements of one field against the book's values, as a download wrote them into the
// book: a value still there under the same label is one nobody changed, and its element goes back
// as Google has it, with the type, service and anything else the book cannot show. Each element
// stands for one value.
template <typename Element> class UnchangedElements
{
public:
    struct Read
    {
        QString value;
        QString label;
    };

    // readAs turns each element into the value and label a download writes for it; they are worked
    // out once here, so take compares strings only. Every m_taken entry starts false.
    template <typename ReadAs>
    UnchangedElements(const std::vector<Element> &current, ReadAs readAs)
        : m_current(current)
        , m_taken(current.size(), false)
    {
        m_read.reserve(current.size());
        for (const Element &element : current)
            m_read.push_back(readAs(element));
    }

    bool empty() const { return m_current.empty(); }
    bool holdsPrimary() const
    {
        return std::any_of(m_current.begin(), m_current.end(),
                           [](const Element &element) { return element.primary; });
    }

    // Claims the first unclaimed element whose read value and label both equal these. Two equal
    // book values therefore claim two different elements, and a third gets nullopt. A claim is
    // never released.
    std::optional<Element> take(const QString &value, const QString &label)
    {
        for (std::size_t i = 0; i < m_current.size(); ++i) {
            if (!m_taken[i] && m_read[i].value == value && m_read[i].label == label) {
                m_taken[i] = true;
                return m_current[i];
            }
        }
        return std::nullopt;
    }

private:
    std::vector<Element> m_current;
    std::vector<Read> m_read;
    std::vector<bool> m_taken;
};

// The element of each value of one field (a value nobody changed is Google's own element), none
// for a value that is not usable.
template <typename Element, typename MakeElement>
std::vector<std::optional<Element>>
ofEachValue(const MultiValue &values, UnchangedElements<Element> &unchanged, MakeElement make)
{
    // PrimaryChoice is told whether Google has any element of the field and whether one is
    // primary, before any element is claimed.
    const PrimaryChoice primary(values, !unchanged.empty(), unchanged.holdsPrimary());
    std::vector<std::optional<Element>> elements;
    elements.reserve(std::size_t(values.count()));
    for (int index = 0; index < values.count(); ++index) {
        // A matched Google element is used as it stands, except for its primary flag, which is set
        // again below.
        std::optional<Element> element =
            unchanged.take(values.valueAt(index).toString(), values.labelAt(index));
        if (!element)
            element = make(values.valueAt(index), values.labelAt(index));
        // Every usable element, whether Google's or new, takes its primary flag from the book's
        // choice, so a primary flag Google held no longer applies.
        if (element)
            element->primary = primary.isPrimary(index);
        // A none entry is kept as well, so each index matches the book value it came from.
        elements.push_back(std::move(element));
    }
    return elements;
}

template <typename Element>
std::vector<Element> usable(const std::vector<std::optional<Element>> &each)
{
    std::vector<Element> elements;
    for (const std::optional<Element> &element : each) {
        if (element)
            elements.push_back(*element);
    }
    return elements;
}

template <typename Element>
void note(const std::vector<std::optional<Element>> &each, WrittenPrints *written)
{
    if (!written)
        return;
    // Cleared first, so the prints are only this field's and line up index for index with each.
    written->clear();
    written->reserve(each.size());
    for (const std::optional<Element> &element : each)
        written->push_back(element ? std::optional(fieldprints::elementPrint(*element))
                                   : std::nullopt);
}

// What replaces the contact's field: nothing when the person has no value at all; none (the field
// stays) when no value is usable.
template <typename Element>
std::optional<std::vector<Element>> replacement(const std::vector<std::optional<Element>> &each)
{
    std::vector<Element> elements = usable(each);
    // Example: two empty email values give each = {none, none}; usable is empty but each is not,
    // so nullopt keeps Google's field. A person with no values gives an empty each, and the empty
    // list clears the field.
    if (elements.empty() && !each.empty())
        return std::nullopt;
    return elements;
}

} // namespace

int primaryIndex(const MultiValue &values)
{
    // indexForIdentifier gives a negative index when no entry carries the primary identifier; that
    // case falls back to 0.
    const int index = values.indexForIdentifier(values.primaryIdentifier());
    return index < 0 ? 0 : index;
}

// m_noneMarked is true only when the book marks nothing while Google holds values of which none is
// primary.
PrimaryChoice::PrimaryChoice(const MultiValue &values, bool googleHasValues, bool googleHasPrimary)
    : m_marked(values.indexForIdentifier(values.primaryIdentifier()))
    , m_noneMarked(m_marked < 0 && googleHasValues && !googleHasPrimary)
{}

// Example: with index 2 marked, only 2 is primary; with nothing marked and Google holding only
// non-primary values, no index is primary; otherwise index 0 is.
bool PrimaryChoice::isPrimary(int index) const
{
    if (m_marked >= 0)
        return index == m_marked;
    return !m_noneMarked && index == 0;
}

std::vector<std::optional<GDataEmail>> emailOfEachValue(const GDataEntryContact &contact,
                                                        const PersonPtr &person)
{
    UnchangedElements<GDataEmail> unchanged(contact.emailAddresses(), [](const GDataEmail &email) {
        return UnchangedElements<GDataEmail>::Read{email.address, tolvane::abEmailLabelOf(email)};
    });
    return ofEachValue<GDataEmail>(
        person->multiValueForProperty(kABEmailProperty), unchanged,
        [](const QVariant &value, const QString &label) -> std::optional<GDataEmail> {
            // An address that cleans to an empty string is unusable and becomes none.
            const QString address = zeltor::clean(value.toString());
            if (address.isEmpty())
                return std::nullopt;
            GDataEmail email = GDataEmail::emailWithLabel(std::nullopt, address);
            // A new email's rel or label comes from the book label's mapping.
            applyRelOrLabel(email, labelmapping::googleRelForLabel(label));
            return email;
        });
}

void abEmailsFor(GDataEntryContact &contact, const PersonPtr &person, WrittenPrints *written)
{
    const auto each = emailOfEachValue(contact, person);
    note(each, written);
    // When replacement gives nullopt, the contact's emails are left as they were.
    if (auto emails = replacement(each))
        contact.setEmailAddresses(std::move(*emails));
}

std::vector<std::optional<GDataPhoneNumber>>
phoneOfEachValue(const GDataEntryContact &contact, const PersonPtr &person,
                 const PhoneFormatter &formatAsPhoneNumber)
{
    UnchangedElements<GDataPhoneNumber> unchanged(
        contact.phoneNumbers(), [](const GDataPhoneNumber &phone) {
            return UnchangedElements<GDataPhoneNumber>::Read{phone.stringValue,
                                                             tolvane::abPhoneLabelOf(phone)};
        });
    return ofEachValue<GDataPhoneNumber>(
        person->multiValueForProperty(kABPhoneProperty), unchanged,
        [&](const QVariant &value, const QString &label) -> std::optional<GDataPhoneNumber> {
            QString number = value.toString();
            // An empty formatter leaves the number as the book holds it.
            if (formatAsPhoneNumber)
                number = formatAsPhoneNumber(number);
            // A number of zero or one character after formatting is unusable and becomes none.
            if (number.size() <= 1)
                return std::nullopt;
            GDataPhoneNumber phone = GDataPhoneNumber::phoneNumberWithString(number);
            applyRelOrLabel(phone, labelmapping::googlePhoneRelForLabel(label));
            return phone;
        });
}

void abPhonesFor(GDataEntryContact &contact, const PersonPtr &person,
                 const PhoneFormatter &formatAsPhoneNumber, WrittenPrints *written)
{
    const auto each = phoneOfEachValue(contact, person, formatAsPhoneNumber);
    note(each, written);
    if (auto phones = replacement(each))
        contact.setPhoneNumbers(std::move(*phones));
}

std::vector<std::optional<GDataPostalAddress>> postalOfEachValue(const GDataEntryContact &contact,
                                                                 const PersonPtr &person)
{
    // postalelements does the matching and text building, fed the book's addresses, Google's
    // current addresses and the readings a download left on the person.
    return postalelements::elementOfEachAddress(person->multiValueForProperty(kABAddressProperty),
                                                contact.postalAddresses(),
                                                addressreadings::readingsOf(person));
}

void abPostalsFor(GDataEntryContact &contact, const PersonPtr &person, WrittenPrints *written)
{
    const auto each = postalOfEachValue(contact, person);
    note(each, written);
    std::optional<std::vector<GDataPostalAddress>> postals = replacement(each);
    if (!postals)
        return;
    // Google addresses that the book cannot show are appended after the book's addresses, so the
    // replacement keeps them.
    for (GDataPostalAddress &unshown : postalelements::unshownElements(contact.postalAddresses()))
        postals->push_back(std::move(unshown));
    contact.setPostalAddresses(std::move(*postals));
}

namespace {

// Google's handles that a download wrote into the property.
UnchangedElements<GDataIM> handlesIn(const GDataEntryContact &contact, const QString &property)
{
    // Only the handles a download would file under this property take part, so each service
    // matches against its own handles alone.
    std::vector<GDataIM> handles;
    for (const GDataIM &im : contact.IMAddresses()) {
        if (tolvane::abIMPropertyOf(im) == property)
            handles.push_back(im);
    }
    return UnchangedElements<GDataIM>(handles, [](const GDataIM &im) {
        return UnchangedElements<GDataIM>::Read{im.address, tolvane::abIMLabelOf(im)};
    });
}

} // namespace

std::vector<std::optional<GDataIM>> imOfEachValue(const GDataEntryContact &contact,
                                                  const PersonPtr &person)
{
    // ims and kept grow together, one entry per book handle across all services.
    std::vector<std::optional<GDataIM>> ims;
    // Whether the element of each value is Google's own.
    std::vector<bool> kept;
    // Claims Google's element for the handle at index and records it as kept. It returns false
    // when nothing matches, leaving both lists unchanged.
    const auto keepUnchanged = [&](UnchangedElements<GDataIM> &unchanged, const MultiValue &handles,
                                   int index) {
        std::optional<GDataIM> google =
            unchanged.take(handles.valueAt(index).toString(), handles.labelAt(index));
        if (!google)
            return false;
        ims.push_back(std::move(google));
        kept.push_back(true);
        return true;
    };
    for (const IMService &service : kIMServices) {
        UnchangedElements<GDataIM> unchanged = handlesIn(contact, service.property);
        const MultiValue handles = person->multiValueForProperty(service.property);
        for (int index = 0; index < handles.count(); ++index) {
            if (keepUnchanged(unchanged, handles, index))
                continue;
            // From this point the entry is new, so kept is false whether or not the handle turns
            // out to be usable.
            kept.push_back(false);
            const QString handle = zeltor::clean(handles.valueAt(index).toString());
            if (handle.isEmpty()) {
                // An empty handle still takes a none entry, so positions stay aligned.
                ims.emplace_back();
                continue;
            }
            const labelmapping::RelOrLabel mapped = labelmapping::googleIMRelForLabel(
                handles.labelAt(index), service.workLabel, service.homeLabel);
            // The protocol comes from the service's row of the table; rel and label come from the
            // book label, mapped against that service's work and home labels.
            ims.push_back(GDataIM::IMWithProtocol(QString::fromLatin1(service.protocol), mapped.rel,
                                                  mapped.label, handle));
        }
    }
    // The book holds a handle of any other service by the service's name alone, so only one it
    // still holds as Google has it can go back.
    UnchangedElements<GDataIM> others = handlesIn(contact, kABOtherInstantProperty);
    const MultiValue otherHandles = person->multiValueForProperty(kABOtherInstantProperty);
    for (int index = 0; index < otherHandles.count(); ++index) {
        // A changed or new handle of another service has no protocol to write, so it becomes a
        // none entry.
        if (!keepUnchanged(others, otherHandles, index)) {
            ims.emplace_back();
            kept.push_back(false);
        }
    }
    // A lone new handle is the primary one.
    std::size_t made = 0;
    std::optional<GDataIM> *lone = nullptr;
    for (std::size_t index = 0; index < ims.size(); ++index) {
        if (ims[index]) {
            ++made;
            lone = kept[index] ? nullptr : &ims[index];
        }
    }
    if (made == 1 && lone)
        (*lone)->primary = true;
    return ims;
}

void abIMsFor(GDataEntryContact &contact, const PersonPtr &person, WrittenPrints *written)
{
    const auto each = imOfEachValue(contact, person);
    note(each, written);
    const std::vector<GDataIM> ims = usable(each);
    // Unlike the other fields, an empty result never clears the contact's handles.
    if (!ims.empty())
        contact.setIMAddresses(ims);
}

} // namespace elementmapping
