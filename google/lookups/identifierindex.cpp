/*
 * Builds one table of rows from an account's Google groups and contacts: groups first, then
 * contacts, each in input order. Every row takes the entry's name, identifier and update date,
 * then reads the entry's program-owned extended property for its as-of text and address book
 * identifier. The property name comes from user defaults. A group's version date comes from that
 * property's own version element. A contact's version date and mask text come from its single data
 * mask element instead.
 */
#include "google/lookups/identifierindex.h"

#include "addressbook/addressbookkeys.h"
#include "foundation/text/textdate.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/datamask.h"
#include "google/entries/entrybaseaccessors.h"
#include "platform/defaults/userdefaults.h"

namespace {

const QString kAsOf = QStringLiteral("asOf");
const QString kGroupVersion = QStringLiteral("aVer");

// Absent text and text that textdate::parse cannot turn into a valid date both give nullopt, so
// abVersion is either a real date or unset.
std::optional<QDateTime> dateFromText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QDateTime date = textdate::parse(*text);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The program property's values are read in place: this runs once per entry of the account. Of
// an element given twice, the first counts.
QString elementText(const GDataExtendedProperty *property, const QString &key)
{
    // A missing property or a missing key both end as an empty string, so these row fields are
    // never null.
    const QString *text = property ? property->findXMLValue(key) : nullptr;
    return text ? *text : QStringLiteral("");
}

GoogleIDRow rowForGroup(const GDataEntryContactGroup &group, const QString &propertyName)
{
    GoogleIDRow row;
    row.name = group.title().value_or(QStringLiteral(""));
    row.gid = group.identifier();
    row.gModDate = group.updatedDate();
    row.isGroup = true;
    const GDataExtendedProperty *property = entrybase::programPropertyIn(group, propertyName);
    row.gAsOfDate = elementText(property, kAsOf);
    row.abid = elementText(property, abkeys::extendedRecordIDKey);
    // Groups have no data mask; the field is set empty so group rows match contact rows without a
    // mask.
    row.dataMask = QStringLiteral("");
    if (property)
        row.abVersion = dateFromText(property->XMLValueForKey(kGroupVersion));
    return row;
}

GoogleIDRow rowForContact(const GDataEntryContact &contact, const QString &propertyName)
{
    GoogleIDRow row;
    row.name = tolvane::entryDisplayName(contact);
    row.gid = contact.identifier();
    row.gModDate = contact.updatedDate();
    row.isPerson = true;
    const GDataExtendedProperty *property = entrybase::programPropertyIn(contact, propertyName);
    row.gAsOfDate = elementText(property, kAsOf);
    row.abid = elementText(property, abkeys::extendedRecordIDKey);
    // The mask element pairs the mask text (first) with optional version text (second); with no
    // such element, dataMask is empty and abVersion stays unset.
    const GDataExtendedProperty::XMLValue *mask = datamask::onlyDataMaskElement(property);
    row.dataMask = mask ? mask->first : QStringLiteral("");
    if (mask)
        row.abVersion = dateFromText(mask->second);
    return row;
}

} // namespace

// Each group and contact pointer is dereferenced without a check, so every element must be
// non-null.
IdentifierIndex buildIdentifierIndex(const std::vector<GDataEntryContactGroupPtr> &groups,
                                     const std::vector<GDataEntryContactPtr> &contacts)
{
    UserDefaults &defaults = UserDefaults::standard();
    // The property names are read once per build and shared by all entries of that kind.
    const QString groupProperty = defaults.stringForKey(abkeys::googleGroupExtendedPropertyName);
    const QString contactProperty =
        defaults.stringForKey(abkeys::googleContactExtendedPropertyName);
    IdentifierIndex index;
    index.rows.reserve(groups.size() + contacts.size());
    for (const GDataEntryContactGroupPtr &group : groups)
        index.rows.push_back(rowForGroup(*group, groupProperty));
    for (const GDataEntryContactPtr &contact : contacts) {
        index.rows.push_back(rowForContact(*contact, contactProperty));
        // This counts a missing title and an empty title alike: a contact with no title gives
        // value_or(QString()), which is empty, so it is counted.
        if (contact->title().value_or(QString()).isEmpty())
            ++index.emailOnlyCount;
    }
    return index;
}
