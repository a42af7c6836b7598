/*
 * Turns backed-up contact and group lists into entries ready to send back to the server, and
 * reports how a batch send went. readGroupList and readContactList parse and check the raw list
 * first; groupEntry and contactEntry then build one entry per record. Both pass the record's
 * archived extended properties through restoredProperties, which rebuilds the property named by
 * ownName, and through batchIDFor, which picks each entry's batch ID. batchReport turns the
 * server's per-entry batch results into readable text.
 */
#include "google/restore/restorerecords.h"

#include "foundation/propertylist.h"
#include "google/backup/backuptexts.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/dictionaryelements.h"
#include "google/lookups/grouplookups.h"
#include "google/restore/restoretexts.h"

#include <QRegularExpression>

#include <algorithm>

namespace restorerecords {

namespace {

// Cap on the extended properties an entry gets back; restoredProperties holds the own property to
// this total as well.
constexpr int kPropertiesPerEntry = 10;
// A backup's texts are a contact's fields: names, addresses, a note. None comes near a megabyte
// (half a million characters of a note); a longer one did not come from a backup, and each byte of
// it would be made three times over before the list is taken or refused.
constexpr quint64 kMaxTextBytes = 1024 * 1024;
const QString kIdentifier = QStringLiteral("identifier");
const QString kName = QStringLiteral("name");
const QString kGID = QStringLiteral("gID");
const QString kAID = QStringLiteral("aID");
const QString kExtendedProperties = QStringLiteral("extendedProperties");

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

// Only a list whose every record is a dictionary, has a string under each of textKeys, and has a
// non-empty identifier comes back. The first failing record stops the check, and its 1-based
// position goes into *error when error is non-null. The parser's size limits come from the data
// size and kMaxTextBytes, so an oversized text fails inside propertylist::read, before any record
// is looked at.
std::optional<QVariantList> readList(const QByteArray &data, const QStringList &textKeys,
                                     QString *error)
{
    QString why;
    const std::optional<QVariant> value =
        propertylist::read(data, &why, propertylist::limitsForSize(data.size(), kMaxTextBytes));
    const auto refuse = [error](const QString &reason) -> std::optional<QVariantList> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!value)
        return refuse(why);
    if (value->typeId() != QMetaType::QVariantList)
        return refuse(QStringLiteral("not an array"));
    const QVariantList list = value->toList();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).typeId() != QMetaType::QVariantMap)
            return refuse(QStringLiteral("record %1 is not a dictionary").arg(i + 1));
        const QVariantMap record = list.at(i).toMap();
        for (const QString &key : textKeys) {
            if (!isText(record.value(key)))
                return refuse(QStringLiteral("record %1 has no %2").arg(i + 1).arg(key));
        }
        // An identifier that is present but empty passes the text check above, so it is refused
        // here on its own.
        if (record.value(kIdentifier).toString().isEmpty())
            return refuse(QStringLiteral("record %1 has no %2").arg(i + 1).arg(kIdentifier));
    }
    return list;
}

// The XML values of an archived property: groups keep them under "XMLArray", contacts under
// "XMLValue".
QVariantMap xmlValuesOf(const QVariantMap &property)
{
    // XMLValue wins when a property has both keys; a property with neither gives an empty map.
    const QVariant values = property.contains(QStringLiteral("XMLValue"))
                                ? property.value(QStringLiteral("XMLValue"))
                                : property.value(QStringLiteral("XMLArray"));
    return values.toMap();
}

GDataExtendedProperty propertyFrom(const QString &name, const QString &value,
                                   const std::vector<GDataExtendedProperty::XMLValue> &elements)
{
    // The value is left unset only when it is empty and there are XML elements. A property with no
    // elements keeps its value even when empty, so it is never left with neither.
    GDataExtendedProperty property = GDataExtendedProperty::propertyWithName(
        name, value.isEmpty() && !elements.empty() ? std::nullopt : std::optional<QString>(value));
    property.setXMLValues(elements);
    return property;
}

bool isDataMask(const QString &element)
{
    // Matches "dm" followed by one or more digits only, e.g. "dm12" but not "dm" or "dmx1".
    static const QRegularExpression mask(QStringLiteral("^dm[0-9]+$"));
    return mask.match(element).hasMatch();
}

// Leaves the entry's field untouched when the record has no list under key, or an empty one, so
// convert never sees an empty list.
template <typename Element>
void setItems(const QVariantMap &record, const QString &key,
              std::vector<Element> (*convert)(const QVariantList &),
              const std::function<void(std::vector<Element>)> &set)
{
    const QVariantList items = record.value(key).toList();
    if (!items.isEmpty())
        set(convert(items));
}

} // namespace

std::optional<QVariantList> readGroupList(const QByteArray &data, QString *error)
{
    return readList(data, {kIdentifier}, error);
}

std::optional<QVariantList> readContactList(const QByteArray &data, QString *error)
{
    return readList(data, {kIdentifier, kName}, error);
}

// A non-empty aID wins outright. Otherwise the identifier's text after its first "/base/" is used,
// e.g. "x/base/abc" gives "abc". An identifier without "/base/" is used whole.
QString batchIDFor(const QString &aID, const QString &identifier)
{
    if (!aID.isEmpty())
        return aID;
    const QString base = QStringLiteral("/base/");
    const qsizetype at = identifier.indexOf(base);
    return at < 0 ? identifier : identifier.mid(at + base.size());
}

// Only the first property named ownName counts as the own property; later ones with that name are
// copied as ordinary properties. Properties with an empty name are dropped. ownKept is false only
// when an own property exists but was left out for lack of room.
std::vector<GDataExtendedProperty> restoredProperties(const QVariantList &archived,
                                                      const QString &ownName,
                                                      const std::optional<QString> &linkGID,
                                                      bool *ownKept)
{
    std::vector<GDataExtendedProperty> others;
    std::optional<GDataExtendedProperty> own;
    for (const QVariant &item : archived) {
        const QVariantMap property = item.toMap();
        const QString name = property.value(kName).toString();
        if (name.isEmpty())
            continue;
        const QVariantMap values = xmlValuesOf(property);
        std::vector<GDataExtendedProperty::XMLValue> elements;
        const bool isOwn = name == ownName && !own;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // On the own property, data-mask keys, asOf and gID are dropped; gID is added back
            // below, after the others.
            if (isOwn && (isDataMask(it.key()) || it.key() == u"asOf" || it.key() == kGID))
                continue;
            elements.emplace_back(it.key(), it.value().toString());
        }
        if (isOwn) {
            // A supplied linkGID replaces any archived gID. Without it, the archived gID is kept
            // as it was.
            if (linkGID)
                elements.emplace_back(kGID, *linkGID);
            else if (values.contains(kGID))
                elements.emplace_back(kGID, values.value(kGID).toString());
            own = propertyFrom(name, property.value(QStringLiteral("value")).toString(), elements);
        } else if (int(others.size()) < kPropertiesPerEntry) {
            others.push_back(
                propertyFrom(name, property.value(QStringLiteral("value")).toString(), elements));
        }
    }
    // With a linkGID, an own property is created even when the archive had none, carrying only the
    // gID element.
    if (!own && linkGID)
        own = propertyFrom(ownName, QString(), {{kGID, *linkGID}});
    const bool room = int(others.size()) < kPropertiesPerEntry;
    if (ownKept)
        *ownKept = !own || room;
    // The own property goes first and only if fewer than ten others were kept, so the result never
    // exceeds ten. E.g. nine others give ten with the own in front; ten others leave it out and
    // set ownKept false.
    if (own && room)
        others.insert(others.begin(), *own);
    return others;
}

// Reads from the first property named ownName only. That property has no such element, or no
// property has that name: either way the result is empty.
QString ownElement(const QVariantList &archived, const QString &ownName, const QString &element)
{
    for (const QVariant &item : archived) {
        const QVariantMap property = item.toMap();
        if (property.value(kName).toString() == ownName)
            return xmlValuesOf(property).value(element).toString();
    }
    return QString();
}

RestoredGroup groupEntry(const QVariantMap &record, const QString &ownName)
{
    auto group = std::make_shared<GDataEntryContactGroup>();
    const QString title = record.value(QStringLiteral("title")).toString();
    group->setTitle(title);
    group->setContentWithString(record.value(QStringLiteral("content")).toString());
    const QVariantList archived = record.value(kExtendedProperties).toList();
    // No linkGID for groups, so the own property keeps its archived gID.
    group->setExtendedProperties(restoredProperties(archived, ownName, std::nullopt, nullptr));
    group->setBatchID(
        batchIDFor(ownElement(archived, ownName, kAID), record.value(kIdentifier).toString()));
    return {group, title};
}

RestoredContact contactEntry(const QVariantMap &record, const GoogleContactLists &lists,
                             const QString &ownName)
{
    RestoredContact restored;
    // This identifier is also passed below as linkGID, so the contact's own property carries it as
    // gID instead of the archived one.
    restored.identifier = record.value(kIdentifier).toString();
    auto contact = std::make_shared<GDataEntryContact>();
    const QString name = record.value(kName).toString();
    if (!name.isEmpty())
        contact->setTitle(name);
    if (record.contains(QStringLiteral("notes")))
        contact->setContentWithString(record.value(QStringLiteral("notes")).toString());
    using namespace dictionaryelements;
    setItems<GDataOrganization>(record, QStringLiteral("organizations"),
                                &googleContactOrganizationsForArray,
                                [&](auto items) { contact->setOrganizations(std::move(items)); });
    setItems<GDataEmail>(record, QStringLiteral("emails"), &googleContactEmailsForArray,
                         [&](auto items) { contact->setEmailAddresses(std::move(items)); });
    setItems<GDataPhoneNumber>(record, QStringLiteral("phones"), &googleContactPhonesForArray,
                               [&](auto items) { contact->setPhoneNumbers(std::move(items)); });
    setItems<GDataPostalAddress>(
        record, QStringLiteral("addresses"), &googleContactAddressesForArray,
        [&](auto items) { contact->setPostalAddresses(std::move(items)); });
    setItems<GDataIM>(record, QStringLiteral("IMs"), &googleContactIMsForArray,
                      [&](auto items) { contact->setIMAddresses(std::move(items)); });

    std::vector<GDataGroupMembershipInfo> memberships;
    for (const QVariant &item : record.value(QStringLiteral("memberships")).toList()) {
        const QVariantMap membership = item.toMap();
        // A group is looked up by hRef first. Only if that fails and the membership has a name is
        // it looked up by name.
        GDataEntryContactGroupPtr group =
            grouplookups::groupForID(lists, membership.value(QStringLiteral("hRef")).toString());
        const QString groupName = membership.value(kName).toString();
        if (!group && !groupName.isEmpty())
            group = grouplookups::groupForName(lists, groupName);
        if (group)
            memberships.push_back(
                GDataGroupMembershipInfo::groupMembershipInfoWithHref(group->identifier()));
        else
            restored.lostGroups << groupName;
    }
    if (!memberships.empty())
        contact->setGroupMembershipInfos(std::move(memberships));

    const QVariantList archived = record.value(kExtendedProperties).toList();
    // Read before restoredProperties replaces the gID, so the archived value stays available to
    // the caller.
    restored.archivedGID = ownElement(archived, ownName, kGID);
    contact->setExtendedProperties(
        restoredProperties(archived, ownName, restored.identifier, &restored.linkKept));
    contact->setBatchID(batchIDFor(ownElement(archived, ownName, kAID), restored.identifier));
    restored.entry = contact;
    return restored;
}

QString photoEntryName(const QVariantMap &record, const GDataEntryContact &contact)
{
    // A stored photo file name wins. Otherwise the name is built from the primary email address,
    // or from tolvane::tolvaneTitle when there is none or it is empty.
    const QString kept = record.value(backuptexts::photoFileKey).toString();
    if (!kept.isEmpty())
        return kept;
    const std::optional<GDataEmail> primary = contact.primaryEmailAddress();
    return backuptexts::photoEntry.arg(
        primary && !primary->address.isEmpty() ? primary->address : tolvane::tolvaneTitle(contact));
}

// Each result gets a block: its batch ID (empty if none), any interruption description, and its
// status line. When newIdentifiers is set, the identifier of an entry whose status is 201 follows.
// A blank line ends each block.
QString batchReport(const std::vector<GDataEntryPtr> &results, int httpStatus, bool newIdentifiers)
{
    constexpr unsigned kCreated = 201;
    QString report = restoretexts::reportStatus.arg(httpStatus);
    for (const GDataEntryPtr &entry : results) {
        report += entry->batchID().value_or(QString()) + u'\n';
        if (const std::optional<GDataBatchInterrupted> interrupted = entry->batchInterrupted())
            report += interrupted->description() + u'\n';
        if (const std::optional<GDataBatchStatus> status = entry->batchStatus()) {
            report += restoretexts::reportCode.arg(status->code).arg(status->reason);
            if (newIdentifiers && status->code == kCreated)
                report += entry->identifier() + u'\n';
        }
        report += u'\n';
    }
    return report;
}

} // namespace restorerecords
