#include "google/upload/elementmapping.h"

#include "foundation/text/zeltorstring.h"
#include "google/download/addressreadings.h"
#include "google/download/multivaluemapping.h"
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

struct IMService
{
    const QString &property;
    const char *protocol;
    const QString &workLabel;
    const QString &homeLabel;
};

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

// Every element of one field, made from the values that are usable (a value nobody changed is
// Google's own element); the contact's field is replaced only when there is at least one, and
// cleared when the person has no value at all.
template <typename Element, typename MakeElement>
std::optional<std::vector<Element>>
mappedValues(const MultiValue &values, UnchangedElements<Element> &unchanged, MakeElement make)
{
    if (values.isEmpty())
        return std::vector<Element>();
    const PrimaryChoice primary(values, !unchanged.empty(), unchanged.holdsPrimary());
    std::vector<Element> elements;
    for (int index = 0; index < values.count(); ++index) {
        std::optional<Element> element =
            unchanged.take(values.valueAt(index).toString(), values.labelAt(index));
        if (!element)
            element = make(values.valueAt(index), values.labelAt(index));
        if (!element)
            continue;
        element->primary = primary.isPrimary(index);
        elements.push_back(*element);
    }
    if (elements.empty())
        return std::nullopt;
    return elements;
}

} // namespace

int primaryIndex(const MultiValue &values)
{
    const int index = values.indexForIdentifier(values.primaryIdentifier());
    return index < 0 ? 0 : index;
}

PrimaryChoice::PrimaryChoice(const MultiValue &values, bool googleHasValues, bool googleHasPrimary)
    : m_marked(values.indexForIdentifier(values.primaryIdentifier()))
    , m_noneMarked(m_marked < 0 && googleHasValues && !googleHasPrimary)
{}

bool PrimaryChoice::isPrimary(int index) const
{
    if (m_marked >= 0)
        return index == m_marked;
    return !m_noneMarked && index == 0;
}

void abEmailsFor(GDataEntryContact &contact, const PersonPtr &person)
{
    UnchangedElements<GDataEmail> unchanged(contact.emailAddresses(), [](const GDataEmail &email) {
        return UnchangedElements<GDataEmail>::Read{email.address, tolvane::abEmailLabelOf(email)};
    });
    const auto emails = mappedValues<GDataEmail>(
        person->multiValueForProperty(kABEmailProperty), unchanged,
        [](const QVariant &value, const QString &label) -> std::optional<GDataEmail> {
            const QString address = zeltor::clean(value.toString());
            if (address.isEmpty())
                return std::nullopt;
            GDataEmail email = GDataEmail::emailWithLabel(std::nullopt, address);
            applyRelOrLabel(email, labelmapping::googleRelForLabel(label));
            return email;
        });
    if (emails)
        contact.setEmailAddresses(*emails);
}

void abPhonesFor(GDataEntryContact &contact, const PersonPtr &person,
                 const PhoneFormatter &formatAsPhoneNumber)
{
    UnchangedElements<GDataPhoneNumber> unchanged(
        contact.phoneNumbers(), [](const GDataPhoneNumber &phone) {
            return UnchangedElements<GDataPhoneNumber>::Read{phone.stringValue,
                                                             tolvane::abPhoneLabelOf(phone)};
        });
    const auto phones = mappedValues<GDataPhoneNumber>(
        person->multiValueForProperty(kABPhoneProperty), unchanged,
        [&](const QVariant &value, const QString &label) -> std::optional<GDataPhoneNumber> {
            QString number = value.toString();
            if (formatAsPhoneNumber)
                number = formatAsPhoneNumber(number);
            if (number.size() <= 1)
                return std::nullopt;
            GDataPhoneNumber phone = GDataPhoneNumber::phoneNumberWithString(number);
            applyRelOrLabel(phone, labelmapping::googlePhoneRelForLabel(label));
            return phone;
        });
    if (phones)
        contact.setPhoneNumbers(*phones);
}

void abPostalsFor(GDataEntryContact &contact, const PersonPtr &person)
{
    const MultiValue addresses = person->multiValueForProperty(kABAddressProperty);
    std::vector<GDataPostalAddress> postals;
    if (!addresses.isEmpty()) {
        postals = postalelements::elementsFor(addresses, contact.postalAddresses(),
                                              addressreadings::readingsOf(person));
        if (postals.empty())
            return;
    }
    for (GDataPostalAddress &unshown : postalelements::unshownElements(contact.postalAddresses()))
        postals.push_back(std::move(unshown));
    contact.setPostalAddresses(std::move(postals));
}

namespace {

// Google's handles that a download wrote into the property.
UnchangedElements<GDataIM> handlesIn(const GDataEntryContact &contact, const QString &property)
{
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

void abIMsFor(GDataEntryContact &contact, const PersonPtr &person)
{
    std::vector<GDataIM> ims;
    bool keptAny = false;
    const auto keepUnchanged = [&](UnchangedElements<GDataIM> &unchanged, const MultiValue &handles,
                                   int index) {
        std::optional<GDataIM> kept =
            unchanged.take(handles.valueAt(index).toString(), handles.labelAt(index));
        if (kept) {
            ims.push_back(std::move(*kept));
            keptAny = true;
        }
        return kept.has_value();
    };
    for (const IMService &service : kIMServices) {
        UnchangedElements<GDataIM> unchanged = handlesIn(contact, service.property);
        const MultiValue handles = person->multiValueForProperty(service.property);
        for (int index = 0; index < handles.count(); ++index) {
            if (keepUnchanged(unchanged, handles, index))
                continue;
            const QString handle = zeltor::clean(handles.valueAt(index).toString());
            if (handle.isEmpty())
                continue;
            const labelmapping::RelOrLabel mapped = labelmapping::googleIMRelForLabel(
                handles.labelAt(index), service.workLabel, service.homeLabel);
            ims.push_back(GDataIM::IMWithProtocol(QString::fromLatin1(service.protocol), mapped.rel,
                                                  mapped.label, handle));
        }
    }
    // The book holds a handle of any other service by the service's name alone, so only one it
    // still holds as Google has it can go back.
    UnchangedElements<GDataIM> others = handlesIn(contact, kABOtherInstantProperty);
    const MultiValue otherHandles = person->multiValueForProperty(kABOtherInstantProperty);
    for (int index = 0; index < otherHandles.count(); ++index)
        keepUnchanged(others, otherHandles, index);
    if (ims.empty())
        return;
    if (ims.size() == 1 && !keptAny)
        ims.front().primary = true;
    contact.setIMAddresses(ims);
}

} // namespace elementmapping
