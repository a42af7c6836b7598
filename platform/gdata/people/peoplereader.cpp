/*
 * Turns People JSON into GData entries: persons become contact entries, contact groups become
 * group entries, and list pages become pages of entries or of tombstones. Persons are read through
 * a view, either Qt's parsed object or the raw text, by the one templated entryFromPerson, so both
 * paths build the same entry. ReadCopies lets each value keep its JSON as a slice of the person's
 * single text. readConnectionsPage first tries to read a page person by person from its text and
 * falls back to parsing the whole page. The file also maps resource names to identifiers and back,
 * and decides which groups and memberships are shown.
 */
#include "platform/gdata/people/peoplereader.h"

#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/people/peopleaddressparts.h"
#include "platform/gdata/people/peopleclientdata.h"
#include "platform/gdata/people/peopleconstants.h"
#include "platform/gdata/people/peoplefieldtypes.h"
#include "platform/gdata/people/peoplejson.h"
#include "platform/gdata/people/peoplejsonviews.h"
#include "platform/gdata/people/peoplesourceaccess.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace peoplereader {

namespace {

using peoplefieldtypes::Field;
using peoplejson::stringValue;

// System groups that take no new members, kept out of the group feed with their memberships.
constexpr const char *kHiddenSystemGroups[] = {
    "contactGroups/friends", "contactGroups/family",      "contactGroups/coworkers",
    "contactGroups/starred", "contactGroups/chatBuddies", "contactGroups/all",
    "contactGroups/blocked",
};

// Callers may pass no ParseError; the message is then dropped, and only the empty result tells of
// the failure.
void fail(ParseError *error, const QString &message)
{
    if (error)
        error->message = message;
}

// The prefix and an id of one path segment: anything else could not be addressed again.
bool isResourceName(const QString &name, const char *prefix)
{
    const QLatin1String start(prefix);
    // With a prefix "p/": "p/1" passes, while "p/" (no id) and "p/1/x" (two segments) fail.
    return name.startsWith(start) && name.size() > start.size() &&
           !name.mid(start.size()).contains(QLatin1Char('/'));
}

QString resourceNameWithPrefix(const QJsonObject &object, const char *prefix)
{
    const QString name = object.value(QStringLiteral("resourceName")).toString();
    // Gives empty text for a missing name or one not of the prefix's form, so callers test
    // isEmpty.
    return isResourceName(name, prefix) ? name : QString();
}

template <typename View> View firstItem(const View &list)
{
    // A default-constructed view stands for an empty list, so callers can ask it for members
    // without a check.
    std::vector<View> items = list.items();
    return items.empty() ? View() : std::move(items.front());
}

template <typename View> bool isPrimary(const View &value)
{
    // Either flag counts as primary: primary among all sources, or primary within its own source.
    const View metadata = value.member(QLatin1StringView("metadata"));
    return metadata.member(QLatin1StringView("primary")).toBool() ||
           metadata.member(QLatin1StringView("sourcePrimary")).toBool();
}

template <typename View> peoplefieldtypes::RelOrLabel typeOf(Field field, const View &value)
{
    return peoplefieldtypes::readType(field, value.member(QLatin1StringView("type")).string());
}

std::optional<QDateTime> readTime(const QString &text)
{
    // Takes ISO text with or without milliseconds and gives it in UTC. Empty or unparsable text
    // gives nothing.
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (time.isValid())
        return time.toUTC();
    return std::nullopt;
}

QDateTime timeOrEpoch(const std::optional<QDateTime> &time, const QString &resourceName)
{
    // A missing time is logged and replaced with the epoch in UTC, so every entry has an updated
    // date.
    if (time)
        return *time;
    qWarning("People: %s has no update time; 1970-01-01 taken", qPrintable(resourceName));
    return QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
}

template <typename View> QString contactUpdateTime(const View &metadata)
{
    // The update time comes from the first source of contact type. Times of other source types are
    // ignored. Without such a source the text is empty, which readTime turns into nothing.
    for (const View &source : metadata.member(QLatin1StringView("sources")).items()) {
        if (source.member(QLatin1StringView("type")).toString() ==
            QLatin1String(kPeopleSourceTypeContact))
            return source.member(QLatin1StringView("updateTime")).toString();
    }
    return {};
}

// Where the read copies of an entry and its values come from: the entry's text as read, of which
// each value's copy is a part, all sharing that one text, so that a person's text is held once
// however many values it has. A value read without its text (a view of Qt's parse that could not
// line the two up) keeps its JSON written again.
class ReadCopies
{
public:
    ReadCopies() = default;
    // The text is wrapped once, and every value's read copy refers into this one source.
    explicit ReadCopies(const QByteArray &text)
        : m_whole(PeopleSourceAccess::sourceOfText(text))
    {}

    template <typename View> void keep(GDataPeopleSource &source, const View &json) const
    {
        // A view with no text of its own stores its object; otherwise the source keeps a slice of
        // m_whole.
        if (json.text().isEmpty())
            PeopleSourceAccess::setRead(source, json.object());
        else
            PeopleSourceAccess::setReadWithin(source, m_whole, json.text());
    }

private:
    GDataPeopleSource m_whole;
};

// Values keep the order of the JSON list. The type becomes a rel or a label through readType, and
// primary comes from the value's metadata.
template <typename View>
std::vector<GDataEmail> readEmails(const View &person, const ReadCopies &copies)
{
    std::vector<GDataEmail> emails;
    const std::vector<View> items = person.member(QLatin1StringView("emailAddresses")).items();
    emails.reserve(items.size());
    for (const View &json : items) {
        const auto type = typeOf(Field::Email, json);
        GDataEmail email{json.member(QLatin1StringView("value")).toString(), type.rel, type.label,
                         isPrimary(json)};
        copies.keep(email.peopleSource, json);
        emails.push_back(std::move(email));
    }
    return emails;
}

// As readEmails, with the phone type table, in which the type main reads as a label.
template <typename View>
std::vector<GDataPhoneNumber> readPhones(const View &person, const ReadCopies &copies)
{
    std::vector<GDataPhoneNumber> phones;
    const std::vector<View> items = person.member(QLatin1StringView("phoneNumbers")).items();
    phones.reserve(items.size());
    for (const View &json : items) {
        const auto type = typeOf(Field::Phone, json);
        GDataPhoneNumber phone{json.member(QLatin1StringView("value")).toString(), type.rel,
                               type.label, isPrimary(json)};
        copies.keep(phone.peopleSource, json);
        phones.push_back(std::move(phone));
    }
    return phones;
}

template <typename View>
std::vector<GDataPostalAddress> readAddresses(const View &person, const ReadCopies &copies)
{
    std::vector<GDataPostalAddress> addresses;
    const std::vector<View> items = person.member(QLatin1StringView("addresses")).items();
    addresses.reserve(items.size());
    for (const View &json : items) {
        const auto type = typeOf(Field::Address, json);
        // The address's text is its formattedValue; the structured parts are read beside it by
        // peopleaddressparts.
        GDataPostalAddress address{json.member(QLatin1StringView("formattedValue")).toString(),
                                   type.rel, type.label, isPrimary(json)};
        address.parts = peopleaddressparts::read(json);
        copies.keep(address.peopleSource, json);
        addresses.push_back(std::move(address));
    }
    return addresses;
}

template <typename View> std::vector<GDataIM> readIMs(const View &person, const ReadCopies &copies)
{
    std::vector<GDataIM> ims;
    const std::vector<View> items = person.member(QLatin1StringView("imClients")).items();
    ims.reserve(items.size());
    for (const View &json : items) {
        // The IM's type uses the home/work/other table, while its protocol goes through the
        // separate protocol table.
        const auto type = typeOf(Field::IM, json);
        GDataIM im{
            json.member(QLatin1StringView("username")).toString(),
            peoplefieldtypes::readProtocol(json.member(QLatin1StringView("protocol")).string()),
            type.rel, type.label, isPrimary(json)};
        copies.keep(im.peopleSource, json);
        ims.push_back(std::move(im));
    }
    return ims;
}

template <typename View>
std::vector<GDataOrganization> readOrganizations(const View &person, const ReadCopies &copies)
{
    std::vector<GDataOrganization> organizations;
    const std::vector<View> items = person.member(QLatin1StringView("organizations")).items();
    organizations.reserve(items.size());
    for (const View &json : items) {
        const auto type = typeOf(Field::Organization, json);
        // Name and title are read with string(), as optionals, so an absent value stays apart from
        // an empty one.
        GDataOrganization organization{json.member(QLatin1StringView("name")).string(),
                                       json.member(QLatin1StringView("title")).string(), type.rel,
                                       type.label, isPrimary(json)};
        copies.keep(organization.peopleSource, json);
        organizations.push_back(std::move(organization));
    }
    return organizations;
}

template <typename View>
std::vector<GDataGroupMembershipInfo> readMemberships(const View &person, const QString &api,
                                                      const ReadCopies &copies)
{
    std::vector<GDataGroupMembershipInfo> memberships;
    for (const View &json : person.member(QLatin1StringView("memberships")).items()) {
        const QString group = json.member(QLatin1StringView("contactGroupMembership"))
                                  .member(QLatin1StringView("contactGroupResourceName"))
                                  .toString();
        // Memberships in hidden system groups, and names not of group form, are dropped, as are
        // those groups in the group feed.
        if (!isShownMembershipGroup(group))
            continue;
        GDataGroupMembershipInfo membership{identifierForResourceName(api, group), false};
        copies.keep(membership.peopleSource, json);
        memberships.push_back(std::move(membership));
    }
    return memberships;
}

// A renamed person's former names, as identifiers; names of another kind are not the person's.
template <typename View>
QStringList readPreviousIdentifiers(const View &metadata, const QString &api)
{
    QStringList identifiers;
    for (const View &json : metadata.member(QLatin1StringView("previousResourceNames")).items()) {
        const QString name = json.toString();
        // Only person names are kept: a former name of another kind or form is skipped.
        if (isResourceName(name, kPeoplePersonPrefix))
            identifiers.append(identifierForResourceName(api, name));
    }
    return identifiers;
}

// The projection's properties for the layers above; the rest stays with the entry's read copy.
template <typename View>
void readClientData(GDataEntryBase &entry, const View &resource, const PeopleProjection &projection,
                    const ReadCopies &copies)
{
    std::vector<GDataExtendedProperty> properties;
    QJsonArray hidden;
    for (const View &item : resource.member(QLatin1StringView("clientData")).items()) {
        // Each item becomes a property and keeps its read copy before the split below.
        GDataExtendedProperty property =
            peopleclientdata::propertyFromItem(item.member(QLatin1StringView("key")).toString(),
                                               item.member(QLatin1StringView("value")).string());
        copies.keep(property.peopleSource(), item);
        // Items the projection does not show stay as raw JSON in the entry's hidden client data
        // instead of becoming properties.
        if (projection.shows(property.name()))
            properties.push_back(std::move(property));
        else
            hidden.append(item.object());
    }
    entry.setExtendedProperties(std::move(properties));
    PeopleSourceAccess::setHiddenClientData(entry.peopleSource(), hidden);
}

// The texts every entry's links hold, made once and shared by all of them.
struct LinkTexts
{
    // The texts are built once, on the first call to linkTexts, and every entry's links share
    // them.
    QString self = QString::fromLatin1(kGDataLinkRelSelf);
    QString edit = QString::fromLatin1(kGDataLinkRelEdit);
    QString atom = QString::fromLatin1(kGDataAtomType);
    QString photo = QString::fromLatin1(kGDataLinkRelPhoto);
    QString photoType = QString::fromLatin1(kPeoplePhotoLinkType);
};

const LinkTexts &linkTexts()
{
    static const LinkTexts texts;
    return texts;
}

// A text an entry holds for as long as it lives, without the room left at its end as it was made.
QString squeezed(QString text)
{
    text.squeeze();
    return text;
}

// The first photo of the contact's own source, marked with its person so that a photo call can
// find the resource; the ETag (a hash of the URL as read) only for a photo the user set, so a
// default photo reads as no photo. The photo is asked for at the size the portraits and backups
// keep, not at the thumbnail size Google's URLs name. A person whose answer holds no photo of its
// own gets a link without ETag all the same: a new picture goes up by the person alone.
template <typename View>
GDataLink readPhotoLink(const View &person, const QString &api, const QString &resourceName)
{
    // The fragment mark carries the person's resource name, so a later photo call can find the
    // person from the link alone.
    const QString mark = QLatin1String(kPeoplePhotoPersonMark) + resourceName;
    for (const View &photo : person.member(QLatin1StringView("photos")).items()) {
        const QString source = photo.member(QLatin1StringView("metadata"))
                                   .member(QLatin1StringView("source"))
                                   .member(QLatin1StringView("type"))
                                   .toString();
        const QString url = photo.member(QLatin1StringView("url")).toString();
        if (source != QLatin1String(kPeopleSourceTypeContact) || url.isEmpty())
            continue;
        QUrl href(url);
        QUrlQuery query(href);
        // Any sz item in Google's URL is replaced, so the photo is asked for at kPeoplePhotoSize.
        query.removeAllQueryItems(QStringLiteral("sz"));
        query.addQueryItem(QStringLiteral("sz"), QString::number(kPeoplePhotoSize));
        href.setQuery(query);
        href.setFragment(mark);
        GDataLink link{linkTexts().photo, linkTexts().photoType, squeezed(href.toString()),
                       std::nullopt};
        // The ETag is a SHA-1 hex of the URL as read, before sz was replaced, so it changes only
        // when Google's URL changes. A default photo gets no ETag.
        if (!photo.member(QLatin1StringView("default")).toBool())
            link.etag = QString::fromLatin1(
                QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex());
        return link;
    }
    // No contact photo: the link is the person's identifier with the mark, without an ETag.
    QUrl href(identifierForResourceName(api, resourceName));
    href.setFragment(mark);
    return {linkTexts().photo, linkTexts().photoType, squeezed(href.toString()), std::nullopt};
}

template <typename View> std::optional<QString> readTitle(const View &person)
{
    // Only the first name is read: its unstructuredName wins over its displayName, and if both are
    // empty there is no title.
    const View name = firstItem(person.member(QLatin1StringView("names")));
    for (const char *key : {"unstructuredName", "displayName"}) {
        const QString text = name.member(QLatin1StringView(key)).toString();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

template <typename View> std::optional<QString> readContent(const View &person)
{
    // The entry's content is the first biography's value, absent when there is none.
    return firstItem(person.member(QLatin1StringView("biographies")))
        .member(QLatin1StringView("value"))
        .string();
}

// With room for a contact's photo link besides.
std::vector<GDataLink> entryLinks(const QString &identifier, bool editable)
{
    const LinkTexts &texts = linkTexts();
    std::vector<GDataLink> links;
    // Three slots: self, edit when editable, and the photo link that entryFromPerson appends for
    // contacts.
    links.reserve(3);
    links.push_back({texts.self, texts.atom, identifier, std::nullopt});
    if (editable)
        links.push_back({texts.edit, texts.atom, identifier, std::nullopt});
    return links;
}

std::optional<QJsonArray> listOf(const QJsonObject &page, const QString &key, ParseError *error)
{
    const QJsonValue list = page.value(key);
    // A missing list is an empty page, not an error; a member that is present but not an array
    // fails with "<key> is not a list".
    if (list.isUndefined())
        return QJsonArray();
    if (!list.isArray()) {
        fail(error, key + QStringLiteral(" is not a list"));
        return std::nullopt;
    }
    return list.toArray();
}

std::optional<QJsonObject> parsePage(const QByteArray &body, ParseError *error)
{
    QString message;
    // The parser's message goes into error when the body is not a JSON object.
    auto page = peoplejson::parseObject(body, &message);
    if (!page)
        fail(error, message);
    return page;
}

template <typename Page> void readPageTail(Page &page, const QJsonObject &json)
{
    // Absent tokens read as empty text. totalItems is set only when it is a number, and otherwise
    // keeps the page's default.
    page.nextPageToken = json.value(QStringLiteral("nextPageToken")).toString();
    page.nextSyncToken = json.value(QStringLiteral("nextSyncToken")).toString();
    const QJsonValue total = json.value(QStringLiteral("totalItems"));
    if (total.isDouble())
        page.totalItems = total.toInt();
}

// Nothing when the person has no resource name, or its view does not read alike.
template <typename View>
std::optional<GDataEntryContactPtr>
entryFromPerson(const View &person, const ReadCopies &copies, const QString &api,
                const PeopleProjection &projection, ParseError *error)
{
    const QString name = person.member(QLatin1StringView("resourceName")).toString();
    const QString resourceName = isResourceName(name, kPeoplePersonPrefix) ? name : QString();
    // A person name of the wrong form fails just as a missing one does.
    if (resourceName.isEmpty()) {
        fail(error, QStringLiteral("a person without resourceName"));
        return std::nullopt;
    }
    auto entry = std::make_shared<GDataEntryContact>();
    const QString identifier = identifierForResourceName(api, resourceName);
    entry->setIdentifier(identifier);
    entry->setTitle(readTitle(person));
    entry->setContentWithString(readContent(person));
    const View metadata = person.member(QLatin1StringView("metadata"));
    const std::optional<QDateTime> updated = readTime(contactUpdateTime(metadata));
    entry->setETag(person.member(QLatin1StringView("etag")).string());
    entry->setIsDeleted(metadata.member(QLatin1StringView("deleted")).toBool());
    entry->setPreviousIdentifiers(readPreviousIdentifiers(metadata, api));
    entry->setEmailAddresses(readEmails(person, copies));
    entry->setPhoneNumbers(readPhones(person, copies));
    entry->setPostalAddresses(readAddresses(person, copies));
    entry->setIMAddresses(readIMs(person, copies));
    entry->setOrganizations(readOrganizations(person, copies));
    entry->setGroupMembershipInfos(readMemberships(person, api, copies));
    readClientData(*entry, person, projection, copies);
    std::vector<GDataLink> links = entryLinks(identifier, true);
    links.push_back(readPhotoLink(person, api, resourceName));
    entry->setLinks(std::move(links));
    // readsAlike is asked only after every member was read, so any difference met while reading
    // counts. An entry that does not read alike is dropped, and contactFromText then falls back to
    // the parser.
    if (!person.readsAlike())
        return std::nullopt;
    // The updated date and the person's own read copy are set only on entries that are kept.
    entry->setUpdatedDate(timeOrEpoch(updated, resourceName));
    copies.keep(entry->peopleSource(), person);
    return entry;
}

} // namespace

QString identifierForResourceName(const QString &api, const QString &resourceName)
{
    // Plain concatenation, with no check of the name. resourceNameForIdentifier undoes it for
    // person and group names.
    return api + QLatin1String(kPeopleIdentifierRoot) + resourceName;
}

std::optional<QString> resourceNameForIdentifier(const QString &api, const QString &identifier)
{
    // Gives nothing unless the identifier starts with this api's root and the rest is a
    // one-segment person or group resource name.
    const QString root = api + QLatin1String(kPeopleIdentifierRoot);
    if (!identifier.startsWith(root))
        return std::nullopt;
    const QString name = identifier.mid(root.size());
    for (const char *prefix : {kPeoplePersonPrefix, kPeopleGroupPrefix}) {
        if (isResourceName(name, prefix))
            return name;
    }
    return std::nullopt;
}

bool isHiddenGroupResourceName(const QString &resourceName)
{
    return std::any_of(std::begin(kHiddenSystemGroups), std::end(kHiddenSystemGroups),
                       [&](const char *name) { return resourceName == QLatin1String(name); });
}

bool isShownMembershipGroup(const QString &resourceName)
{
    // A membership is shown only for a group-form name that is not one of the hidden system
    // groups.
    return isResourceName(resourceName, kPeopleGroupPrefix) &&
           !isHiddenGroupResourceName(resourceName);
}

bool isShownGroup(const QJsonObject &group)
{
    const QString name = group.value(QStringLiteral("resourceName")).toString();
    // My Contacts is shown although it is a system group. Any other group is shown only when it is
    // a user group and not hidden.
    if (name == QLatin1String(kPeopleMyContactsGroup))
        return true;
    return group.value(QStringLiteral("groupType")).toString() ==
               QLatin1String(kPeopleGroupTypeUser) &&
           !isHiddenGroupResourceName(name);
}

std::optional<GDataEntryContactPtr> contactFromPerson(const QJsonObject &person, const QString &api,
                                                      const PeopleProjection &projection,
                                                      ParseError *error)
{
    // With no text, contactFromPersonText writes the object once to give one.
    return contactFromPersonText(person, {}, api, projection, error);
}

std::optional<GDataEntryContactPtr> contactFromPersonText(const QJsonObject &person,
                                                          QByteArrayView text, const QString &api,
                                                          const PeopleProjection &projection,
                                                          ParseError *error)
{
    // Written once whole where there is no text, so that the values' read copies are slices of it
    // rather than each written on its own.
    const QByteArray own = text.isEmpty() ? peoplejson::compact(person) : text.toByteArray();
    // own holds the text the values' copies point into, and ReadCopies keeps it for as long as the
    // entry lives.
    return entryFromPerson(peoplejsonviews::ParsedView::person(person, own), ReadCopies(own), api,
                           projection, error);
}

std::optional<GDataEntryContactGroupPtr> groupFromContactGroup(const QJsonObject &group,
                                                               const QString &api,
                                                               const PeopleProjection &projection,
                                                               ParseError *error)
{
    // A group name of the wrong form fails just as a missing one does, with the message set.
    const QString resourceName = resourceNameWithPrefix(group, kPeopleGroupPrefix);
    if (resourceName.isEmpty()) {
        fail(error, QStringLiteral("a contact group without resourceName"));
        return std::nullopt;
    }
    auto entry = std::make_shared<GDataEntryContactGroup>();
    const QString identifier = identifierForResourceName(api, resourceName);
    entry->setIdentifier(identifier);
    // Made from the resource name, never from the localised formattedName.
    const bool myContacts = resourceName == QLatin1String(kPeopleMyContactsGroup);
    if (myContacts) {
        entry->setTitle(QString::fromLatin1(kPeopleMyContactsTitle));
        entry->setSystemGroup(QString::fromLatin1(kGDataSystemGroupContacts));
    } else {
        const QString name = group.value(QStringLiteral("name")).toString();
        // An empty or missing name gives no title.
        entry->setTitle(name.isEmpty() ? std::nullopt : std::optional(name));
    }
    const QJsonObject metadata = group.value(QStringLiteral("metadata")).toObject();
    entry->setUpdatedDate(timeOrEpoch(
        readTime(metadata.value(QStringLiteral("updateTime")).toString()), resourceName));
    entry->setIsDeleted(metadata.value(QStringLiteral("deleted")).toBool());
    entry->setETag(stringValue(group, QStringLiteral("etag")));
    // A group's client data is read from its object with no text, so each property keeps its own
    // JSON rather than a slice.
    readClientData(*entry, peoplejsonviews::ParsedView(group, {}), projection, ReadCopies());
    // A system group has no edit link, so a write to it fails as it did on Atom.
    entry->setLinks(entryLinks(identifier, !myContacts));
    PeopleSourceAccess::setRead(entry->peopleSource(), group);
    return entry;
}

// A person read straight from its text where it is written plainly, which saves building Qt's
// object of it; the parser reads any other person, to the same entry.
std::optional<GDataEntryContactPtr> contactFromText(QByteArrayView text, const QString &api,
                                                    const PeopleProjection &projection)
{
    // The entry's own copy of its text, which the views read so that the values' copies are
    // slices of it.
    const QByteArray own = text.toByteArray();
    const ReadCopies copies(own);
    // Plain JSON is read from its text first. A failed text read gives nothing unless the view
    // flagged something unusual, and then the parser reads the person. Text that is not plain JSON
    // goes straight to the parser.
    if (peoplejson::isPlainJSON(own)) {
        bool unusual = false;
        if (auto entry = entryFromPerson(peoplejsonviews::TextView(own, &unusual), copies, api,
                                         projection, nullptr))
            return entry;
        if (!unusual)
            return std::nullopt;
    }
    // Text that the parser cannot read as an object gives nothing.
    const auto person = peoplejson::parseObject(own);
    if (!person)
        return std::nullopt;
    return entryFromPerson(peoplejsonviews::ParsedView::person(*person, own), copies, api,
                           projection, nullptr);
}

namespace {

// A page read a person at a time: each person is read from its own text and let go once its
// entry is made, and the entry keeps a copy of that text of which its values' read copies are
// slices. A whole page parsed
// at once lives until its last person is read, and freeing it page after page left the allocator
// slower for the rest of the list. Nothing when the text does not come apart in that way (or its
// parts would read otherwise than the whole): the page is then read whole, which also tells why.
std::optional<ContactPage> readPageByPerson(const QByteArray &body, const QString &api,
                                            const PeopleProjection &projection,
                                            const TailRead &tailRead)
{
    // memberTexts splits the top-level object into key and value texts; when it cannot, the page
    // is left to the whole parse.
    const auto members = peoplejson::memberTexts(body);
    if (!members)
        return std::nullopt;
    std::optional<QByteArrayView> connections;
    // Every member but connections is written back into a small object and parsed for the tokens
    // and the total, so the persons are never parsed here. Example:
    // {"connections":[…],"nextPageToken":"t"} leaves {"nextPageToken":"t"}.
    QByteArray rest = "{";
    for (const auto &[key, value] : *members) {
        if (key == QByteArrayView("connections")) {
            // A second connections member gives up here and leaves the page to the whole parse.
            if (connections)
                return std::nullopt;
            connections = value;
            continue;
        }
        if (rest.size() > 1)
            rest += ',';
        rest += '"' + key.toByteArray() + "\":" + value.toByteArray();
    }
    rest += '}';
    const auto tail = peoplejson::parseObject(rest);
    // A tail that still holds connections had that key written with escapes, so the byte compare
    // missed it; the page then falls back to the whole parse.
    if (!tail || tail->contains(QStringLiteral("connections")))
        return std::nullopt;
    std::vector<QByteArrayView> persons;
    if (connections) {
        auto items = peoplejson::itemTexts(*connections);
        if (!items)
            return std::nullopt;
        persons = std::move(*items);
    }
    ContactPage page;
    readPageTail(page, *tail);
    // tailRead is called with the next page token before any person is read, even when a person
    // later fails and the page is read whole again.
    if (tailRead)
        tailRead(page.nextPageToken);
    page.entries.reserve(persons.size());
    for (QByteArrayView text : persons) {
        // Any person that cannot be read ends the fast read, and the whole page is parsed instead.
        auto entry = contactFromText(text, api, projection);
        if (!entry)
            return std::nullopt;
        page.entries.push_back(std::move(*entry));
    }
    return page;
}

} // namespace

std::optional<ContactPage> readConnectionsPage(const QByteArray &body, const QString &api,
                                               const PeopleProjection &projection,
                                               ParseError *error, const TailRead &tailRead)
{
    // The whole parse also gives the error message, and tailRead is not called on that path.
    if (auto page = readPageByPerson(body, api, projection, tailRead))
        return page;
    const auto json = parsePage(body, error);
    if (!json)
        return std::nullopt;
    const auto list = listOf(*json, QStringLiteral("connections"), error);
    if (!list)
        return std::nullopt;
    ContactPage page;
    for (const QJsonValue &item : *list) {
        // An item that is not an object reads as an empty one and fails for its missing
        // resourceName, which fails the page.
        auto entry = contactFromPerson(item.toObject(), api, projection, error);
        if (!entry)
            return std::nullopt;
        page.entries.push_back(std::move(*entry));
    }
    readPageTail(page, *json);
    return page;
}

std::optional<GroupPage> readContactGroupsPage(const QByteArray &body, const QString &api,
                                               const PeopleProjection &projection,
                                               ParseError *error)
{
    const auto json = parsePage(body, error);
    if (!json)
        return std::nullopt;
    const auto list = listOf(*json, QStringLiteral("contactGroups"), error);
    if (!list)
        return std::nullopt;
    GroupPage page;
    for (const QJsonValue &item : *list) {
        const QJsonObject group = item.toObject();
        // Every group is read, and any unreadable one fails the page, before isShownGroup decides
        // whether it is kept; hidden system groups are read, then dropped.
        auto entry = groupFromContactGroup(group, api, projection, error);
        if (!entry)
            return std::nullopt;
        if (isShownGroup(group))
            page.entries.push_back(std::move(*entry));
    }
    readPageTail(page, *json);
    return page;
}

std::optional<TombstonePage> readTombstonesPage(const QByteArray &body, GDataEntryBase::Kind kind,
                                                const QString &api, const QDateTime &listTime,
                                                ParseError *error)
{
    const bool contacts = kind == GDataEntryBase::Kind::Contact;
    const auto json = parsePage(body, error);
    if (!json)
        return std::nullopt;
    const auto list = listOf(
        *json, contacts ? QStringLiteral("connections") : QStringLiteral("contactGroups"), error);
    if (!list)
        return std::nullopt;
    TombstonePage page;
    for (const QJsonValue &item : *list) {
        const QJsonObject object = item.toObject();
        // Only items marked deleted become tombstones; the live ones on the page are skipped.
        if (!object.value(QStringLiteral("metadata"))
                 .toObject()
                 .value(QStringLiteral("deleted"))
                 .toBool())
            continue;
        const QString name =
            resourceNameWithPrefix(object, contacts ? kPeoplePersonPrefix : kPeopleGroupPrefix);
        // A deleted item without a resource name of the right form fails the whole page.
        if (name.isEmpty()) {
            fail(error, QStringLiteral("a deleted entry without resourceName"));
            return std::nullopt;
        }
        GDataEntryPtr tombstone;
        if (contacts)
            tombstone = std::make_shared<GDataEntryContact>();
        else
            tombstone = std::make_shared<GDataEntryContactGroup>();
        tombstone->setIdentifier(identifierForResourceName(api, name));
        tombstone->setIsDeleted(true);
        // A tombstone holds only its identifier, the deleted flag, and listTime as its updated
        // date.
        tombstone->setUpdatedDate(listTime);
        page.entries.push_back(std::move(tombstone));
    }
    // Tombstone pages read only the two tokens; totalItems is not read here.
    page.nextPageToken = json->value(QStringLiteral("nextPageToken")).toString();
    page.nextSyncToken = json->value(QStringLiteral("nextSyncToken")).toString();
    return page;
}

} // namespace peoplereader
