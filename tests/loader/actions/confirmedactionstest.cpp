/*
 * Exercises the data loader window's confirmed actions end to end: removals from the book,
 * downloads from Google, deletions on Google and the upload commands. SetUp fills the shared
 * address book and the test server, then opens the loader. book() and googleSide() snapshot each
 * side so a case can compare before and after. A scripted prompter answers sheets from answers
 * queued before the action starts; run and answerSheets queue answers, start an action and spin
 * the event loop until the sheets stop. whileShown hooks let a case change Google (another client)
 * or the book (abtool in a child process) while a given sheet is up.
 */
#include "tests/loader/window/dataloadertest.h"
#include "tests/support/google/anotherclient.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordlookup.h"
#include "app/confirm/passcounts.h"
#include "foundation/propertylist.h"
#include "foundation/zeltorfiletool.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/upload/deletecommandtexts.h"
#include "loader/loadertexts.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/searchelement.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/scripting/quitsignals.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using Action = std::function<void(DataMoverWindowController &)>;

// Creates and adds a person without saving; SetUp saves the book once every record is in. An empty
// email leaves the email property unset.
PersonPtr addPerson(const QString &first, const QString &last, const QString &email = {})
{
    const PersonPtr person = Person::create();
    // Names set here are what book() lists as "P:first last".
    person->setValueForProperty(first, kABFirstNameProperty);
    person->setValueForProperty(last, kABLastNameProperty);
    if (!email.isEmpty()) {
        MutableMultiValue values(PropertyType::MultiString);
        // A single address under the work label, so Google contacts can be matched by email.
        values.addValue(email, kABWorkLabel);
        person->setValueForProperty(QVariant::fromValue(MultiValue(values)), kABEmailProperty);
    }
    AddressBook::shared()->addRecord(person);
    return person;
}

// The group is added to the book before its members are added. An empty member list gives an empty
// group.
GroupPtr addGroup(const QString &name, const QList<PersonPtr> &members)
{
    const GroupPtr group = Group::create();
    group->setValueForProperty(name, kABGroupNameProperty);
    AddressBook::shared()->addRecord(group);
    for (const PersonPtr &person : members)
        group->addMember(person);
    return group;
}

// The book at hand: Me, four people, a company, three plain groups (one named like a key word,
// one like the Google group) and a smart group. On Google a group "Team" with Ann and two
// address-only contacts (Dan's, who is in the book, and Fay's, who is not), Cara in no group, and
// a group "Crew" whose one member, Eve, is not in the book.
class ConfirmedActionsTest : public DataLoaderTest
{
protected:
    // The base SetUp runs first, then the book, then the server, and only then the loader, which
    // reads both. The book is saved before the loader opens.
    void SetUp() override
    {
        DataLoaderTest::SetUp();
        ann = addPerson("Ann", "Lee", "ann@example.org");
        ben = addPerson("Ben", "Work");
        cara = addPerson("Cara", "Solo", "cara@example.org");
        // No last name, so book() lists this person as "P:Dan" after trimming.
        addPerson("Dan", "", "dan@example.org");
        const PersonPtr acme = Person::create();
        acme->setValueForProperty(QStringLiteral("Acme"), kABOrganizationProperty);
        // The company flag makes book() list this record as "C:" plus its organization.
        acme->setValueForProperty(kABShowAsCompany, kABPersonFlags);
        AddressBook::shared()->addRecord(acme);
        addGroup("Work people", {ann, ben});
        // A group named "people", like the key word of the removal commands.
        addGroup("people", {cara});
        // Empty, but named like the Google group "Team", so it counts as found on Google.
        addGroup("Team", {});
        // Smart group of everyone named "Lee"; only the smart-group removal may take it.
        const GroupPtr lees = Group::createSmartGroup(
            SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                       QStringLiteral("Lee"), SearchElement::Comparison::Equal));
        lees->setValueForProperty(QStringLiteral("Lees"), kABGroupNameProperty);
        AddressBook::shared()->addRecord(lees);
        ASSERT_TRUE(AddressBook::shared()->save());

        auto team = std::make_shared<GDataEntryContactGroup>();
        team->setTitle(QStringLiteral("Team"));
        // seedGroups returns the new identifiers; front() is Team's, used as the membership href
        // below.
        const QStringList groupIDs = server.seedGroups(kAccount, {team});
        auto annContact = std::make_shared<GDataEntryContact>();
        annContact->setTitle(QStringLiteral("Ann Lee"));
        annContact->setEmailAddresses({{"ann@example.org", std::nullopt, std::nullopt, true}});
        annContact->setGroupMembershipInfos(
            {GDataGroupMembershipInfo::groupMembershipInfoWithHref(groupIDs.front())});
        auto caraContact = std::make_shared<GDataEntryContact>();
        caraContact->setTitle(QStringLiteral("Cara Solo"));
        caraContact->setEmailAddresses({{"cara@example.org", std::nullopt, std::nullopt, true}});
        // No title, only an email that matches a person in the book, and a member of Team.
        auto addressOnly = std::make_shared<GDataEntryContact>();
        addressOnly->setEmailAddresses({{"dan@example.org", std::nullopt, std::nullopt, true}});
        addressOnly->setGroupMembershipInfos(
            {GDataGroupMembershipInfo::groupMembershipInfoWithHref(groupIDs.front())});
        auto crew = std::make_shared<GDataEntryContactGroup>();
        crew->setTitle(QStringLiteral("Crew"));
        // Seeded apart so its identifier can be taken on its own.
        const QString crewID = server.seedGroups(kAccount, {crew}).front();
        auto eve = std::make_shared<GDataEntryContact>();
        eve->setTitle(QStringLiteral("Eve Crew"));
        // Member of Crew only and matching no person, so only downloads can add it.
        eve->setGroupMembershipInfos({GDataGroupMembershipInfo::groupMembershipInfoWithHref(crewID)});
        // Untitled, with an email no person has; downloaded, it becomes a person with no names,
        // "P:".
        auto fay = std::make_shared<GDataEntryContact>();
        fay->setEmailAddresses({{"fay@example.org", std::nullopt, std::nullopt, true}});
        fay->setGroupMembershipInfos(
            {GDataGroupMembershipInfo::groupMembershipInfoWithHref(groupIDs.front())});
        contactIDs = server.seedContacts(kAccount, {annContact, caraContact, addressOnly, eve, fay});
        // Hook a subclass uses to start something before the loader opens.
        beforeOpen();
        ASSERT_TRUE(openLoader());
        // The loader's engine must have fetched all five contacts before any case runs.
        ASSERT_EQ(tool()->contactArray().size(), 5u);
    }

    // Every record of the book: "P:" people and "C:" companies by name, "G:" groups, sorted.
    static QStringList book()
    {
        // Names sorted at the end, so two snapshots compare equal whatever order the book lists
        // records in.
        QStringList names;
        const PersonPtr me = AddressBook::shared()->me();
        for (const PersonPtr &person : AddressBook::shared()->people()) {
            // The me record shows as "Me" whatever its names, so the removals that keep it can be
            // checked.
            if (person == me)
                names << QStringLiteral("Me");
            else if (person->valueForProperty(kABPersonFlags).toInt() & kABShowAsCompany)
                names << QStringLiteral("C:") + person->valueForProperty(kABOrganizationProperty).toString();
            else
                names << QStringLiteral("P:%1 %2").arg(person->valueForProperty(kABFirstNameProperty).toString(),
                                                       person->valueForProperty(kABLastNameProperty).toString()).trimmed();
        }
        // Groups of every kind, plain and smart, listed as "G:" plus their name.
        for (const GroupPtr &group : AddressBook::shared()->groups())
            names << QStringLiteral("G:") + group->valueForProperty(kABGroupNameProperty).toString();
        names.sort();
        return names;
    }

    // Runs the action with its sheet answered and waits until its handler has run: for a
    // download, until the download flag is written back.
    bool run(const Action &action, int answer, bool download)
    {
        UserDefaults &ud = UserDefaults::standard();
        // Cleared so that a download's wait can tell when the handler writes the flag back.
        ud.setBool(false, googlekeys::abUpdateRemoveABGroups);
        const qsizetype before = prompter.shown().size();
        // Queued before the action so the first sheet finds its answer.
        prompter.answer(answer);
        action(*loader);
        // At least one new sheet must appear; otherwise run fails.
        if (!runUntil([&] { return prompter.shown().size() > before; }))
            return false;
        // A download that is not cancelled waits up to 60 s for the flag. A cancelled one, and
        // every other action, take the quiet-spin path below.
        if (download && answer != kAlertFirstButtonReturn)
            return runUntil([&] { return ud.boolForKey(googlekeys::abUpdateRemoveABGroups); }, 60000);
        // A sheet answered leads to the next (the counts, a second question), each answered on
        // the event loop: the handler has run once no further sheet came for a while.
        QElapsedTimer spin;
        // Each new sheet restarts the 100 ms timer, so the loop ends only after 100 ms with no new
        // sheet.
        spin.start();
        qsizetype seen = prompter.shown().size();
        while (spin.elapsed() < 100) {
            QCoreApplication::processEvents();
            if (prompter.shown().size() != seen) {
                seen = prompter.shown().size();
                spin.restart();
            }
        }
        return true;
    }

    // Sheets are indexed by the position they were shown in, so callers first record the count
    // before an action.
    Prompt sheetAt(qsizetype index) const { return prompter.shown().at(index).prompt; }
    // Does nothing by default; ConfirmedAgentTest overrides it.
    virtual void beforeOpen() {}

    // Persons the cases refer to, set in SetUp.
    PersonPtr ann, ben, cara;
    QStringList contactIDs; // Ann, Cara, Dan's address, Eve, Fay's address
};

// One removal from the book, with the title its first sheet must show.
struct DeletionCase
{
    const char *name;
    Action action;
    QString title;
    // book() entries that must go; those starting "G:" are counted as groups in the counts sheet.
    QStringList removed;
};

// Lets gtest print a case by name instead of dumping its fields.
void PrintTo(const DeletionCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfirmedDeletionTest : public ConfirmedActionsTest,
                              public testing::WithParamInterface<DeletionCase>
{};

TEST_P(ConfirmedDeletionTest, RemovesItsRecordsAndCancelRemovesNothing)
{
    const DeletionCase &c = GetParam();
    const QStringList all = book();
    const qsizetype shown = prompter.shown().size();
    // Answered with the first button, Cancel; the book must not change.
    ASSERT_TRUE(run(c.action, kAlertFirstButtonReturn, false));
    EXPECT_EQ(sheetAt(shown).message, c.title);
    EXPECT_EQ(sheetAt(shown).buttons.front(), "Cancel");
    EXPECT_EQ(book(), all);
    // The counts, and the second question where most of the book goes.
    prompter.answer(kAlertSecondButtonReturn);
    prompter.answer(kAlertSecondButtonReturn);
    ASSERT_TRUE(run(c.action, kAlertSecondButtonReturn, false));
    // Groups among the removed entries, for the counts sheet's group field.
    const qsizetype groups =
        std::count_if(c.removed.begin(), c.removed.end(),
                      [](const QString &gone) { return gone.startsWith("G:"); });
    // The cancelled sheet is at shown and the confirmed run's first sheet at shown+1, so the
    // counts sheet is at shown+2.
    ASSERT_GT(prompter.shown().size(), shown + 2);
    EXPECT_EQ(sheetAt(shown + 2).message, loadertexts::changesTitle);
    // Removed entries that are not groups fill the first field and groups the third.
    EXPECT_TRUE(sheetAt(shown + 2).informativeText.endsWith(
        passcounts::sideLine(loadertexts::addressBookSide,
                             {int(c.removed.size() - groups), 0, int(groups), 0, 0})))
        << sheetAt(shown + 2).informativeText.toStdString();
    QStringList expected = all;
    for (const QString &gone : c.removed)
        expected.removeOne(gone);
    EXPECT_EQ(book(), expected);
    // The removal must save the book itself.
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
}

// The me record and the company survive the removal of all people. Each Google-side removal takes
// only persons matched to contacts: Ben has none. Dan goes with Team's members because the
// address-only contact matches his email. Only "Team" counts as a group found on Google.
INSTANTIATE_TEST_SUITE_P(
    EachDeletion, ConfirmedDeletionTest,
    testing::Values(
        DeletionCase{"AllSmartGroups", [](auto &l) { l.removeABAllSmartGroups(); },
                     "Delete ALL of the Address Book's Smart Groups?", {"G:Lees"}},
        DeletionCase{"AllPlainGroups", [](auto &l) { l.removeABAllManualGroups(); },
                     "Delete ALL of the Address Book's non-Smart Groups",
                     {"G:Work people", "G:people", "G:Team"}},
        DeletionCase{"AGroupNamedLikeAKeyWord", [](auto &l) { l.removeABGroup("people"); },
                     "Delete the Address Book Group: people", {"G:people"}},
        DeletionCase{"AGroupByTheGoogleMenu",
                     [](auto &l) { l.removeABGoogleGroup("Work people"); },
                     "Delete the Address Book Group: Work people", {"G:Work people"}},
        DeletionCase{"TheMembersOfWorkPeople",
                     [](auto &l) { l.removeABGroupMembers("Work people"); },
                     "Delete all members of the Address Book Group: Work people",
                     {"P:Ann Lee", "P:Ben Work"}},
        DeletionCase{"AllCompanies", [](auto &l) { l.removeABAllCompanies(); },
                     "Delete ALL Address Book Companies", {"C:Acme"}},
        DeletionCase{"AllPeopleMeKept", [](auto &l) { l.removeABAllPeople(); },
                     "Delete ALL Address Book Contacts",
                     {"P:Ann Lee", "P:Ben Work", "P:Cara Solo", "P:Dan"}},
        DeletionCase{"TheMembersOfAGoogleGroup",
                     [](auto &l) { l.removeABGoogleGroupMembers("Team"); },
                     "Delete from Address Book all members of the Google Group: Team",
                     {"P:Ann Lee", "P:Dan"}},
        DeletionCase{"EveryGoogleContactsPerson", [](auto &l) { l.removeABAllGoogleContacts(); },
                     "Delete from Address Book ALL Google Contacts",
                     {"P:Ann Lee", "P:Cara Solo", "P:Dan"}},
        DeletionCase{"ThePersonsOfAddressOnlyContacts",
                     [](auto &l) { l.removeABGoogleOnlyEmailContacts(); },
                     "Delete from Address Book ALL Email-Address-Only Google Contacts?", {"P:Dan"}},
        DeletionCase{"ThePersonsOfNoGroupContacts",
                     [](auto &l) { l.removeABGoogleNoGroupContacts(); },
                     "Delete from Address Book ALL Google Contacts who are not a member of any "
                     "Google Group",
                     {"P:Cara Solo"}},
        DeletionCase{"AllGroupsFoundOnGoogle", [](auto &l) { l.removeABAllGoogleGroups(); },
                     "Delete ALL the Address Book Groups which are found on Google?", {"G:Team"}}),
    [](const testing::TestParamInfo<DeletionCase> &info) { return std::string(info.param.name); });

// One download and the button that answers its first sheet.
struct DownloadCase
{
    const char *name;
    Action action;
    int answer;
    QString title;
    // book() entries the download must add, merged with the snapshot and sorted before comparing.
    QStringList added;
};

void PrintTo(const DownloadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfirmedDownloadTest : public ConfirmedActionsTest,
                              public testing::WithParamInterface<DownloadCase>
{};

TEST_P(ConfirmedDownloadTest, AddsWhatItDownloadsAndWritesTheFlagBack)
{
    const DownloadCase &c = GetParam();
    const QStringList all = book();
    const qsizetype shown = prompter.shown().size();
    // Cancel first: nothing is added and the flag stays unset, since run does not wait for it on
    // Cancel.
    ASSERT_TRUE(run(c.action, kAlertFirstButtonReturn, true));
    EXPECT_EQ(book(), all);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(googlekeys::abUpdateRemoveABGroups));
    // Now with the case's answer; run waits until the flag is written back.
    ASSERT_TRUE(run(c.action, c.answer, true));
    EXPECT_EQ(sheetAt(shown).message, c.title);
    // The expected list is sorted again because book() returns sorted names.
    QStringList expected = all + c.added;
    expected.sort();
    EXPECT_EQ(book(), expected);
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
}

// On the group's sheet the second button creates only the group and the third also downloads its
// members. "P:" is the untitled address-only contact that matches no person. The all-contacts
// download adds only Eve and that one, since the other three contacts already have persons.
INSTANTIATE_TEST_SUITE_P(
    EachDownload, ConfirmedDownloadTest,
    testing::Values(
        DownloadCase{"JustCreateTheGroup", [](auto &l) { l.downloadFromGoogleGoogleGroup("Crew"); },
                     kAlertSecondButtonReturn, "Create an Address Book Group named: Crew?",
                     {"G:Crew"}},
        DownloadCase{"CreateTheGroupAndItsMembers",
                     [](auto &l) { l.downloadFromGoogleGoogleGroup("Crew"); },
                     kAlertThirdButtonReturn, "Create an Address Book Group named: Crew?",
                     {"G:Crew", "P:Eve Crew"}},
        DownloadCase{"OnlyTheMembers",
                     [](auto &l) { l.downloadFromGoogleGoogleGroupMembers("Crew"); },
                     kAlertSecondButtonReturn, "Download all members of the Google Group: Crew?",
                     {"P:Eve Crew"}},
        DownloadCase{"TheGroupAndTheMembers",
                     [](auto &l) { l.downloadFromGoogleGoogleGroupMembers("Crew"); },
                     kAlertThirdButtonReturn, "Download all members of the Google Group: Crew?",
                     {"G:Crew", "P:Eve Crew"}},
        // Only the groups the user made: none for Google's system groups.
        DownloadCase{"AllGroups", [](auto &l) { l.downloadFromGoogleAllGroups(); },
                     kAlertSecondButtonReturn,
                     "Create an Address Book Group for every Google Group?", {"G:Crew"}},
        DownloadCase{"AllContacts", [](auto &l) { l.downloadFromGoogleAllGoogleContacts(); },
                     kAlertSecondButtonReturn, "Download all 5 Google Contacts into Address Book?",
                     {"P:Eve Crew", "P:"}},
        DownloadCase{"AddressOnlyContactsNotInTheBook",
                     [](auto &l) { l.downloadFromGoogleOnlyEmailContacts(); },
                     kAlertSecondButtonReturn,
                     "Download any Google Contact who has only an email address (typically these "
                     "were created by GMail)?",
                     {"P:"}},
        DownloadCase{"NoGroupContacts", [](auto &l) { l.downloadFromGoogleNoGroupContacts(); },
                     kAlertSecondButtonReturn,
                     "Download any Google Contact who IS NOT a member of ANY Google Group?", {}},
        DownloadCase{"People", [](auto &l) { l.downloadFromGooglePeople(); },
                     kAlertSecondButtonReturn,
                     "Download the current Google information for any  \"Person\" record in  "
                     "Address Book?",
                     {}},
        DownloadCase{"Companies", [](auto &l) { l.downloadFromGoogleCompanies(); },
                     kAlertSecondButtonReturn,
                     "Download the current Google information for any \"Company\" record in  "
                     "Address Book?",
                     {}},
        DownloadCase{"ABGroupMembers",
                     [](auto &l) { l.downloadFromGoogleABGroupMembers("Work people"); },
                     kAlertSecondButtonReturn,
                     "Download the current Google information for all Google Contac members of "
                     "the Address Book Group: Work people?",
                     {}}),
    [](const testing::TestParamInfo<DownloadCase> &info) { return std::string(info.param.name); });

// The deletions by Google group reach the groups the user made there, as the menus offer them:
// a book group paired with a system group, and the persons of a system group's members, stay.
TEST_F(ConfirmedActionsTest, DeletionsByGoogleGroupLeaveSystemGroupsAlone)
{
    // The engine's group list includes system groups; "Friends" is found by its title.
    GDataEntryContactGroupPtr friends;
    for (const GDataEntryContactGroupPtr &group : tool()->groupArray()) {
        if (group->title() == QStringLiteral("System Group: Friends"))
            friends = group;
    }
    ASSERT_TRUE(friends);
    // A book group paired with the system group, so only Cara's person could be reached through
    // it.
    const GroupPtr paired = addGroup("Friends", {cara});
    AddressBookTool::setGoogleID(friends->identifier(), paired);
    ASSERT_TRUE(AddressBook::shared()->save());
    // Cara is in Friends on Google, as the engine last read it.
    for (const GDataEntryContactPtr &contact : tool()->contactArray()) {
        // Only the engine's copy is changed, which is what the removal reads.
        if (contact->title() == QStringLiteral("Cara Solo"))
            contact->setGroupMembershipInfos(
                {GDataGroupMembershipInfo::groupMembershipInfoWithHref(friends->identifier())});
    }

    const QStringList all = book();
    // Confirmed, the removal by a system group still leaves the book as it was.
    ASSERT_TRUE(run([](auto &l) { l.removeABGoogleGroupMembers("System Group: Friends"); },
                    kAlertSecondButtonReturn, false));
    EXPECT_EQ(book(), all);
    // Queued for the counts of the next removal, which does delete.
    prompter.answer(kAlertSecondButtonReturn); // the counts
    // Of the paired groups only Team goes; the group paired with Friends stays.
    ASSERT_TRUE(
        run([](auto &l) { l.removeABAllGoogleGroups(); }, kAlertSecondButtonReturn, false));
    QStringList withoutTeam = all;
    withoutTeam.removeOne("G:Team");
    EXPECT_EQ(book(), withoutTeam);
}

// The options that protect a kind of record hold for the deletions too.
TEST_F(ConfirmedActionsTest, ProtectedKindsStay)
{
    UserDefaults &ud = UserDefaults::standard();
    // Smart groups and people are protected; companies are not.
    ud.setBool(true, abkeys::abUpdateNeverRemoveSmartGroups);
    ud.setBool(true, abkeys::abUpdateNeverRemovePeople);
    const QStringList all = book();
    // Each of these touches only protected records, so confirming changes nothing.
    for (const Action &protectedOnes : std::initializer_list<Action>{
             [](auto &l) { l.removeABAllSmartGroups(); }, [](auto &l) { l.removeABAllPeople(); },
             [](auto &l) { l.removeABAllGoogleContacts(); }}) {
        ASSERT_TRUE(run(protectedOnes, kAlertSecondButtonReturn, false));
        EXPECT_EQ(book(), all);
    }
    // The company removal reaches its counts, so Proceed is queued for them.
    prompter.answer(kAlertSecondButtonReturn); // the counts
    ASSERT_TRUE(run([](auto &l) { l.removeABAllCompanies(); }, kAlertSecondButtonReturn, false));
    QStringList withoutAcme = all;
    withoutAcme.removeOne("C:Acme");
    EXPECT_EQ(book(), withoutAcme);
}

// A "never remove" option that keeps records from a confirmed deletion says so: how many of those
// asked for it keeps, which option keeps which, and the pane and heading where it is set. When it
// keeps them all nothing more is asked; otherwise the rest goes after its counts.
TEST_F(ConfirmedActionsTest, AnOptionThatKeepsRecordsIsNamedWithWhereItIsSet)
{
    // Closing paragraph of every notice, after a blank line.
    const QString where = "These settings are found on the 'AddrBook' pane of the preferences, "
                          "under 'Never remove'. Untick one to let its records be deleted.";
    struct Case
    {
        const char *name;
        QStringList options;
        Action action;
        QString title;
        QStringList lines;
        QStringList removed;
    };
    // For the two "Work people" cases the group holds two people and the company once the loop
    // below has run.
    const Case cases[] = {
        {"every person kept",
         {abkeys::abUpdateNeverRemovePeople},
         [](auto &l) { l.removeABAllPeople(); },
         "Your preferences keep 4 of the 4 records asked for from being deleted.",
         {"\"People\" under 'Never remove' keeps 4 contacts."},
         {}},
        {"every plain group kept",
         {abkeys::abUpdateNeverRemoveManualGroups},
         [](auto &l) { l.removeABAllManualGroups(); },
         "Your preferences keep 3 of the 3 records asked for from being deleted.",
         {"\"Manual groups\" under 'Never remove' keeps 3 groups."},
         {}},
        {"people and a company kept",
         {abkeys::abUpdateNeverRemoveCompanies, abkeys::abUpdateNeverRemovePeople},
         [](auto &l) { l.removeABGroupMembers("Work people"); },
         "Your preferences keep 3 of the 3 records asked for from being deleted.",
         {"\"Companies\" under 'Never remove' keeps 1 contact.",
          "\"People\" under 'Never remove' keeps 2 contacts."},
         {}},
        {"the company of a group kept, its people go",
         {abkeys::abUpdateNeverRemoveCompanies},
         [](auto &l) { l.removeABGroupMembers("Work people"); },
         "Your preferences keep 1 of the 3 records asked for from being deleted.",
         {"\"Companies\" under 'Never remove' keeps 1 contact."},
         {"P:Ann Lee", "P:Ben Work"}},
    };
    // The company is a member of the group too. The last case deletes; the others keep all.
    for (const PersonPtr &person : AddressBook::shared()->people()) {
        // Adds the company to "Work people" and saves, so a group removal also reaches a protected
        // company.
        if (person->valueForProperty(kABOrganizationProperty).toString() == "Acme")
            AddressBookTool::groupByName("Work people")->addMember(person);
    }
    ASSERT_TRUE(AddressBook::shared()->save());
    const QStringList all = book();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults &ud = UserDefaults::standard();
        // Options are set for this case only and cleared at its end, so they do not leak into the
        // next case.
        for (const QString &option : c.options)
            ud.setBool(true, option);
        const qsizetype shown = prompter.shown().size();
        // The deletion, then OK, then the counts where any records are left to delete.
        prompter.answer(kAlertSecondButtonReturn);
        if (!c.removed.isEmpty())
            prompter.answer(kAlertFirstButtonReturn);
        ASSERT_TRUE(run(c.action,
                        c.removed.isEmpty() ? kAlertFirstButtonReturn : kAlertSecondButtonReturn,
                        false));
        ASSERT_GT(prompter.shown().size(), shown + 1);
        const Prompt kept = sheetAt(shown + 1);
        EXPECT_EQ(kept.message, c.title);
        // The lines are joined with carriage returns, then a blank line and the closing text.
        EXPECT_EQ(kept.informativeText, c.lines.join("\r") + "\r\r" + where);
        EXPECT_EQ(kept.buttons, QStringList{"OK"});
        // Two sheets when every record is kept (question and notice), three when the counts
        // follow.
        EXPECT_EQ(prompter.shown().size(), shown + (c.removed.isEmpty() ? 2 : 3));
        QStringList expected = all;
        for (const QString &gone : c.removed)
            expected.removeOne(gone);
        EXPECT_EQ(book(), expected);
        for (const QString &option : c.options)
            ud.setBool(false, option);
    }
}

TEST_F(ConfirmedActionsTest, AnEmptySetShowsItsSheetAndStillWritesTheFlagBack)
{
    struct Case
    {
        Action action;
        QString sheet;
    };
    // Each name matches nothing, so each action shows one OK sheet and changes nothing.
    const Case cases[] = {
        {[](auto &l) { l.downloadFromGoogleABGroupMembers("Nobody"); },
         "No Google Contacts are members of Address Book Group \"Nobody\"!"},
        {[](auto &l) { l.downloadFromGoogleGoogleGroupMembers("Nobody"); },
         "There are no members of the Google Group \"Nobody\"!"},
        {[](auto &l) { l.downloadFromGoogleGoogleGroup("Nobody"); }, "There is no Google Group \"Nobody\"!"},
    };
    const QStringList all = book();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet.toStdString());
        // Run as a download, so it returns only once the flag is written back, which this test
        // requires even for an empty set.
        ASSERT_TRUE(run(c.action, kAlertSecondButtonReturn, true));
        EXPECT_EQ(prompter.shown().back().prompt.message, c.sheet);
        EXPECT_EQ(prompter.shown().back().prompt.buttons, QStringList{"OK"});
        EXPECT_EQ(book(), all);
    }
}

// The download reads Google again first: a contact made since the window's last fetch is found,
// and its person keeps the link.
TEST_F(ConfirmedActionsTest, AContactMadeJustBeforeADownloadKeepsItsPersonsLink)
{
    // The person is in the book and linked to a contact only the server has; the engine still
    // holds five.
    const PersonPtr gil = addPerson("Gil", "New");
    auto contact = std::make_shared<GDataEntryContact>();
    contact->setTitle(QStringLiteral("Gil New"));
    // Content on Google that the download writes into the person's note.
    contact->setContentWithString(QStringLiteral("from Google"));
    const QString id = server.seedContacts(kAccount, {contact}).front();
    AddressBookTool::setGoogleID(id, gil);
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_EQ(tool()->contactArray().size(), 5u);
    ASSERT_TRUE(run([](auto &l) { l.downloadFromGooglePeople(); }, kAlertSecondButtonReturn, true));
    // The download fetched again, so it found the new contact and kept the link instead of making
    // another person.
    EXPECT_EQ(gil->valueForProperty(AddressBookTool::contactIDPropertyName()).toString(), id);
    EXPECT_EQ(gil->valueForProperty(kABNoteProperty).toString(), "from Google");
}

// A contact with neither title nor address (a phone only) cannot be told apart from one already
// downloaded: it is left out, so repeated downloads do not pile up persons.
TEST_F(ConfirmedActionsTest, TheAddressOnlyDownloadTwiceMakesEachPersonOnce)
{
    // No title and no email, only a phone number.
    auto phoneOnly = std::make_shared<GDataEntryContact>();
    phoneOnly->setPhoneNumbers({{"555-0199", std::nullopt, std::nullopt, true}});
    server.seedContacts(kAccount, {phoneOnly});
    // Only the untitled address-only contact adds a person, "P:"; the phone-only one never does.
    QStringList expected = book() << "P:";
    expected.sort();
    // A second run must not add another person.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(run([](auto &l) { l.downloadFromGoogleOnlyEmailContacts(); },
                        kAlertSecondButtonReturn, true));
        EXPECT_EQ(book(), expected) << "run " << i + 1;
    }
}

TEST_F(ConfirmedActionsTest, AFailedFetchStopsTheDownloadBeforeAnythingChanges)
{
    const QStringList all = book();
    // GET requests to the contacts feed now answer with status 500, so the fetch before the
    // download fails.
    server.injectFault("/m8/feeds/contacts/", 500, 20, 0, false, "GET");
    ASSERT_TRUE(run([](auto &l) { l.downloadFromGoogleAllGoogleContacts(); },
                    kAlertSecondButtonReturn, true));
    server.clearFaults();
    // The notice must appear exactly once, and the book must be unchanged.
    EXPECT_TRUE(promptMessages().filter("Google could not be read again, so nothing was downloaded").size() == 1)
        << promptMessages().join(" | ").toStdString();
    EXPECT_EQ(book(), all);
}

// The engine's commands get the sender's title where they take a name, and show their own sheet.
TEST_F(ConfirmedActionsTest, TheGoogleSideActionsReachTheirEngineCommands)
{
    struct Case
    {
        const char *name;
        Action viaLoader;
        std::function<void(GoogleContactTool &)> direct;
    };
    // Each row pairs the loader's command with the engine method it should reach, named by the
    // same group where it takes one.
    const Case cases[] = {
        {"uploadFromABABGroup", [](auto &l) { l.uploadFromABABGroup("Work people"); },
         [](auto &t) { t.uploadFromABABGroup("Work people"); }},
        {"uploadFromABAllManualGroups", [](auto &l) { l.uploadFromABAllManualGroups(); },
         [](auto &t) { t.uploadFromABAllManualGroups(); }},
        {"uploadFromABAllSmartGroups", [](auto &l) { l.uploadFromABAllSmartGroups(); },
         [](auto &t) { t.uploadFromABAllSmartGroups(); }},
        {"uploadFromABGoogleGroupMembers", [](auto &l) { l.uploadFromABGoogleGroupMembers("Team"); },
         [](auto &t) { t.uploadFromABGoogleGroupMembers("Team"); }},
        {"uploadFromABAllGoogleContacts", [](auto &l) { l.uploadFromABAllGoogleContacts(); },
         [](auto &t) { t.uploadFromABAllGoogleContacts(); }},
        {"uploadFromABABGroupMembers", [](auto &l) { l.uploadFromABABGroupMembers("Work people"); },
         [](auto &t) { t.uploadFromABABGroupMembers("Work people"); }},
        {"uploadFromABAllCompanies", [](auto &l) { l.uploadFromABAllCompanies(); },
         [](auto &t) { t.uploadFromABAllCompanies(); }},
        {"uploadFromABAllPeople", [](auto &l) { l.uploadFromABAllPeople(); },
         [](auto &t) { t.uploadFromABAllPeople(); }},
        {"removeGoogleAllGoogleGroups", [](auto &l) { l.removeGoogleAllGoogleGroups(); },
         [](auto &t) { t.deleteAllGoogleGroups(); }},
        {"removeGoogleAllGoogleContacts", [](auto &l) { l.removeGoogleAllGoogleContacts(); },
         [](auto &t) { t.deleteAllGoogleContacts(); }},
        {"removeGoogleGoogleOnlyEmailContacts", [](auto &l) { l.removeGoogleGoogleOnlyEmailContacts(); },
         [](auto &t) { t.deleteAllGoogleEmailOnlyContacts(); }},
        {"removeGoogleGoogleGroupMembers", [](auto &l) { l.removeGoogleGoogleGroupMembers("Team"); },
         [](auto &t) { t.deleteGoogleMembersOfGroupWithName("Team"); }},
        {"removeGoogleGoogleNoGroupContacts", [](auto &l) { l.removeGoogleGoogleNoGroupContacts(); },
         [](auto &t) { t.deleteAllGoogleNoGroupContacts(); }},
        {"removeGoogleABGroupMembers", [](auto &l) { l.removeGoogleABGroupMembers("Work people"); },
         [](auto &t) { t.deleteGoogleMembersOfABGroupWithName("Work people"); }},
        {"removeGoogleAllPeople", [](auto &l) { l.removeGoogleAllPeople(); },
         [](auto &t) { t.deleteAllABPeople(); }},
        {"removeGoogleAllCompanies", [](auto &l) { l.removeGoogleAllCompanies(); },
         [](auto &t) { t.deleteAllABCompanies(); }},
    };
    // Returns the first sheet the call shows, or nullopt when none appears within 5 s. The short
    // spin lets the sheet's answer be handled before the next call.
    const auto sheetOf = [this](const std::function<void()> &call) -> std::optional<Prompt> {
        const qsizetype before = prompter.shown().size();
        call();
        if (!runUntil([&] { return prompter.shown().size() > before; }, 5000))
            return std::nullopt;
        // Each sheet is answered Cancel, its first button.
        QElapsedTimer spin;
        spin.start();
        while (spin.elapsed() < 50)
            QCoreApplication::processEvents();
        return prompter.shown().at(before).prompt;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same command through the loader and directly must show equal sheets.
        const std::optional<Prompt> viaLoader = sheetOf([&] { c.viaLoader(*loader); });
        const std::optional<Prompt> direct = sheetOf([&] { c.direct(*tool()); });
        ASSERT_TRUE(viaLoader);
        EXPECT_EQ(viaLoader, direct);
    }
    // Every sheet was cancelled, so all five contacts are still on the server.
    EXPECT_EQ(liveEntries(GDataEntryBase::Kind::Contact).size(), 5u);
    // The one without a sheet of its own: the group of that title goes, once its count is
    // confirmed.
    prompter.answer(kAlertSecondButtonReturn);
    loader->removeGoogleGoogleGroup("Crew");
    // Done once no live group on the server is titled "Crew".
    EXPECT_TRUE(runUntil([&] {
        for (const GDataEntryPtr &group : liveEntries(GDataEntryBase::Kind::ContactGroup)) {
            if (group->title() == QStringLiteral("Crew"))
                return false;
        }
        return true;
    }));
}

// What the server holds: the identifiers of its live contacts and the titles of its groups.
struct GoogleSide
{
    // Sorted identifiers of live contacts.
    QStringList contacts;
    // Sorted titles of live groups; an untitled group counts as an empty title.
    QStringList groups;
    // Compares both lists, so a test can wait for an exact expected side.
    bool operator==(const GoogleSide &) const = default;
};

// Prints both lists in failure messages.
void PrintTo(const GoogleSide &side, std::ostream *os)
{
    *os << "contacts: " << side.contacts.join(' ').toStdString()
        << "; groups: " << side.groups.join(", ").toStdString();
}

class GoogleDeletionTest : public ConfirmedActionsTest
{
protected:
    // Deleted entries are left out because only live entries are read.
    GoogleSide googleSide()
    {
        GoogleSide side;
        for (const GDataEntryPtr &contact : liveEntries(GDataEntryBase::Kind::Contact))
            side.contacts << contact->identifier();
        for (const GDataEntryPtr &group : liveEntries(GDataEntryBase::Kind::ContactGroup))
            side.groups << group->title().value_or(QString());
        side.contacts.sort();
        side.groups.sort();
        return side;
    }

    // Answers the sheets in turn, the first of them the engine's own, and waits until the last
    // answered one has been followed by none for a while. False when fewer sheets came.
    bool answerSheets(const std::function<void()> &action, const QList<int> &answers)
    {
        const qsizetype before = prompter.shown().size();
        // All answers are queued before the action, in the order the sheets come.
        for (const int answer : answers)
            prompter.answer(answer);
        action();
        // Fails unless at least as many new sheets as answers appear within 60 s. After that the
        // spin lasts a fixed 200 ms.
        if (!runUntil([&] { return prompter.shown().size() >= before + answers.size(); }, 60000))
            return false;
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 200)
            QCoreApplication::processEvents();
        return true;
    }

    // Google's side line of the counts sheet, contacts in the first field and groups in the third.
    QString googleCountsLine(int contacts, int groups) const
    {
        return passcounts::sideLine(loadertexts::googleSide, {contacts, 0, groups, 0, 0});
    }
};

struct GoogleDeletionCase
{
    const char *name;
    Action action;
    // Contacts the counts sheet must name.
    int contactsDeleted;
    int groupsDeleted;
    // The engine asks its own question first; a group's delete has none.
    bool engineAsks = true;
};

void PrintTo(const GoogleDeletionCase &c, std::ostream *os)
{
    *os << c.name;
}

class EachGoogleDeletionTest : public GoogleDeletionTest,
                               public testing::WithParamInterface<GoogleDeletionCase>
{
};

// After the engine's own question, the counts of what goes; stopping there sends nothing.
TEST_P(EachGoogleDeletionTest, ShowsItsCountsAndStoppingDeletesNothing)
{
    const GoogleDeletionCase &c = GetParam();
    // Links Ann's person to her contact, so the commands that start from the book have a linked
    // person.
    AddressBookTool::setGoogleID(contactIDs.front(), ann);
    ASSERT_TRUE(AddressBook::shared()->save());
    const GoogleSide before = googleSide();
    // When the engine asks first, the counts sheet comes one place later.
    const qsizetype counts = prompter.shown().size() + (c.engineAsks ? 1 : 0);
    // Stop on the counts; when the engine asks, Delete is put in front for its question.
    QList<int> answers{kAlertFirstButtonReturn};
    if (c.engineAsks)
        answers.prepend(kAlertSecondButtonReturn);
    ASSERT_TRUE(answerSheets([&] { c.action(*loader); }, answers));
    // After Stop no further sheet may come.
    ASSERT_EQ(prompter.shown().size(), counts + 1) << prompter.messages().join(" | ").toStdString();
    EXPECT_EQ(sheetAt(counts).message, loadertexts::changesTitle);
    EXPECT_TRUE(sheetAt(counts).informativeText.startsWith(
        googleCountsLine(c.contactsDeleted, c.groupsDeleted)))
        << sheetAt(counts).informativeText.toStdString();
    EXPECT_EQ(googleSide(), before);
    // The engine's list is unchanged too.
    EXPECT_EQ(tool()->contactArray().size(), 5u);
}

// Address-only means Dan's and Fay's contacts. Team's members are Ann and those two. Only Cara is
// in no group, since Eve is in Crew. Of "Work people" only Ann is linked. The book's people reach
// Ann, Cara and Dan's contact. A group's delete asks no question of its own.
INSTANTIATE_TEST_SUITE_P(
    EachDeletion, EachGoogleDeletionTest,
    testing::Values(
        GoogleDeletionCase{"AllContacts", [](auto &l) { l.removeGoogleAllGoogleContacts(); }, 5, 0},
        GoogleDeletionCase{"AddressOnlyContacts",
                           [](auto &l) { l.removeGoogleGoogleOnlyEmailContacts(); }, 2, 0},
        GoogleDeletionCase{"TheMembersOfAGoogleGroup",
                           [](auto &l) { l.removeGoogleGoogleGroupMembers("Team"); }, 3, 0},
        GoogleDeletionCase{"NoGroupContacts",
                           [](auto &l) { l.removeGoogleGoogleNoGroupContacts(); }, 1, 0},
        GoogleDeletionCase{"TheContactsOfABookGroupsMembers",
                           [](auto &l) { l.removeGoogleABGroupMembers("Work people"); }, 1, 0},
        GoogleDeletionCase{"TheContactsOfTheBooksPeople",
                           [](auto &l) { l.removeGoogleAllPeople(); }, 3, 0},
        GoogleDeletionCase{"AGroup", [](auto &l) { l.removeGoogleGoogleGroup("Crew"); }, 0, 1,
                           false}),
    [](const testing::TestParamInfo<GoogleDeletionCase> &info) {
        return std::string(info.param.name);
    });

// Google's system groups cannot be deleted: the counts name the user's own groups, Team and Crew.
TEST_F(GoogleDeletionTest, EveryUserGroupIsCountedAndStoppingKeepsThemAll)
{
    const GoogleSide before = googleSide();
    const qsizetype shown = prompter.shown().size();
    ASSERT_TRUE(answerSheets([&] { loader->removeGoogleAllGoogleGroups(); },
                             {kAlertSecondButtonReturn, kAlertFirstButtonReturn}));
    // The engine's question and the counts; Stop ends it there.
    ASSERT_EQ(prompter.shown().size(), shown + 2);
    // System groups are left out, so the number is two.
    EXPECT_EQ(sheetAt(shown).message, "Please confirm:\nDelete all 2 GoogleContact Groups?");
    EXPECT_TRUE(sheetAt(shown + 1).informativeText.startsWith(googleCountsLine(0, 2)))
        << sheetAt(shown + 1).informativeText.toStdString();
    EXPECT_EQ(googleSide(), before);
}

// A few contacts go once their count is confirmed, with no second question.
TEST_F(GoogleDeletionTest, ProceedingDeletesWhatWasCounted)
{
    GoogleSide expected = googleSide();
    // The single no-group contact; the second answer is Proceed on the counts.
    expected.contacts.removeOne(contactIDs.at(1)); // Cara, in no group
    ASSERT_TRUE(answerSheets([&] { loader->removeGoogleGoogleNoGroupContacts(); },
                             {kAlertSecondButtonReturn, kAlertSecondButtonReturn}));
    EXPECT_TRUE(runUntil([&] { return googleSide() == expected; }, 60000))
        << googleSide().contacts.join(" ").toStdString();
    // With one contact there is no second question of the kind the delete-every-contact test gets.
    EXPECT_FALSE(prompter.messages().join("\n").contains("This update deletes"));
}

// The command chosen in the browser's menu: the browser, in front, becomes key again once the
// engine's question is answered, while the data loader behind it fetches the lists; the fetch's
// end still reaches the data loader, which counts and deletes, and gives the roles back after.
TEST_F(GoogleDeletionTest, TheWindowInFrontTakesNoEngineRolesWhileTheDeleteFetches)
{
    // Opens the browser window so it can try to take the engine's delegates in the middle of the
    // delete.
    delegate->openBrowserView();
    auto *const browser =
        qobject_cast<RecordingWindow *>(delegate->googleBrowserWindowController());
    ASSERT_NE(browser, nullptr);
    GoogleSide expected = googleSide();
    expected.contacts.removeOne(contactIDs.at(1)); // Cara, in no group
    // The fetch before the counts takes a while; the browser becomes key meanwhile.
    server.injectFault("/m8/feeds/contacts/", 0, 1, 1500, false, "GET");
    bool scheduled = false;
    // Once the no-group question for one contact shows, a single 500 ms timer is armed. It makes
    // the browser take the delegates while the fetch is under way.
    prompter.whileShown([&](const Prompt &prompt) {
        if (scheduled || prompt.message != deletetexts::noGroupTitle.arg(1))
            return;
        scheduled = true;
        QTimer::singleShot(500, browser, [browser] { browser->takeEngineDelegates(); });
    });
    const qsizetype shown = prompter.shown().size();
    ASSERT_TRUE(answerSheets([&] { loader->removeGoogleGoogleNoGroupContacts(); },
                             {kAlertSecondButtonReturn, kAlertSecondButtonReturn}));
    // Removes the hook so later sheets do not run it.
    prompter.whileShown({});
    ASSERT_TRUE(scheduled);
    // The counts sheet still came, so the fetch's end reached the data loader.
    EXPECT_EQ(sheetAt(shown + 1).message, loadertexts::changesTitle);
    EXPECT_TRUE(runUntil([&] { return googleSide() == expected; }, 60000));
    // Waits for the loader to finish its job before the browser takes the roles again.
    EXPECT_TRUE(runUntil([&] { return loader->isIdle() && !loader->runsEngineJob(); }));
    browser->takeEngineDelegates();
    // Once the loader is done, taking the delegates succeeds.
    EXPECT_EQ(tool()->uiDelegate(), browser->engineUIDelegate());
}

struct DeleteBackupCase
{
    const char *name;
    // Written to "gmUpdateBackupMode": 0 never offers and never backs up, 2 backs up without
    // asking, 1 asks.
    int backupMode;
    // After the engine's question and the counts, both answered to go on.
    QList<int> answers;
    bool offered;
    bool backedUp;
    bool deleted;
};

// Every mode is checked with the same no-group delete.
const DeleteBackupCase kDeleteBackupCases[] = {
    {"Never", 0, {}, false, false, true},
    {"Always", 2, {}, false, true, true},
    {"AskedAndTaken", 1, {kAlertSecondButtonReturn}, true, true, true},
    {"AskedAndSkipped", 1, {kAlertThirdButtonReturn}, true, false, true},
    {"AskedAndStopped", 1, {kAlertFirstButtonReturn}, true, false, false},
};

void PrintTo(const DeleteBackupCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeleteBackupTest : public GoogleDeletionTest,
                         public testing::WithParamInterface<DeleteBackupCase>
{
protected:
    // The titles of the contacts the account's one archive holds.
    QStringList archivedTitles()
    {
        // Exactly one archive must exist; otherwise the result is a single line naming how many
        // there are.
        const QDir folder(tool()->accountBackupFolderPath());
        const QStringList zips = folder.entryList({"google_*.zip"}, QDir::Files);
        if (zips.size() != 1)
            return {QStringLiteral("%1 archives").arg(zips.size())};
        QTemporaryDir unzipped;
        // Unzips into a temporary folder removed at scope end; failure gives one diagnostic line.
        if (!ZeltorFileTool::unzipSource(folder.filePath(zips.front()), unzipped.path()))
            return {QStringLiteral("not unzipped")};
        const QDir archive(QDir(unzipped.path()).filePath("Archive"));
        QStringList titles;
        for (const QString &list : archive.entryList({"*.contacts"}, QDir::Files)) {
            // A list that fails to read contributes nothing, through value_or.
            const std::optional<QVariant> records =
                propertylist::readFile(archive.filePath(list), nullptr);
            for (const QVariant &record : records.value_or(QVariant()).toList())
                titles << record.toMap().value("name").toString();
        }
        titles.sort();
        return titles;
    }
};

// A delete of the Google menu or of the data loader offers the backup as a full update does,
// whatever its size: after the counts, as the preferences say; a backup asked for holds what the
// delete then takes away, and Stop at the offer keeps every contact.
TEST_P(DeleteBackupTest, TheBackupIsOfferedAsThePreferencesSay)
{
    const DeleteBackupCase &c = GetParam();
    UserDefaults::standard().setInteger(c.backupMode, QStringLiteral("gmUpdateBackupMode"));
    const GoogleSide before = googleSide();
    GoogleSide expected = before;
    expected.contacts.removeOne(contactIDs.at(1)); // Cara, in no group
    const qsizetype shown = prompter.shown().size();
    ASSERT_TRUE(
        answerSheets([&] { loader->removeGoogleGoogleNoGroupContacts(); },
                     QList<int>{kAlertSecondButtonReturn, kAlertSecondButtonReturn} + c.answers));
    // A delete is waited for; a stopped one is checked at once.
    if (c.deleted)
        EXPECT_TRUE(runUntil([&] { return googleSide() == expected; }, 60000));
    else
        EXPECT_EQ(googleSide(), before);

    QStringList messages;
    for (qsizetype i = shown; i < prompter.shown().size(); ++i)
        messages << sheetAt(i).message;
    ASSERT_GE(messages.size(), 2);
    // The counts are always the second sheet.
    EXPECT_EQ(messages.at(1), loadertexts::changesTitle);
    const qsizetype offer =
        messages.indexOf(QStringLiteral("Back up your Google Contacts before they are deleted?"));
    EXPECT_EQ(offer >= 0, c.offered) << messages.join(" | ").toStdString();
    if (offer >= 0) {
        const Prompt prompt = sheetAt(shown + offer);
        // The offer comes straight after the counts, with Stop as the default button.
        EXPECT_EQ(offer, 2);
        EXPECT_EQ(prompt.buttons,
                  (QStringList{"Stop", "Backup, then Proceed", "Skip the backup, just Proceed"}));
        EXPECT_EQ(prompt.defaultButton, 0);
    }
    // The archive must hold the contact about to be deleted. Without a backup no archive may
    // exist.
    if (c.backedUp)
        EXPECT_TRUE(archivedTitles().contains("Cara Solo"))
            << archivedTitles().join(", ").toStdString();
    else
        EXPECT_TRUE(
            QDir(tool()->accountBackupFolderPath()).entryList({"*.zip"}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modes, DeleteBackupTest, testing::ValuesIn(kDeleteBackupCases),
                         [](const testing::TestParamInfo<DeleteBackupCase> &info) {
                             return std::string(info.param.name);
                         });

// A candidate another client or program changed while the engine's question was up, so that it
// no longer meets the command's rule.
class ChangedCandidateTest : public GoogleDeletionTest
{
public:
    using ConfirmedActionsTest::ann;
    using ConfirmedActionsTest::ben;
    using ConfirmedActionsTest::cara;
    using ConfirmedActionsTest::contactIDs;
    using MainProgramTest::kAccount;
    using MainProgramTest::server;

    // Another client of the account rewrites the contact.
    void changeOnGoogle(const QString &identifier,
                        const std::function<void(GDataEntryContact &)> &change)
    {
        // The server's current copy of the contact, found by identifier among live entries.
        GDataEntryContactPtr contact;
        for (const GDataEntryPtr &entry : liveEntries(GDataEntryBase::Kind::Contact)) {
            if (entry->identifier() == identifier)
                contact = std::dynamic_pointer_cast<GDataEntryContact>(entry);
        }
        ASSERT_TRUE(contact);
        change(*contact);
        // An empty result means the other client's update succeeded.
        const QString failed =
            anotherclient::updateContact(server.baseUrl(), kAccount, kPassword, *contact);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    // Another program saves a change to the book, which this one reads in.
    void changeInTheBook(const QStringList &arguments)
    {
        // Runs abtool on this book's database file, then has this process read in its change.
        QProcess abtool;
        abtool.start(QDir(programFolder.path()).filePath(QStringLiteral("abtool")),
                     QStringList{QStringLiteral("--db"), AddressBook::shared()->path()} +
                         arguments);
        ASSERT_TRUE(abtool.waitForFinished(60000));
        ASSERT_EQ(abtool.exitCode(), 0) << abtool.readAllStandardError().toStdString();
        AddressBook::shared()->checkForExternalChanges();
    }

    // Team's identifier as the engine holds it; empty when no group has that title.
    QString teamID() const
    {
        for (const GDataEntryContactGroupPtr &group : tool()->groupArray()) {
            if (group->title() == QStringLiteral("Team"))
                return group->identifier();
        }
        return {};
    }
};

struct ChangedCandidateCase
{
    const char *name;
    Action action;
    // What another client or program does while the engine asks; the fixture's contacts by
    // their place: Ann, Cara, Dan's address, Eve, Fay's address.
    std::function<void(ChangedCandidateTest &)> change;
    // Place of the contact that stays; it must still be on the server at the end.
    int changed;
    QString changedName;
    // Places of the contacts that must be gone.
    QList<int> deleted;
};

void PrintTo(const ChangedCandidateCase &c, std::ostream *os)
{
    *os << c.name;
}

class EachChangedCandidateTest : public ChangedCandidateTest,
                                 public testing::WithParamInterface<ChangedCandidateCase>
{
};

// Confirmed, a command deletes the candidates that still meet its rule once Google is fetched
// again; the changed one stays and is named to the user and in the log.
TEST_P(EachChangedCandidateTest, DeletesOnlyTheCandidatesThatStillMeetItsRule)
{
    const ChangedCandidateCase &c = GetParam();
    AddressBookTool::setGoogleID(contactIDs.front(), ann);
    // Cara's fellow in no group.
    auto hal = std::make_shared<GDataEntryContact>();
    hal->setTitle(QStringLiteral("Hal Loner"));
    contactIDs << server.seedContacts(kAccount, {hal});
    ASSERT_TRUE(AddressBook::shared()->save());
    // Fetches again so the engine holds all six contacts.
    tool()->fetchAllGroupsWithUIRefresh(false, true);
    ASSERT_TRUE(runUntil([&] { return tool()->contactArray().size() == 6; }));

    GoogleSide expected = googleSide();
    for (const int doomed : c.deleted)
        expected.contacts.removeOne(contactIDs.at(doomed));
    bool changed = false;
    prompter.whileShown([&](const Prompt &prompt) {
        // The change happens while the engine's own question is up, recognised by its informative
        // text, and only once.
        if (!changed && prompt.informativeText == QStringLiteral("This cannot be undone!")) {
            changed = true;
            c.change(*this);
        }
    });
    QList<int> answers{kAlertSecondButtonReturn}; // the engine's question: delete
    // When nothing is left to delete, no counts sheet is expected.
    if (!c.deleted.isEmpty())
        answers << kAlertSecondButtonReturn; // the counts: "Proceed"
    ASSERT_TRUE(answerSheets([&] { c.action(*loader); }, answers));
    ASSERT_TRUE(changed);
    prompter.whileShown({});
    EXPECT_TRUE(runUntil([&] { return googleSide() == expected; }, 60000))
        << googleSide().contacts.join(" ").toStdString();
    EXPECT_TRUE(googleSide().contacts.contains(contactIDs.at(c.changed)));

    // The notice title must appear; its text names the changed contact, both on a sheet and in the
    // log.
    ASSERT_TRUE(
        runUntil([&] { return prompter.messages().contains(deletetexts::leftAloneTitle); }));
    const QString named = deletetexts::leftAloneText.arg(c.changedName);
    EXPECT_TRUE(std::any_of(prompter.shown().cbegin(), prompter.shown().cend(),
                            [&](const ScriptedPrompter::Shown &shown) {
                                return shown.prompt.informativeText == named;
                            }))
        << named.toStdString();
    EXPECT_TRUE(lines().join("\n").contains(named));
}

// Cara joins Team, so only Hal goes. Ann leaves every group, so Dan's and Fay's contacts go. Fay
// gains a title, so only Dan's goes. Ann leaves "Work people" in the book, which leaves no
// candidate. Cara becomes a company, so Ann's and Dan's contacts go.
INSTANTIATE_TEST_SUITE_P(
    EachCommand, EachChangedCandidateTest,
    testing::Values(
        ChangedCandidateCase{"NoGroupContacts",
                             [](auto &l) { l.removeGoogleGoogleNoGroupContacts(); },
                             [](ChangedCandidateTest &t) {
                                 const QString team = t.teamID();
                                 t.changeOnGoogle(t.contactIDs.at(1), [&](GDataEntryContact &e) {
                                     e.setGroupMembershipInfos(
                                         {GDataGroupMembershipInfo::groupMembershipInfoWithHref(
                                             team)});
                                 });
                             },
                             1,
                             "Cara Solo",
                             {5}},
        ChangedCandidateCase{"TheMembersOfAGoogleGroup",
                             [](auto &l) { l.removeGoogleGoogleGroupMembers("Team"); },
                             [](ChangedCandidateTest &t) {
                                 t.changeOnGoogle(t.contactIDs.at(0), [](GDataEntryContact &e) {
                                     e.setGroupMembershipInfos({});
                                 });
                             },
                             0,
                             "Ann Lee",
                             {2, 4}},
        ChangedCandidateCase{"AddressOnlyContacts",
                             [](auto &l) { l.removeGoogleGoogleOnlyEmailContacts(); },
                             [](ChangedCandidateTest &t) {
                                 t.changeOnGoogle(t.contactIDs.at(4), [](GDataEntryContact &e) {
                                     e.setTitle(QStringLiteral("Fay Named"));
                                 });
                             },
                             4,
                             "Fay Named",
                             {2}},
        ChangedCandidateCase{"TheContactsOfABookGroupsMembers",
                             [](auto &l) { l.removeGoogleABGroupMembers("Work people"); },
                             [](ChangedCandidateTest &t) {
                                 t.changeInTheBook({QStringLiteral("remove-from-group"),
                                                    QStringLiteral("Work people"),
                                                    t.ann->uniqueId()});
                             },
                             0,
                             "Ann Lee",
                             {}},
        ChangedCandidateCase{"TheContactsOfTheBooksPeople",
                             [](auto &l) { l.removeGoogleAllPeople(); },
                             [](ChangedCandidateTest &t) {
                                 t.changeInTheBook({QStringLiteral("set"), t.cara->uniqueId(),
                                                    kABPersonFlags,
                                                    QString::number(kABShowAsCompany)});
                             },
                             1,
                             "Cara Solo",
                             {0, 2}}),
    [](const testing::TestParamInfo<ChangedCandidateCase> &info) {
        return std::string(info.param.name);
    });

struct CountedThenChangedCase
{
    const char *name;
    Action action;
    // What another client of the account does while the counts are shown; answers the
    // identifiers of contacts it made.
    std::function<QStringList(ChangedCandidateTest &)> change;
    // The fixture's contacts by their place (Ann, Cara, Dan's address, Eve, Fay's address, Hal)
    // that go, and the place and name of the one left alone (none: no notice).
    QList<int> deleted;
    // -1 when no contact is left alone.
    int leftAlonePlace;
    QString leftAlone;
    // The answers after the engine's question: the counts, and a second question where most of
    // the account goes.
    QList<int> answers{kAlertSecondButtonReturn};
};

void PrintTo(const CountedThenChangedCase &c, std::ostream *os)
{
    *os << c.name;
}

class EachCountedThenChangedTest : public ChangedCandidateTest,
                                   public testing::WithParamInterface<CountedThenChangedCase>
{
protected:
    void SetUp() override
    {
        // Seeds Hal and fetches again, as the test above does, without linking Ann.
        ChangedCandidateTest::SetUp();
        // Cara's fellow in no group.
        auto hal = std::make_shared<GDataEntryContact>();
        hal->setTitle(QStringLiteral("Hal Loner"));
        contactIDs << server.seedContacts(kAccount, {hal});
        tool()->fetchAllGroupsWithUIRefresh(false, true);
        ASSERT_TRUE(runUntil([&] { return tool()->contactArray().size() == 6; }));
    }
};

// Google is read again once the counts are confirmed: a counted contact another client changed
// while they were shown, so that it no longer meets the command's rule, stays and is named; one
// made meanwhile was not counted and stays too.
TEST_P(EachCountedThenChangedTest, DeletesOnlyWhatWasCountedAndStillMeetsItsRule)
{
    const CountedThenChangedCase &c = GetParam();
    GoogleSide expected = googleSide();
    bool changed = false;
    QStringList made;
    prompter.whileShown([&](const Prompt &prompt) {
        // The change happens while the counts are shown, after they were computed.
        if (prompt.message == loadertexts::changesTitle && !changed) {
            changed = true;
            made = c.change(*this);
        }
    });
    const qsizetype before = prompter.shown().size();
    ASSERT_TRUE(
        answerSheets([&] { c.action(*loader); }, QList<int>{kAlertSecondButtonReturn} + c.answers));
    ASSERT_TRUE(changed) << prompter.messages().mid(before).join(" | ").toStdString();
    prompter.whileShown({});

    for (const int doomed : c.deleted)
        expected.contacts.removeOne(contactIDs.at(doomed));
    // Contacts made meanwhile were not counted, so they are expected to stay.
    expected.contacts << made;
    expected.contacts.sort();
    EXPECT_TRUE(runUntil([&] { return googleSide() == expected; }, 60000))
        << googleSide().contacts.join(" ").toStdString();

    const QString named = deletetexts::leftAloneText.arg(c.leftAlone);
    const qsizetype notices =
        std::count_if(prompter.shown().cbegin() + before, prompter.shown().cend(),
                      [&](const ScriptedPrompter::Shown &shown) {
                          return shown.prompt.message == deletetexts::leftAloneTitle;
                      });
    // One notice when a contact is left alone, none otherwise.
    EXPECT_EQ(notices, c.leftAlone.isEmpty() ? 0 : 1);
    if (!c.leftAlone.isEmpty()) {
        // Known not to meet the rule before anything was sent, it was never sent at all.
        for (const QJsonValue &request : server.requestLog()) {
            const QJsonObject logged = request.toObject();
            if (logged.value("url").toString().contains(QStringLiteral("/batch"))) {
                EXPECT_FALSE(
                    logged.value("body").toString().contains(contactIDs.at(c.leftAlonePlace)));
            }
        }
        EXPECT_TRUE(std::any_of(prompter.shown().cbegin(), prompter.shown().cend(),
                                [&](const ScriptedPrompter::Shown &shown) {
                                    return shown.prompt.informativeText == named;
                                }))
            << named.toStdString();
        EXPECT_TRUE(lines().join("\n").contains(named));
    }
}

// Cara and Fay are changed while the counts are up and stay. For all contacts, Ivy is made
// meanwhile; all six counted contacts go and Ivy stays, with no notice.
INSTANTIATE_TEST_SUITE_P(
    EachCommand, EachCountedThenChangedTest,
    testing::Values(CountedThenChangedCase{
                        "NoGroupContacts",
                        [](auto &l) { l.removeGoogleGoogleNoGroupContacts(); },
                        [](ChangedCandidateTest &t) {
                            const QString team = t.teamID();
                            t.changeOnGoogle(t.contactIDs.at(1), [&](GDataEntryContact &e) {
                                e.setGroupMembershipInfos(
                                    {GDataGroupMembershipInfo::groupMembershipInfoWithHref(team)});
                            });
                            return QStringList();
                        },
                        {5},
                        1,
                        "Cara Solo"},
                    CountedThenChangedCase{"AddressOnlyContacts",
                                           [](auto &l) { l.removeGoogleGoogleOnlyEmailContacts(); },
                                           [](ChangedCandidateTest &t) {
                                               t.changeOnGoogle(
                                                   t.contactIDs.at(4), [](GDataEntryContact &e) {
                                                       e.setTitle(QStringLiteral("Fay Named"));
                                                   });
                                               return QStringList();
                                           },
                                           {2},
                                           4,
                                           "Fay Named"},
                    CountedThenChangedCase{"AllContacts",
                                           [](auto &l) { l.removeGoogleAllGoogleContacts(); },
                                           [](ChangedCandidateTest &t) {
                                               auto ivy = std::make_shared<GDataEntryContact>();
                                               ivy->setTitle(QStringLiteral("Ivy Late"));
                                               return t.server.seedContacts(t.kAccount, {ivy});
                                           },
                                           {0, 1, 2, 3, 4, 5},
                                           -1,
                                           {},
                                           {kAlertSecondButtonReturn, kAlertSecondButtonReturn}}),
    [](const testing::TestParamInfo<CountedThenChangedCase> &info) {
        return std::string(info.param.name);
    });

// Google cannot be read once the counts are confirmed: nothing is deleted, and the user is told.
TEST_F(ChangedCandidateTest, AFailedFetchAfterTheCountsDeletesNothingAndSaysSo)
{
    const GoogleSide before = googleSide();
    const int batches = batchRequests();
    bool failing = false;
    // The fault is injected only once the counts are up, so the counting fetch succeeds and the
    // fetch after confirming fails.
    prompter.whileShown([&](const Prompt &prompt) {
        if (prompt.message == loadertexts::changesTitle && !failing) {
            failing = true;
            server.injectFault("/m8/feeds/contacts/", 500, 20, 0, false, "GET");
        }
    });
    ASSERT_TRUE(answerSheets([&] { loader->removeGoogleGoogleNoGroupContacts(); },
                             {kAlertSecondButtonReturn, kAlertSecondButtonReturn}));
    ASSERT_TRUE(failing);
    prompter.whileShown({});
    EXPECT_TRUE(runUntil([&] {
        return !prompter.messages()
                    .filter("Google could not be read again, so nothing was deleted")
                    .isEmpty();
    }));
    server.clearFaults();
    EXPECT_EQ(googleSide(), before);
    // No batch request was sent.
    EXPECT_EQ(batchRequests(), batches);
}

struct ChangedRecordCase
{
    const char *name;
    Action action;
    // The address book tool's arguments for another program's change while the counts are up.
    std::function<QStringList(ChangedCandidateTest &)> change;
    QStringList removed;
    // book() entry that must still be there at the end.
    QString kept;
    QString keptName;
};

void PrintTo(const ChangedRecordCase &c, std::ostream *os)
{
    *os << c.name;
}

class EachChangedRecordTest : public ChangedCandidateTest,
                              public testing::WithParamInterface<ChangedRecordCase>
{
};

// A removal from the book deletes the counted records that still meet its rule once the counts
// are confirmed; one another program changed meanwhile stays and is named.
TEST_P(EachChangedRecordTest, RemovesOnlyTheCountedRecordsThatStillMeetItsRule)
{
    const ChangedRecordCase &c = GetParam();
    const QStringList all = book();
    bool changed = false;
    prompter.whileShown([&](const Prompt &prompt) {
        if (!changed && prompt.message == loadertexts::changesTitle) {
            changed = true;
            changeInTheBook(c.change(*this));
        }
    });
    // Proceed for the counts; the action's own answer is also the second button.
    prompter.answer(kAlertSecondButtonReturn); // the counts: "Proceed"
    ASSERT_TRUE(run(c.action, kAlertSecondButtonReturn, false));
    ASSERT_TRUE(changed);
    prompter.whileShown({});

    const QStringList after = book();
    for (const QString &gone : c.removed)
        EXPECT_FALSE(after.contains(gone)) << gone.toStdString();
    EXPECT_TRUE(after.contains(c.kept)) << after.join(" ").toStdString();
    // Exactly the removed entries are gone, no more.
    EXPECT_EQ(after.size(), all.size() - c.removed.size()) << after.join(" ").toStdString();
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
    const QString named = loadertexts::leftAloneText.arg(c.keptName);
    // The notice must be the last sheet: informational, with only OK.
    EXPECT_EQ(
        prompter.shown().last().prompt,
        (Prompt{
            loadertexts::leftAloneTitle, named, {loadertexts::ok}, Prompt::Style::Informational}));
    EXPECT_TRUE(lines().join("\n").contains(named));
}

// Ben leaving the group leaves only Ann to go. Renaming "people" to "folks" leaves nothing to
// remove, and the renamed group stays.
INSTANTIATE_TEST_SUITE_P(
    EachRemoval, EachChangedRecordTest,
    testing::Values(
        ChangedRecordCase{
            "AMemberWhoLeftTheGroup",
            [](auto &l) { l.removeABGroupMembers("Work people"); },
            [](ChangedCandidateTest &t) {
                return QStringList{"remove-from-group", "Work people", t.ben->uniqueId()};
            },
            {"P:Ann Lee"},
            "P:Ben Work",
            "Ben Work"},
        ChangedRecordCase{"AGroupRenamed",
                          [](auto &l) { l.removeABGroup("people"); },
                          [](ChangedCandidateTest &) {
                              return QStringList{"set",
                                                 AddressBookTool::groupByName("people")->uniqueId(),
                                                 kABGroupNameProperty, "folks"};
                          },
                          {},
                          "G:folks",
                          "folks"}),
    [](const testing::TestParamInfo<ChangedRecordCase> &info) {
        return std::string(info.param.name);
    });

// The counts come from Google as it is once the user has confirmed: a contact made since the
// window's last fetch is counted and goes too, after a second question that names the number.
TEST_F(GoogleDeletionTest, DeletingEveryContactAsksAgainWithTheNumberFetchedAfterConfirming)
{
    // Seeded on the server only, so the engine's question still counts five.
    auto late = std::make_shared<GDataEntryContact>();
    late->setTitle(QStringLiteral("Gil Late"));
    server.seedContacts(kAccount, {late});
    ASSERT_EQ(tool()->contactArray().size(), 5u);
    const qsizetype shown = prompter.shown().size();
    ASSERT_TRUE(answerSheets(
        [&] { loader->removeGoogleAllGoogleContacts(); },
        {kAlertSecondButtonReturn, kAlertSecondButtonReturn, kAlertFirstButtonReturn}));
    // The engine's question, the counts after fetching again, and the second question naming six;
    // Stop on that one.
    ASSERT_EQ(prompter.shown().size(), shown + 3);
    EXPECT_EQ(sheetAt(shown).message, "Please confirm:\nDelete all 5 contacts?");
    EXPECT_TRUE(sheetAt(shown + 1).informativeText.startsWith(googleCountsLine(6, 0)));
    EXPECT_EQ(sheetAt(shown + 2).message, "This update deletes 6 of the 6 contacts in Google.");
    EXPECT_EQ(sheetAt(shown + 2).buttons, (QStringList{"Stop", "Delete 6 Google contacts"}));
    // All six are still on the server.
    EXPECT_EQ(liveEntries(GDataEntryBase::Kind::Contact).size(), 6u);

    // The same delete with every answer going on ends with no live contacts.
    ASSERT_TRUE(answerSheets(
        [&] { loader->removeGoogleAllGoogleContacts(); },
        {kAlertSecondButtonReturn, kAlertSecondButtonReturn, kAlertSecondButtonReturn}));
    EXPECT_TRUE(
        runUntil([&] { return liveEntries(GDataEntryBase::Kind::Contact).empty(); }, 60000));
}

// A logout's SIGTERM while the fetch that counts a delete is under way ends the wait at once:
// nothing more is asked and nothing is deleted. A program takes the signal once: the loader's part
// runs in a child process.
TEST_F(GoogleDeletionTest, ASignalDuringTheCountingFetchEndsItsWaitAndDeletesNothing)
{
    // Keeps the counting fetch from answering during the child's one-second spin.
    server.injectFault(QStringLiteral("/m8/feeds/contacts/"), 0, 1, 20000, false, "GET");
    const GoogleSide before = googleSide();
    const qsizetype shown = prompter.shown().size();
    // Runs in a child process. SIGTERM is raised 300 ms in, and the child exits successfully only
    // if the quit was registered, the spin took under 2 s and just the engine's question was
    // shown. std::_Exit skips destructors and atexit handlers.
    EXPECT_EXIT(
        {
            quitsignals::install(QCoreApplication::instance());
            prompter.answer(kAlertSecondButtonReturn); // the engine's own question: delete
            loader->removeGoogleAllGoogleContacts();
            QTimer::singleShot(300, [] { std::raise(SIGTERM); });
            QElapsedTimer clock;
            clock.start();
            // Stays inside the loader's wait for as long as that wait lasts.
            while (clock.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            const qint64 spun = clock.elapsed();
            const qsizetype sheets = prompter.shown().size() - shown;
            std::fprintf(stderr, "spun %lld ms, %lld sheets\n", spun, qlonglong(sheets));
            std::_Exit(quitsignals::quitRequested() && spun < 2000 && sheets == 1
                           ? EXIT_SUCCESS
                           : EXIT_FAILURE);
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
    // The parent checks that nothing was deleted on the server.
    EXPECT_EQ(googleSide(), before);
}

// A listening agent is silenced for the handler and listens again afterwards.
class ConfirmedAgentTest : public ConfirmedActionsTest
{
protected:
    void beforeOpen() override { startAgentStandIn(); }
};

TEST_F(ConfirmedAgentTest, TheAgentHearsNothingOfADeletionOrADownload)
{
    const struct
    {
        const char *name;
        Action action;
        bool download;
    } cases[] = {
        {"deletion", [](auto &l) { l.removeABAllGoogleContacts(); }, false},
        {"download", [](auto &l) { l.downloadFromGoogleAllGoogleContacts(); }, true},
    };
    ASSERT_TRUE(agentListening());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = agentCalls().size();
        if (!c.download)
            prompter.answer(kAlertSecondButtonReturn); // the counts
        ASSERT_TRUE(run(c.action, kAlertSecondButtonReturn, c.download));
        // The agent is told "false" before the handler and "true" after, and nothing else.
        EXPECT_EQ(agentCalls().mid(before), (QStringList{"false", "true"}));
        EXPECT_TRUE(agentListening());
    }
}

// A restore writes links into the book: the agent hears nothing of them either.
TEST_F(ConfirmedAgentTest, TheAgentHearsNothingOfARestoresLinks)
{
    QTemporaryDir made;
    const QString folder = made.filePath("Archive");
    ASSERT_TRUE(QDir().mkpath(folder));
    // One archived record whose extended property carries Ben's unique id under "aID", so the
    // restore links his person.
    const QVariantList records{QVariantMap{
        {"identifier", "http://elsewhere/m8/feeds/contacts/x/base/1"},
        {"name", "Ben Work"},
        {"extendedProperties",
         QVariantList{QVariantMap{{"name", "tolvaneContact"},
                                  {"value", ""},
                                  {"XMLValue", QVariantMap{{"aID", ben->uniqueId()}}}}}}}};
    ASSERT_TRUE(propertylist::writeFile(
        QDir(folder).filePath("googleArchive_20090301_142205_1.contacts"), records, nullptr));
    const QString archive = made.filePath("google_20090301_142205_1.zip");
    ASSERT_TRUE(ZeltorFileTool::zipSource(folder, archive));
    const qsizetype calls = agentCalls().size();
    const qsizetype shown = prompter.shown().size();
    // Starts the restore of the archive.
    tool()->googleArchivePanelDidEnd(1, archive);
    ASSERT_TRUE(runUntil([&] { return prompter.shown().size() > shown; }, 60000));
    EXPECT_EQ(prompter.shown().back().prompt.message, "Batch update completed");
    // Ben's person now carries a link.
    EXPECT_FALSE(ben->valueForProperty(AddressBookTool::contactIDPropertyName()).toString().isEmpty());
    EXPECT_EQ(agentCalls().mid(calls), (QStringList{"false", "true"}));
    EXPECT_TRUE(agentListening());
}

// The main menu reaches the actions: a group menu's item names its group whole, and a command
// the application delegate sends needs no name.
TEST_F(ConfirmedActionsTest, TheMainMenuRunsTheActionOnTheGroupItsItemNames)
{
    QStringList expected = book();
    // The menu is filled when shown, so aboutToShow is emitted before its items are searched.
    QMenu *const members = delegate->menuSet()->abManualGroupNamesMenu(2);
    ASSERT_NE(members, nullptr);
    emit members->aboutToShow();
    QAction *workPeople = nullptr;
    for (QAction *item : members->actions())
        if (item->text() == "Work people")
            workPeople = item;
    ASSERT_NE(workPeople, nullptr);
    const qsizetype shown = prompter.shown().size();
    prompter.answer(kAlertSecondButtonReturn); // the counts
    // Triggering the item runs the members removal for the group its text names.
    ASSERT_TRUE(run([&](auto &) { workPeople->trigger(); }, kAlertSecondButtonReturn, false));
    EXPECT_EQ(sheetAt(shown).message, "Delete all members of the Address Book Group: Work people");
    expected.removeOne("P:Ann Lee");
    expected.removeOne("P:Ben Work");
    EXPECT_EQ(book(), expected);

    prompter.answer(kAlertSecondButtonReturn);
    // A command string the application delegate sends, with no group name.
    ASSERT_TRUE(run([&](auto &) { delegate->performMenuCommand("removeABAllCompanies:"); },
                    kAlertSecondButtonReturn, false));
    expected.removeOne("C:Acme");
    EXPECT_EQ(book(), expected);
}

} // namespace
