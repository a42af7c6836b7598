/*
 * Maps the repeated fields of a Google contact onto an Address Book person's multi-value
 * properties and group memberships. Small rel tables, plus the lowercased localized words for home
 * and work, turn Google rels and free-text labels into Address Book labels. replaceValues rebuilds
 * a whole property from the contact's values. Instant-messaging handles are sorted by protocol
 * into service properties or the other-services property. The label and address functions can also
 * be called on their own and give what the googlize functions write.
 */
#include "google/download/multivaluemapping.h"

#include "addressbook/google/googleaddress.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/records/recordlookup.h"
#include "google/browser/browserdictionary.h"
#include "google/download/addressreadings.h"
#include "google/download/countryaddressreading.h"
#include "google/download/downloadoptions.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/gdata/gdataconstants.h"

#include <optional>

namespace tolvane {
namespace {

// Pairs a GData rel with the Address Book label it becomes; label is a reference, so each entry
// names a label constant rather than holding its own text.
struct RelLabel
{
    const char *rel;
    const QString &label;
};

// Phone numbers without a label; any other rel, or none, is the main number.
const RelLabel kPhoneRels[] = {
    {kGDataPhoneNumberMobile, kABPhoneMobileLabel},   {kGDataPhoneNumberHome, kABPhoneHomeLabel},
    {kGDataPhoneNumberHomeFax, kABPhoneHomeFAXLabel}, {kGDataPhoneNumberWork, kABPhoneWorkLabel},
    {kGDataPhoneNumberWorkFax, kABPhoneWorkFAXLabel}, {kGDataPhoneNumberPager, kABPhonePagerLabel},
    {kGDataPhoneNumberOther, kABOtherLabel},
};

// Postal addresses without a label; an address with a rel not listed here is not added.
const RelLabel kAddressRels[] = {
    {kGDataContactHome, kABAddressHomeLabel},
    {kGDataContactWork, kABAddressWorkLabel},
    {kGDataContactOther, kABOtherLabel},
};

struct IMService
{
    const char *protocol;
    const QString &property;
};

// Google Talk runs on Jabber.
const IMService kIMServices[] = {
    {kGDataIMProtocolAIM, kABAIMInstantProperty},
    {kGDataIMProtocolJabber, kABJabberInstantProperty},
    {kGDataIMProtocolGoogleTalk, kABJabberInstantProperty},
    {kGDataIMProtocolMSN, kABMSNInstantProperty},
    {kGDataIMProtocolICQ, kABICQInstantProperty},
    {kGDataIMProtocolYahoo, kABYahooInstantProperty},
};

// The five distinct service properties: Jabber and Google Talk share one, so the six protocols in
// kIMServices land on these five. googlizeIMsFor empties each of them before refilling.
const QString *kServiceProperties[] = {&kABAIMInstantProperty, &kABJabberInstantProperty,
                                       &kABMSNInstantProperty, &kABICQInstantProperty,
                                       &kABYahooInstantProperty};

// Lowercased so the substring tests below ignore case; the labels tested are lowercased as well.
QString homeWord()
{
    return localizedPropertyOrLabel(kABHomeLabel).toLower();
}

QString workWord()
{
    return localizedPropertyOrLabel(kABWorkLabel).toLower();
}

// Exact string match against each entry's rel, the first hit winning; an absent rel or one not in
// the table yields nullopt, which callers turn into a default or a skipped value.
std::optional<QString> labelForRel(const std::optional<QString> &rel, const auto &table)
{
    if (rel) {
        for (const RelLabel &entry : table) {
            if (*rel == QLatin1String(entry.rel))
                return entry.label;
        }
    }
    return std::nullopt;
}

} // namespace

QString abEmailLabelOf(const GDataEmail &email)
{
    // A free-text label outranks the rel. Unlike phones and addresses, a label naming neither home
    // nor work is not kept: it becomes Other. With the localized word "home", a label "Home 2"
    // gives the home label.
    if (email.label) {
        const QString label = email.label->toLower();
        if (label.contains(homeWord()))
            return kABEmailHomeLabel;
        if (label.contains(workWord()))
            return kABEmailWorkLabel;
        return kABOtherLabel;
    }
    if (email.rel == QLatin1String(kGDataContactHome))
        return kABEmailHomeLabel;
    if (email.rel == QLatin1String(kGDataContactWork))
        return kABEmailWorkLabel;
    return kABOtherLabel;
}

QString abPhoneLabelOf(const GDataPhoneNumber &phone)
{
    if (!phone.label)
        return labelForRel(phone.rel, kPhoneRels).value_or(kABPhoneMainLabel);
    const QString label = phone.label->toLower();
    // The fax tests use fixed English text and come before the home and work words: with the
    // localized word "home", "home fax" would otherwise match it and give the plain home label.
    // "Work Fax" lowercases to "work fax", misses the first two tests and gives the work fax
    // label.
    if (label.contains(QLatin1String("home fax")))
        return kABPhoneHomeFAXLabel;
    if (label.contains(homeWord()))
        return kABPhoneHomeLabel;
    if (label.contains(QLatin1String("work fax")))
        return kABPhoneWorkFAXLabel;
    if (label.contains(workWord()))
        return kABPhoneWorkLabel;
    if (label.contains(QLatin1String("mobilephone")))
        return kABPhoneMobileLabel;
    // Any other label is kept as written, in its original case.
    return *phone.label;
}

std::optional<QString> abAddressLabelOf(const GDataPostalAddress &address)
{
    if (address.label) {
        const QString label = address.label->toLower();
        if (label.contains(homeWord()))
            return kABAddressHomeLabel;
        if (label.contains(workWord()))
            return kABAddressWorkLabel;
        return *address.label;
    }
    // An address with neither a label nor a rel is filed as work.
    if (!address.rel)
        return kABAddressWorkLabel;
    return labelForRel(address.rel, kAddressRels);
}

QVariantMap abAddressOf(const GDataPostalAddress &address)
{
    return AddressBookTool::abAdddressForGoogleDict(
        googleAddressDictionary(readAddressInCountryLayout(address)));
}

// Same conversion, with the home country code and name handed to the layout reading.
QVariantMap abAddressOf(const GDataPostalAddress &address, const QString &homeCode,
                        const QString &homeName)
{
    return AddressBookTool::abAdddressForGoogleDict(
        googleAddressDictionary(readAddressInCountryLayout(address, homeCode, homeName)));
}

namespace {

// Replaces every value of the property with the contact's, keeping the primary mark. With no
// value on either side the person is left untouched.
template <typename Value, typename LabelOf, typename ValueOf>
void replaceValues(const PersonPtr &person, const QString &property, PropertyType type,
                   const std::vector<Value> &values, LabelOf labelOf, ValueOf valueOf)
{
    const MultiValue old = person->multiValueForProperty(property);
    // The early return keeps a person that had no values and gets none from gaining an empty
    // property. Past it the property is rebuilt from scratch, so a contact whose values are all
    // skipped leaves the person with an empty multi-value.
    if (old.isEmpty() && values.empty())
        return;
    MutableMultiValue multi(type);
    for (const Value &value : values) {
        // labelOf runs before valueOf and a nullopt label skips the value, so valueOf is called
        // only for values that are added; googlizeAddressesFor relies on this to record exactly
        // the added addresses.
        const std::optional<QString> label = labelOf(value);
        if (!label)
            continue;
        const QString identifier = multi.addValue(valueOf(value), *label);
        // A null identifier means no value was added, so no primary mark is set; when several
        // values are primary, the last one added keeps the mark.
        if (!identifier.isNull() && value.primary)
            multi.setPrimaryIdentifier(identifier);
    }
    person->setValueForProperty(QVariant::fromValue(MultiValue(multi)), property);
}

const QString *servicePropertyFor(const std::optional<QString> &protocol)
{
    if (!protocol)
        return nullptr;
    // Returns the address of the property constant the entry refers to, so the pointer stays valid
    // after the loop; nullptr for no protocol or one outside the table.
    for (const IMService &service : kIMServices) {
        if (*protocol == QLatin1String(service.protocol))
            return &service.property;
    }
    return nullptr;
}

QString imLabel(int useHome)
{
    // 0 gives work, 1 home, and any other value of the preference gives other.
    switch (useHome) {
    case 0:
        return kABWorkLabel;
    case 1:
        return kABHomeLabel;
    default:
        return kABOtherLabel;
    }
}

// "QQ" of ".../2005#QQ"; a handle without a protocol has no service name.
QString serviceName(const std::optional<QString> &protocol)
{
    if (!protocol)
        return QString();
    // lastIndexOf gives -1 when there is no '#', so mid(0) keeps the whole protocol text as the
    // name.
    const qsizetype hash = protocol->lastIndexOf(QLatin1Char('#'));
    const QString name = protocol->mid(hash + 1);
    if (name == QLatin1String("SKYPE"))
        return QStringLiteral("Skype");
    return name;
}

bool holdsEntry(const MultiValue &values, const QString &label, const QString &handle)
{
    // Matches label and handle text exactly; it keeps the other-services property, which
    // googlizeIMsFor never clears, from collecting the same handle twice.
    for (const MultiValueEntry &entry : values.entries()) {
        if (entry.label == label && entry.value.toString() == handle)
            return true;
    }
    return false;
}

void addHandle(const PersonPtr &person, const QString &property, const GDataIM &im,
               const QString &label)
{
    // Appends to a copy of what the property already holds, so handles added earlier in the same
    // pass are kept.
    MutableMultiValue values = person->multiValueForProperty(property).mutableCopy();
    const QString identifier = values.addValue(im.address, label);
    if (!identifier.isNull() && im.primary)
        values.setPrimaryIdentifier(identifier);
    person->setValueForProperty(QVariant::fromValue(MultiValue(values)), property);
}

} // namespace

void googlizeEmailsFor(const PersonPtr &person, const GDataEntryContact &contact)
{
    replaceValues(
        person, kABEmailProperty, PropertyType::MultiString, contact.emailAddresses(),
        [](const GDataEmail &email) { return std::optional<QString>(abEmailLabelOf(email)); },
        [](const GDataEmail &email) { return QVariant(email.address); });
}

void googlizePhonesFor(const PersonPtr &person, const GDataEntryContact &contact)
{
    replaceValues(
        person, kABPhoneProperty, PropertyType::MultiString, contact.phoneNumbers(),
        [](const GDataPhoneNumber &phone) { return std::optional<QString>(abPhoneLabelOf(phone)); },
        [](const GDataPhoneNumber &phone) { return QVariant(phone.stringValue); });
}

void googlizeAddressesFor(const PersonPtr &person, const GDataEntryContact &contact)
{
    // What each address was read as is kept beside the person: an upload tells an address
    // nobody changed by it, whatever the home country says by then.
    std::vector<std::pair<GDataPostalAddress, QVariantMap>> taken;
    replaceValues(person, kABAddressProperty, PropertyType::MultiDictionary,
                  contact.postalAddresses(), abAddressLabelOf,
                  [&taken](const GDataPostalAddress &address) {
                      taken.emplace_back(address, abAddressOf(address));
                      return QVariant(taken.back().second);
                  });
    addressreadings::keep(person, taken);
}

void googlizeIMsFor(const PersonPtr &person, const GDataEntryContact &contact)
{
    // Only properties that hold something are rewritten. The other-services property is not in
    // this list and keeps its entries across downloads.
    for (const QString *property : kServiceProperties) {
        if (!person->multiValueForProperty(*property).isEmpty())
            person->setValueForProperty(
                QVariant::fromValue(MultiValue(MutableMultiValue(PropertyType::MultiString))),
                *property);
    }
    // With no handles the five service properties are left empty.
    if (contact.IMAddresses().empty())
        return;
    // The label is read once and shared by every handle on a known service.
    const QString label = imLabel(DownloadOptions::current().imUseHome);
    for (const GDataIM &im : contact.IMAddresses()) {
        if (const QString *property = servicePropertyFor(im.protocol)) {
            addHandle(person, *property, im, label);
            continue;
        }
        const QString service = serviceName(im.protocol);
        if (!holdsEntry(person->multiValueForProperty(kABOtherInstantProperty), service,
                        im.address))
            addHandle(person, kABOtherInstantProperty, im, service);
    }
}

const QString &abIMPropertyOf(const GDataIM &im)
{
    // Same choice of property as googlizeIMsFor makes, so it names where that function puts the
    // handle.
    const QString *property = servicePropertyFor(im.protocol);
    return property ? *property : kABOtherInstantProperty;
}

QString abIMLabelOf(const GDataIM &im)
{
    // Mirrors googlizeIMsFor: the preference label for a known service, otherwise the service
    // name.
    if (servicePropertyFor(im.protocol))
        return imLabel(DownloadOptions::current().imUseHome);
    return serviceName(im.protocol);
}

void googlizeMembershipsFor(const PersonPtr &person, const GDataEntryContact &contact)
{
    if (DownloadOptions::current().removeGroups) {
        const QList<GroupPtr> groups = person->parentGroups();
        // Walks a copy of the parent groups taken before any removal, from last to first.
        for (qsizetype index = groups.size() - 1; index >= 0; --index) {
            if (!AddressBookTool::isSmartGroup(groups[index]->uniqueId()))
                groups[index]->removeMember(person);
        }
    }
    const QString property = AddressBookTool::groupIDPropertyName();
    for (const GDataGroupMembershipInfo &membership : contact.groupMembershipInfos()) {
        // The group is the one whose stored Google group ID equals the membership's href; a
        // membership with no such group, or a smart one, is skipped.
        const GroupPtr group = AddressBookTool::groupByPropery(property, membership.href);
        if (group && !AddressBookTool::isSmartGroup(group->uniqueId()))
            group->addMember(person);
    }
}

} // namespace tolvane
