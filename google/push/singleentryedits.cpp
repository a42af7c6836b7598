/*
 * Builds Google contact entries from the browser panel's map and sends single inserts of contacts
 * and groups, and deletes of entries, through the tool's contact service. contactFromBrowserPanel
 * assembles an entry from the panel's name, notes, organization, groups and extended properties,
 * then its e-mails, phones, handles and addresses. newContactFromPanel picks the groups from the
 * preferences and the panel and hands them to newContactFromBrowserPanel, which sends the entry. A
 * contact inserted from the panel, and a group, arm the tool's single-insert wait before sending
 * and call singleInsertTread once sent, and their callbacks clear that wait on success and on
 * failure. Failures are shown as a sheet on the active window.
 */
#include "google/push/singleentryedits.h"

#include "addressbook/google/browserperson.h"
#include "addressbook/records/recordsaving.h"
#include "foundation/log.h"
#include "foundation/text/zeltorstring.h"
#include "google/batch/batchkeys.h"
#include "google/batch/batchwriteback.h"
#include "google/browser/browserextendedproperty.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/lookups/grouplookups.h"
#include "google/push/newcontactkeys.h"
#include "google/upload/postalelements.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/entries/gdatafeed.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/ui/keypath.h"
#include "platform/ui/prompter.h"

#include <QApplication>

namespace singleentryedits {
namespace {

// The interval passed to armSingleInsertTreadInterval before each insert of a contact from the
// panel or of a group.
constexpr double kInsertWaitSeconds = 3.0;
const QString kAllGroups = QStringLiteral("All");

QString text(const QVariantMap &panel, const QString &path)
{
    // The text at a dotted path into the panel's nested maps, such as "nameDict.first".
    return keypath::value(panel, path).toString();
}

// The IM codes of the browser dictionary; every other code is Google Talk.
QString imProtocol(int code)
{
    // Index 1 is null, so code 1 falls to Google Talk just as a code below 0 or from 8 on does; 8
    // is the array's length.
    static const char *const kProtocols[] = {kGDataIMProtocolAIM,   nullptr,
                                             kGDataIMProtocolICQ,   kGDataIMProtocolJabber,
                                             kGDataIMProtocolMSN,   kGDataIMProtocolQQ,
                                             kGDataIMProtocolSkype, kGDataIMProtocolYahoo};
    if (code >= 0 && code < 8 && kProtocols[code])
        return QString::fromLatin1(kProtocols[code]);
    return QString::fromLatin1(kGDataIMProtocolGoogleTalk);
}

QString titleOf(const QVariantMap &panel)
{
    const QString first = text(panel, QStringLiteral("nameDict.first"));
    const QString nick = text(panel, QStringLiteral("nameDict.nick"));
    const QString last = text(panel, QStringLiteral("nameDict.last"));
    // With no last name the separator is empty too, so "%3%4" adds nothing: first "Ann", nick
    // "Bo", last "Lee" gives Ann "Bo" Lee.
    const QString separator = last.isEmpty() ? QString() : QStringLiteral(" ");
    // Cleaned in both forms, so a missing first name leaves no leading blank.
    if (!nick.isEmpty())
        return zeltor::clean(QStringLiteral("%1 \"%2\" %3%4").arg(first, nick, separator, last));
    return zeltor::clean(first + separator + last);
}

void addEmails(GDataEntryContact &entry, const QVariantMap &panel)
{
    std::vector<GDataEmail> emails;
    const QString work = text(panel, QStringLiteral("workEmail"));
    const QString home = text(panel, QStringLiteral("homeEmail"));
    // The work address is primary when present and the home one only without it, so exactly one
    // e-mail is primary whenever there is any.
    if (!work.isEmpty())
        emails.push_back({work, QString::fromLatin1(kGDataContactWork), std::nullopt, true});
    if (!home.isEmpty())
        emails.push_back(
            {home, QString::fromLatin1(kGDataContactHome), std::nullopt, work.isEmpty()});
    entry.setEmailAddresses(emails);
}

void addPhones(GDataEntryContact &entry, const QVariantMap &panel)
{
    std::vector<GDataPhoneNumber> phones;
    const QString mobile = text(panel, QStringLiteral("mobilePhone"));
    const QString work = text(panel, QStringLiteral("workPhone"));
    const QString home = text(panel, QStringLiteral("homePhone"));
    // Primary falls to the first present of mobile, work and home: with no mobile, a work and a
    // home number make work primary.
    if (!mobile.isEmpty())
        phones.push_back(
            {mobile, QString::fromLatin1(kGDataPhoneNumberMobile), std::nullopt, true});
    if (!work.isEmpty())
        phones.push_back(
            {work, QString::fromLatin1(kGDataPhoneNumberWork), std::nullopt, mobile.isEmpty()});
    if (!home.isEmpty())
        phones.push_back({home, QString::fromLatin1(kGDataPhoneNumberHome), std::nullopt,
                          mobile.isEmpty() && work.isEmpty()});
    entry.setPhoneNumbers(phones);
}

void addIMs(GDataEntryContact &entry, const QVariantMap &panel)
{
    std::vector<GDataIM> ims;
    const QString work = text(panel, QStringLiteral("workIM"));
    const QString home = text(panel, QStringLiteral("homeIM"));
    // A missing type reads as 0, which is AIM; the work handle is primary when present, as with
    // e-mails.
    if (!work.isEmpty())
        ims.push_back({work, imProtocol(panel.value(QStringLiteral("workIMType")).toInt()),
                       QString::fromLatin1(kGDataContactWork), QString(), true});
    // The home handle carries the home relation, so it reads back as the home handle.
    if (!home.isEmpty())
        ims.push_back({home, imProtocol(panel.value(QStringLiteral("homeIMType")).toInt()),
                       QString::fromLatin1(kGDataContactHome), QString(), work.isEmpty()});
    entry.setIMAddresses(ims);
}

// The panel's addresses as the book would hold them, written as the push writes a new record's:
// one writer, so that an address reaches Google in its country's layout whichever road took it.
void addAddresses(GDataEntryContact &entry, const QVariantMap &panel)
{
    // A person of the addresses alone: made of the whole panel, it would log its handles of
    // services without a property once more.
    QVariantMap addresses;
    for (const QString &key : {QStringLiteral("workAddrDict"), QStringLiteral("homeAddrDict")})
        addresses.insert(key, panel.value(key));
    // When no person can be made of the two addresses, the entry gets no postal addresses.
    const PersonPtr person = AddressBookTool::personForBrowserDictionary(addresses);
    if (!person)
        return;
    entry.setPostalAddresses(
        postalelements::elementsFor(person->multiValueForProperty(kABAddressProperty), {}));
}

void showSheet(const QString &title, const QString &message,
               Prompt::Style style = Prompt::Style::Warning)
{
    // Only an OK button, and its callback ignores the answer: nothing waits on the sheet.
    Prompter::current().beginSheet(Prompt{title, message, {QStringLiteral("OK")}, style},
                                   QApplication::activeWindow(), [](int) {});
}

// The contact insert's callbacks: either lowers the single-request flag, also after an insert
// that nobody waits for.
void insertContact(GoogleContactTool &tool, const GDataEntryContact &entry, const QUrl &feedURL,
                   const PersonPtr &record, const std::function<void()> &taken)
{
    // The callbacks run after this call returns, so they hold the tool's address and copies of the
    // record and of taken.
    GoogleContactTool *engine = &tool;
    tool.contactService()->fetchContactEntryByInsertingEntry(
        entry, feedURL, &tool,
        [engine, record, taken](const GDataServiceTicketPtr &, const GDataEntryPtr &made) {
            engine->singleInsertWait().clear();
            // The new contact's links are written into the record, and the book saved, only with
            // both a record and an entry from Google; addContact passes no record.
            if (record && made) {
                batchwriteback::writeContactLinks(record, *made, true);
                AddressBookTool::abSave();
            }
            // Every successful answer fetches the whole contact list again, with or without an
            // entry made.
            engine->fetchAllContactsWithUIRefresh(true);
            // taken runs only when Google answered with an entry, after the refetch has been
            // started.
            if (made && taken)
                taken();
        },
        [engine](const GDataServiceTicketPtr &, const GDataError &error) {
            engine->singleInsertWait().clear();
            showSheet(QStringLiteral("Add failed"),
                      QStringLiteral("Item add failed: %1  %2")
                          .arg(error.description, tlog::describe(error.userInfo)));
        });
}

} // namespace

GDataEntryContactPtr contactFromBrowserPanel(const GoogleContactTool &tool,
                                             const QVariantMap &panel, const QStringList &groups)
{
    GDataEntryContactPtr entry = GDataEntryContact::contactEntryWithTitle(titleOf(panel));
    entry->setContentWithString(text(panel, QStringLiteral("notes")));
    const QString org = text(panel, QStringLiteral("org"));
    const QString job = text(panel, QStringLiteral("job"));
    // An organization is added only when the panel gives a company or a job, and is marked work
    // and primary.
    if (!org.isEmpty() || !job.isEmpty()) {
        GDataOrganization organization;
        if (!org.isEmpty())
            organization.orgName = org;
        if (!job.isEmpty())
            organization.orgTitle = job;
        organization.rel = QString::fromLatin1(kGDataContactWork);
        organization.primary = true;
        entry->addOrganization(organization);
    }
    // My Contacts goes first when the lists know it, and the loop below skips it so that it is not
    // added twice.
    const QString myContacts = grouplookups::myContactsID(tool.lists());
    if (!myContacts.isEmpty())
        entry->addGroupMembershipInfo(
            GDataGroupMembershipInfo::groupMembershipInfoWithHref(myContacts));
    // "All" is the browser's group of every contact, never a Google group.
    for (const QString &group : groups)
        if (!group.isEmpty() && group != kAllGroups && group != myContacts)
            entry->addGroupMembershipInfo(
                GDataGroupMembershipInfo::groupMembershipInfoWithHref(group));
    entry->addExtendedProperty(
        tolvane::googleExtendedPropertiesForBrowserDictionary(*entry, panel));
    addEmails(*entry, panel);
    addPhones(*entry, panel);
    addIMs(*entry, panel);
    addAddresses(*entry, panel);
    return entry;
}

void newContactFromBrowserPanel(GoogleContactTool &tool, const QVariantMap &panel,
                                const QStringList &groups, const PersonPtr &record,
                                const std::function<void()> &taken)
{
    const GDataFeedPtr feed = tool.contactFeed();
    // Without a contact feed or its post link nothing is sent, so taken never runs and no wait is
    // armed.
    const std::optional<GDataLink> post = feed ? feed->postLink() : std::nullopt;
    if (!post)
        return;
    const GDataEntryContactPtr entry = contactFromBrowserPanel(tool, panel, groups);
    // The wait is armed before the insert goes out and singleInsertTread is called once it has
    // gone; either callback clears the wait.
    tool.armSingleInsertTreadInterval(kInsertWaitSeconds);
    insertContact(tool, *entry, QUrl(post->href), record, taken);
    tool.singleInsertTread();
}

void newContactFromPanel(GoogleContactTool &tool, const QVariantMap &panel, const QString &recordID,
                         const std::function<void()> &taken)
{
    UserDefaults &defaults = UserDefaults::standard();
    const GoogleContactLists &lists = tool.lists();
    QStringList groups;
    // The family, friends and coworkers system groups join the new contact only when their
    // preference is on.
    if (defaults.boolForKey(newcontactkeys::family))
        groups << grouplookups::familySysGroupID(lists);
    if (defaults.boolForKey(newcontactkeys::friends))
        groups << grouplookups::friendsSysGroupID(lists);
    if (defaults.boolForKey(newcontactkeys::coworkers))
        groups << grouplookups::coworkersSysGroupID(lists);
    const QString googleGroup = panel.value(newcontactkeys::googleGroup).toString();
    if (googleGroup != newcontactkeys::noGroup)
        groups << grouplookups::idOfGroupWithName(lists, googleGroup);
    // Any empty identifier from the lookups is dropped before the groups reach the entry.
    groups.removeAll(QString());
    // An empty recordID gives no record, so the contact Google makes is linked to none.
    const PersonPtr record =
        recordID.isEmpty() ? PersonPtr() : AddressBook::shared()->personForUniqueId(recordID);
    newContactFromBrowserPanel(tool, panel, groups, record, taken);
}

void newGroupWithName(GoogleContactTool &tool, const QString &name)
{
    // An empty name sends nothing and arms no wait.
    if (name.isEmpty())
        return;
    const GDataFeedPtr feed = tool.groupFeed();
    const std::optional<GDataLink> post = feed ? feed->postLink() : std::nullopt;
    if (!post)
        return;
    const GDataEntryContactGroupPtr entry =
        GDataEntryContactGroup::contactGroupEntryWithTitle(name);
    tool.armSingleInsertTreadInterval(kInsertWaitSeconds);
    GoogleContactTool *engine = &tool;
    tool.contactService()->fetchContactEntryByInsertingEntry(
        *entry, QUrl(post->href), &tool,
        [engine](const GDataServiceTicketPtr &, const GDataEntryPtr &) {
            // Success only clears the wait: unlike a contact insert, no refetch follows.
            engine->singleInsertWait().clear();
        },
        [engine](const GDataServiceTicketPtr &, const GDataError &error) {
            // A failure is shown only while showGoogleAlerts is on; the wait is cleared either
            // way.
            if (UserDefaults::standard().boolForKey(batchkeys::showGoogleAlerts))
                Prompter::current().beginSheet(
                    Prompt{QStringLiteral("Add failed"),
                           QStringLiteral("Group add failed: %1\nUser info:%2")
                               .arg(error.description, tlog::describe(error.userInfo)),
                           {QStringLiteral("OK")}},
                    QApplication::activeWindow(), [](int) {});
            engine->singleInsertWait().clear();
        });
    tool.singleInsertTread();
}

void newGroupForABGroup(GoogleContactTool &tool, const GroupPtr &group)
{
    // A null group sends nothing; the name comes from the group's name property.
    if (group)
        newGroupWithName(tool, group->valueForProperty(kABGroupNameProperty).toString());
}

void addContact(GoogleContactTool &tool)
{
    const GDataFeedPtr feed = tool.contactFeed();
    const std::optional<GDataLink> post = feed ? feed->postLink() : std::nullopt;
    if (!post)
        return;
    // A contact of fixed title and e-mail, sent with no record and no taken, so success only
    // clears the wait and refetches; no wait is armed here before sending.
    const GDataEntryContactPtr entry =
        GDataEntryContact::contactEntryWithTitle(QStringLiteral("Title"));
    entry->setEmailAddresses(
        {{QStringLiteral("Email"), QString::fromLatin1(kGDataContactOther), std::nullopt, true}});
    insertContact(tool, *entry, QUrl(post->href), {}, {});
}

void deleteEntry(GoogleContactTool &tool, const GDataEntryBase &entry)
{
    GoogleContactTool *engine = &tool;
    // Success shows an informational sheet and refetches the contact list; a failure only shows a
    // warning sheet, with no refetch.
    tool.contactService()->deleteEntry(
        entry, &tool,
        [engine](const GDataServiceTicketPtr &, const GDataEntryPtr &) {
            showSheet(QStringLiteral("Deleted"), QStringLiteral("Entry deleted"),
                      Prompt::Style::Informational);
            engine->fetchAllContactsWithUIRefresh(true);
        },
        [](const GDataServiceTicketPtr &, const GDataError &error) {
            showSheet(QStringLiteral("Delete failed"),
                      QStringLiteral("Entry delete failed: %1\nUser info:%2")
                          .arg(error.description, tlog::describe(error.userInfo)));
        });
}

} // namespace singleentryedits
