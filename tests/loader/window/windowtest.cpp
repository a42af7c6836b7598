/*
 * Tests for the data loader window (`loader`, a DataMoverWindowController), driven against the
 * shared address book and the Google account server that the DataLoaderTest fixture holds. Most
 * tests follow the same order: seed the book, the user defaults or the server; save; call
 * openLoader(); then press controls or call controller methods and check labels, counters,
 * defaults, prompts or geometry. Data added after the window opens reaches the counters only once
 * the book is saved and setABBackingData() has run again. Asynchronous results such as sheets,
 * prompts and label updates are awaited with settle() or runUntil() before they are read.
 */
#include "tests/loader/window/dataloadertest.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "google/batch/batchkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/upload/googleelementkeys.h"
#include "loader/loaderkeys.h"
#include "loader/loadertexts.h"
#include "loader/window/grouprowsmodel.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/searchelement.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "tests/support/addressbook/testpersons.h"
#include "tests/support/app/urlrecorder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <optional>

namespace {

// Fixture whose helpers add records to AddressBook::shared() without saving; each test saves once
// after seeding so the window reads the whole set.
class LoaderWindowTest : public DataLoaderTest
{
protected:
    // Adds a group with the given name. The add is checked with EXPECT, so a failed add is
    // reported but the test goes on with the returned group.
    GroupPtr addGroup(const QString &name)
    {
        const GroupPtr group = Group::create();
        group->setValueForProperty(name, kABGroupNameProperty);
        EXPECT_TRUE(AddressBook::shared()->addRecord(group));
        return group;
    }
    // Adds a person. With company set, the last name also becomes the organization and the flags
    // property is set to 1; the counter tests count records made this way as companies, not
    // people.
    PersonPtr addPerson(const QString &first, const QString &last, bool company = false)
    {
        const PersonPtr person = Person::create();
        person->setValueForProperty(first, kABFirstNameProperty);
        person->setValueForProperty(last, kABLastNameProperty);
        if (company) {
            person->setValueForProperty(last, kABOrganizationProperty);
            person->setValueForProperty(1, kABPersonFlags);
        }
        EXPECT_TRUE(AddressBook::shared()->addRecord(person));
        return person;
    }
};

// One step on the address book group table and what the window shows after it.
struct SelectStep
{
    // Names the step in failure messages.
    const char *step;
    // Expected text of both the loader's button label and the select-all button after the step.
    QString label;
    // Expected value of isAGroupSelected(), 1 or 0.
    int selected;
};

// One opening case: the book's size and the stored preferences, and the tab the window must open
// on.
struct OpeningTabCase
{
    const char *name;
    int peopleAdded; // besides the Me record
    // Empty leaves the remembered-tab key unset.
    QString rememberedTab;
    // nullopt leaves the type key unset.
    std::optional<int> type;
    int tab; // 0 to Google, 1 to the address book
};

// Lets gtest print a case by its name in failure output instead of dumping the struct's bytes.
void PrintTo(const OpeningTabCase &c, std::ostream *os)
{
    *os << c.name;
}

class OpeningTabTest : public LoaderWindowTest, public testing::WithParamInterface<OpeningTabCase>
{
};

// A new user's book opens the window on the download, whose first button brings the account's
// contacts down, and not on the upload, whose first button would empty the account.
TEST_P(OpeningTabTest, TheWindowOpensOnTheTabTheBookAndThePreferencesChoose)
{
    // The cases show that the stored preferences outweigh the book's size. With neither set, a
    // book of Me plus at most one person opens on tab 1 and Me plus two opens on tab 0. A
    // remembered "AtoG" or a stored type 0 gives tab 0 even for an empty book; a stored type 1
    // gives tab 1 even with five people.
    const OpeningTabCase &c = GetParam();
    for (int i = 0; i < c.peopleAdded; ++i)
        addPerson(QStringLiteral("Person%1").arg(i), QStringLiteral("Example"));
    // Saved before the window opens, because the opening tab is chosen from the stored book.
    ASSERT_TRUE(AddressBook::shared()->save());
    UserDefaults &ud = UserDefaults::standard();
    if (!c.rememberedTab.isEmpty())
        ud.setString(c.rememberedTab, loaderkeys::gsTabViewIdentifier);
    if (c.type)
        ud.setInteger(*c.type, loaderkeys::gsType);
    ASSERT_TRUE(openLoader());
    EXPECT_EQ(loader->syncTabView()->currentIndex(), c.tab);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningTabTest,
    testing::Values(OpeningTabCase{"NewUsersBook", 0, {}, std::nullopt, 1},
                    OpeningTabCase{"TwoPeopleWithMe", 1, {}, std::nullopt, 1},
                    OpeningTabCase{"ThreePeopleWithMe", 2, {}, std::nullopt, 0},
                    OpeningTabCase{"TheCompactLayoutChoosesNoTab", 0, "Simple", std::nullopt, 1},
                    OpeningTabCase{"TheTabTheUserLastChose", 0, "AtoG", std::nullopt, 0},
                    OpeningTabCase{"AStoredTypeUpload", 0, {}, 0, 0},
                    OpeningTabCase{"AStoredTypeDownload", 4, {}, 1, 1}),
    [](const testing::TestParamInfo<OpeningTabCase> &info) {
        // Uses each case's name as the test's suffix, so the names must stay unique and be valid
        // identifiers.
        return std::string(info.param.name);
    });

TEST_F(LoaderWindowTest, SelectAllTitlesAndTheTableTagsFollowTheTicks)
{
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        addGroup(QString::fromUtf8(name));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(openLoader());
    GroupRowsModel *model = loader->abGroupModel();
    ASSERT_EQ(model->rowCount(), 3);
    // The test treats the control with tag 25 as the select-all button.
    QAbstractButton *selectAll = loader->controlWithTag(25);
    ASSERT_TRUE(selectAll);
    UserDefaults &ud = UserDefaults::standard();

    // Changes a row's tick through the model's CheckStateRole, the same path a click in the table
    // takes.
    const auto tick = [model](int row, bool on) {
        model->setData(model->index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    };
    // The label offers "deselect all" only when every one of the three rows is ticked. For
    // example, after one tick it still offers "select all" with a group selected; after ticking
    // the other two it switches; clearing any one switches it back.
    const std::vector<std::pair<SelectStep, std::function<void()>>> steps = {
        {{"select all", loadertexts::deselectAllGroups, 1},
         [&] {
             selectAll->click();
         }},
        {{"deselect all", loadertexts::selectAllGroups, 0},
         [&] {
             selectAll->click();
         }},
        {{"tick one", loadertexts::selectAllGroups, 1},
         [&] {
             tick(0, true);
         }},
        {{"tick the rest", loadertexts::deselectAllGroups, 1},
         [&] {
             tick(1, true);
             tick(2, true);
         }},
        {{"clear one", loadertexts::selectAllGroups, 1},
         [&] {
             tick(1, false);
         }},
        {{"clear all", loadertexts::selectAllGroups, 0},
         [&] {
             tick(0, false);
             tick(2, false);
         }},
    };
    for (const auto &[expected, act] : steps) {
        act();
        // The stored label and the button's visible text are checked separately; each must follow
        // the ticks.
        EXPECT_EQ(loader->buttonLabel(), expected.label) << expected.step;
        EXPECT_EQ(selectAll->text(), expected.label) << expected.step;
        EXPECT_EQ(loader->isAGroupSelected(), expected.selected) << expected.step;
    }
    // Nothing ticked and no records in no group: no removal option may stay on.
    ud.setBool(true, loaderkeys::gsRemoveOtherGroups);
    ud.setBool(true, loaderkeys::gsRemoveOtherContacts);
    // Ticking and clearing row 0 makes the loader handle a change that ends with nothing ticked.
    tick(0, true);
    tick(0, false);
    EXPECT_FALSE(ud.boolForKey(loaderkeys::gsRemoveOtherGroups));
    EXPECT_FALSE(ud.boolForKey(loaderkeys::gsRemoveOtherContacts));
    EXPECT_EQ(loader->willContactBeUploaded(), 0);
}

// Expected counters for one book content.
struct CountCase
{
    const char *name;
    int people; // besides the Me record
    int companies;
    // Expected canDeleteABPeople() value for the case.
    int canDeletePeople;
    // Expected canDeleteABContacts() value for the case.
    int canDeleteContacts;
};

TEST_F(LoaderWindowTest, CountersAndDeletionFlagsLeaveTheMeRecordOut)
{
    ASSERT_TRUE(openLoader());
    const CountCase cases[] = {
        {"OnlyMe", 0, 0, 0, 0}, {"MeAndCompanies", 0, 2, 0, 2}, {"MeAndOthers", 2, 1, 1, 4}};
    QList<PersonPtr> added;
    for (const CountCase &c : cases) {
        // Removes the previous case's records so each case starts from the Me record alone.
        for (const PersonPtr &person : added)
            AddressBookTool::deleteRecord(person);
        added.clear();
        for (int i = 0; i < c.people; ++i)
            added << addPerson(QStringLiteral("P%1").arg(i), QStringLiteral("Person"));
        for (int i = 0; i < c.companies; ++i)
            added << addPerson(QString(), QStringLiteral("Co%1").arg(i), true);
        ASSERT_TRUE(AddressBook::shared()->save());
        // Recomputes the counters from the saved book; without this call they would still show the
        // previous case.
        loader->setABBackingData();
        // The Me record counts as a person: with 2 added people the total is 3. Even so, the
        // OnlyMe case expects both deletion values to be zero.
        EXPECT_EQ(loader->totalABPeople(), c.people + 1) << c.name;
        EXPECT_EQ(loader->totalABCompanies(), c.companies) << c.name;
        EXPECT_EQ(loader->canDeleteABPeople(), c.canDeletePeople) << c.name;
        EXPECT_EQ(loader->canDeleteABContacts(), c.canDeleteContacts) << c.name;
        // Any company at all makes the companies deletable; the value is 1 or 0, not a count.
        EXPECT_EQ(loader->canDeleteABCompanies(), c.companies > 0 ? 1 : 0) << c.name;
    }
}

TEST_F(LoaderWindowTest, ResultSheetsFollowShowGoogleAlerts)
{
    ASSERT_TRUE(openLoader());
    UserDefaults &ud = UserDefaults::standard();
    ud.setBool(false, batchkeys::showGoogleAlerts);
    // With the alerts off, ending a process shows no sheet and hides the progress bar.
    loader->cleanupGUIforProcess(QStringLiteral("Test"), QString(), std::nullopt);
    EXPECT_TRUE(sheetTitles().isEmpty());
    EXPECT_FALSE(loader->statusProgressBar()->isVisible());
    // Lets the first call's work finish before the alerts are turned on, so its sheets, if any,
    // cannot mix with the next ones.
    ASSERT_TRUE(settle());

    ud.setBool(true, batchkeys::showGoogleAlerts);
    // No process name and no error: this call gives the success sheet, the first title expected
    // below.
    loader->cleanupGUIforProcess(QString(), QString(), std::nullopt);
    ASSERT_TRUE(settle());
    // A named process that ends with an error gives processFailed filled with that name, "Test".
    loader->cleanupGUIforProcess(
        QStringLiteral("Test"), QString(),
        GDataError{500, QStringLiteral("x"), QStringLiteral("Broken"), {}});
    ASSERT_TRUE(settle());
    EXPECT_EQ(sheetTitles(), (QStringList{loadertexts::aProcessSucceeded,
                                          loadertexts::processFailed.arg(QStringLiteral("Test"))}));
    // The failure sheet's details start with the error's reason ("Broken") followed by a carriage
    // return.
    EXPECT_TRUE(prompter.shown().last().prompt.informativeText.startsWith(
        QStringLiteral("Google reported error: Broken\r")));
}

TEST_F(LoaderWindowTest, ProgressShowsTheMessagesAndCloses)
{
    ASSERT_TRUE(openLoader());
    // Opening sets the count to 1 and the total to 10; each update adds one to the count.
    loader->openUserInfoWithMessage(QStringLiteral("Starting"), 10);
    EXPECT_EQ(loader->statusMessage(), QStringLiteral("Starting"));
    EXPECT_EQ(loader->updateCount(), 1);
    EXPECT_EQ(loader->updateTotalCount(), 10);
    EXPECT_TRUE(loader->statusProgressBar()->isVisible());
    loader->updateUserInfoWithMessage(QStringLiteral("Next"));
    EXPECT_EQ(loader->statusMessage(), QStringLiteral("Next"));
    EXPECT_EQ(loader->updateCount(), 2);
    loader->closeUserInfo();
    EXPECT_FALSE(loader->statusProgressBar()->isVisible());
}

// Text of the QLabel with the given object name in the loader's window. A missing label yields a
// marker string, so a comparison fails with readable text instead of crashing on a null pointer.
QString countsShown(DataMoverWindowController *loader, const char *side)
{
    const auto *const label = loader->window()->findChild<QLabel *>(QString::fromLatin1(side));
    return label ? label->text() : QStringLiteral("no label %1").arg(QString::fromLatin1(side));
}

// The counters read as English: the noun of one for one, of several for anything else.
TEST_F(LoaderWindowTest, TheCountersNameOneThingInTheSingular)
{
    ASSERT_TRUE(openLoader());
    // The counts below include Me, so the test stops here if the book has none.
    const PersonPtr me = AddressBookTool::meAB();
    ASSERT_NE(me, nullptr);
    struct Case
    {
        const char *name;
        int groups;
        int people; // besides the Me record
        int companies;
        QString shown;
    };
    // In no group counts people and companies. For example, "several" has 1 added person plus Me
    // and 2 companies, none in a group, which gives 4. "One of each" gives Me plus the company,
    // which is 2.
    const Case cases[] = {
        {"one of each", 1, 0, 1, "1 group, 1 person, 1 company, 2 in no group"},
        {"none and several", 0, 2, 0, "0 groups, 3 people, 0 companies, 3 in no group"},
        {"several", 2, 1, 2, "2 groups, 2 people, 2 companies, 4 in no group"},
    };
    QList<GroupPtr> groups;
    QList<PersonPtr> added;
    for (const Case &c : cases) {
        // People are removed before the groups of the previous case; std::as_const avoids
        // detaching the lists while iterating.
        for (const PersonPtr &person : std::as_const(added))
            AddressBookTool::deleteRecord(person);
        for (const GroupPtr &group : std::as_const(groups))
            AddressBookTool::deleteRecord(group);
        added.clear();
        groups.clear();
        for (int i = 0; i < c.groups; ++i)
            groups << addGroup(QStringLiteral("G%1").arg(i));
        for (int i = 0; i < c.people; ++i)
            added << addPerson(QStringLiteral("P%1").arg(i), QStringLiteral("Person"));
        for (int i = 0; i < c.companies; ++i)
            added << addPerson(QString(), QStringLiteral("Co%1").arg(i), true);
        ASSERT_TRUE(AddressBook::shared()->save());
        loader->setABBackingData();
        EXPECT_EQ(countsShown(loader, "abCounts"), c.shown) << c.name;
    }
}

// A contact made or deleted by another window (the browser) changes the engine's lists; the
// loader's Google counters follow without a pass. The groups counted are the rows of the Google
// table: the account's system groups are none of them.
TEST_F(LoaderWindowTest, TheGoogleCountersFollowTheEnginesListsAndNameOneContactInTheSingular)
{
    std::vector<GDataEntryPtr> seeded;
    for (const char *title : {"Ann Ash", "Bob Birch"}) {
        auto contact = std::make_shared<GDataEntryContact>();
        contact->setTitle(QString::fromLatin1(title));
        seeded.push_back(contact);
    }
    server.seedContacts(kAccount, seeded);
    auto team = std::make_shared<GDataEntryContactGroup>();
    team->setTitle(QStringLiteral("Team"));
    server.seedGroups(kAccount, {team});
    ASSERT_TRUE(openLoader());
    // Checks that the server holds more than the one seeded group, so the expected single row
    // really leaves the system groups out.
    ASSERT_GT(server.entries(kAccount, GDataEntryBase::Kind::ContactGroup)->entries().size(), 1u)
        << "the account holds its system groups";
    EXPECT_EQ(loader->googleGroupModel()->rowCount(), 1);
    // On the data API "in no group" is no membership at all, as the option beside it takes
    // them; the words say that My Contacts counts.
    EXPECT_EQ(countsShown(loader, "googleCounts"),
              QStringLiteral("1 group, 2 contacts, 2 in no group, not even My Contacts"));
    // What a fetch after a deletion leaves in the lists.
    std::vector<GDataEntryContactPtr> contacts = tool()->lists().contacts();
    ASSERT_EQ(contacts.size(), 2u);
    contacts.pop_back();
    tool()->lists().setContacts(contacts);
    QCoreApplication::processEvents();
    EXPECT_EQ(countsShown(loader, "googleCounts"),
              QStringLiteral("1 group, 1 contact, 1 in no group, not even My Contacts"));
}

// A group row counts the group's members of the kinds the upload takes, with the members of its
// subgroups when the upload takes nested groups; the total in no group leaves out members of any.
TEST_F(LoaderWindowTest, AGroupRowCountsTheMembersOfTheKindsTaken)
{
    // Mixed holds Ann, Bob and the company Cedar Works. Its subgroup Inner holds Bob and Eve. Dan
    // is in no group.
    const GroupPtr group = addGroup(QStringLiteral("Mixed"));
    const PersonPtr bob = addPerson(QStringLiteral("Bob"), QStringLiteral("Birch"));
    for (const PersonPtr &member : {addPerson(QStringLiteral("Ann"), QStringLiteral("Ash")), bob,
                                    addPerson(QString(), QStringLiteral("Cedar Works"), true)})
        ASSERT_TRUE(group->addMember(member));
    const GroupPtr inner = addGroup(QStringLiteral("Inner"));
    ASSERT_TRUE(group->addSubgroup(inner));
    for (const PersonPtr &member : {bob, addPerson(QStringLiteral("Eve"), QStringLiteral("Fir"))})
        ASSERT_TRUE(inner->addMember(member));
    addPerson(QStringLiteral("Dan"), QStringLiteral("Elm"));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(openLoader());
    UserDefaults &ud = UserDefaults::standard();
    struct Case
    {
        bool people;
        bool companies;
        bool nested;
        int mixed;
        int inner;
        // The Me record and Dan.
        int noGroup;
    };
    // With nested groups on, Mixed counts Ann, Bob, Cedar Works and Eve, which is 4: Bob, who is
    // in both, counts once. With people only it counts Ann and Bob, plus Eve when nested, which is
    // 2 or 3. Inner holds no company, so it counts 0 whenever people are off.
    for (const Case &c : {Case{true, true, false, 3, 2, 2}, Case{true, false, false, 2, 2, 2},
                          Case{false, true, false, 1, 0, 0}, Case{false, false, false, 0, 0, 0},
                          Case{true, true, true, 4, 2, 2}, Case{true, false, true, 3, 2, 2},
                          Case{false, true, true, 1, 0, 0}}) {
        ud.setBool(c.people, abkeys::gmUpdatePeople);
        ud.setBool(c.companies, abkeys::gmUpdateCompanies);
        // The nested-groups preference is stored as an integer, 1 or 0.
        ud.setInteger(c.nested ? 1 : 0, googlekeys::gmRecurseGroups);
        // The counts depend on the defaults just set, so they are recomputed for each case.
        loader->setABBackingData();
        QHash<QString, int> counts;
        // Each row of localABGroupArray() is a map with "groupName" and "groupCount" entries.
        for (const QVariantMap &row : loader->localABGroupArray())
            counts.insert(row.value(QStringLiteral("groupName")).toString(),
                          row.value(QStringLiteral("groupCount")).toInt());
        // Failure messages name the case by its three switches.
        const std::string name = "people " + std::to_string(c.people) + ", companies " +
                                 std::to_string(c.companies) + ", nested " +
                                 std::to_string(c.nested);
        EXPECT_EQ(counts, (QHash<QString, int>{{QStringLiteral("Mixed"), c.mixed},
                                               {QStringLiteral("Inner"), c.inner}}))
            << name;
        EXPECT_EQ(loader->totalABNoGroups(), c.noGroup) << name;
    }
}

// Steps that come faster than a person reads are not each shown, but the line and the bar end on
// the last one.
TEST_F(LoaderWindowTest, ProgressStepsInQuickSuccessionEndShowingTheLastOne)
{
    ASSERT_TRUE(openLoader());
    QLabel *const line = loader->statusTextField();
    loader->openUserInfoWithMessage(QStringLiteral("Starting"), 1000);
    // 500 updates after the opening message bring the count to 501.
    for (int step = 1; step <= 500; ++step)
        loader->updateUserInfoWithMessage(QStringLiteral("Step %1").arg(step));
    // The stored message is the latest one at once, while the visible line may lag behind it.
    EXPECT_EQ(loader->statusMessage(), QStringLiteral("Step 500"));
    EXPECT_EQ(loader->updateCount(), 501);
    // The label catches up only after the loop, so it is polled, with 5000 as the bound of the
    // wait.
    EXPECT_TRUE(runUntil([&] { return line->text() == QStringLiteral("Step 500"); }, 5000))
        << line->text().toStdString();
    EXPECT_EQ(loader->statusProgressBar()->value(), 501);
    loader->closeUserInfo();
}

TEST_F(LoaderWindowTest, AtItsSmallestTheWindowShowsEveryButtonsWholeLabel)
{
    ASSERT_TRUE(openLoader());
    QWidget *const window = loader->window();
    window->show();
    for (int tab = 0; tab < loader->syncTabView()->count(); ++tab) {
        loader->syncTabView()->setCurrentIndex(tab);
        // Asking for 1×1 shrinks the window to its minimum size for the current tab's layout.
        window->resize(1, 1);
        QCoreApplication::processEvents();
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            // Hidden buttons and buttons without text have no label that could be cut.
            if (!button->isVisibleTo(window) || button->text().isEmpty())
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width())
                << qPrintable(button->text()) << " on tab " << tab;
        }
    }
}

TEST_F(LoaderWindowTest, CheckABNamesTheDuplicatedAddresses)
{
    ASSERT_TRUE(openLoader());
    // With only Me in the book, the check finds no duplicates and reports an informational prompt.
    loader->checkABButton()->click();
    // The prompt count is polled because the check's prompt is not read back at once.
    ASSERT_TRUE(runUntil([this] { return prompter.shown().size() == 1; }));
    EXPECT_EQ(prompter.shown().last().prompt.message, loadertexts::compatibleTitle);
    EXPECT_EQ(prompter.shown().last().prompt.style, Prompt::Style::Informational);

    for (const char *last : {"One", "Two"}) {
        const PersonPtr person = addPerson(QStringLiteral("Dup"), QString::fromUtf8(last));
        // Both people get the same work address; the duplicate warning must list that address as
        // its details.
        person->setValueForProperty(QVariant::fromValue(labelledValues(
                                        PropertyType::MultiString,
                                        {{kABEmailWorkLabel, QStringLiteral("dup@example.org")}})),
                                    kABEmailProperty);
    }
    ASSERT_TRUE(AddressBook::shared()->save());
    loader->checkABButton()->click();
    ASSERT_TRUE(runUntil([this] { return prompter.shown().size() == 2; }));
    EXPECT_EQ(prompter.shown().last().prompt.message, loadertexts::duplicatesTitle);
    EXPECT_EQ(prompter.shown().last().prompt.style, Prompt::Style::Warning);
    EXPECT_EQ(prompter.shown().last().prompt.informativeText, QStringLiteral("dup@example.org"));
}

TEST_F(LoaderWindowTest, TheResultSheetOpensTheGooglePageWhenLaunchingIsOn)
{
    UrlRecorder browser(QStringLiteral("http"));
    UserDefaults &ud = UserDefaults::standard();
    ud.setString(QStringLiteral("mail.google.com"), loaderkeys::googleContactDomain);
    ud.setString(QStringLiteral("contacts"), loaderkeys::googleContactURLTag);
    ud.setBool(true, batchkeys::showGoogleAlerts);
    ASSERT_TRUE(openLoader());
    for (const bool launch : {false, true}) {
        // Each round resets the browser keys, so only the launch switch differs between rounds.
        ud.setBool(true, loaderkeys::useSafari);
        ud.setBool(launch, loaderkeys::launchSafari);
        ud.setBool(false, loaderkeys::isSafariRunning);
        browser.opened.clear();
        loader->cleanupGUIforProcess(QStringLiteral("Test"), QString(), std::nullopt);
        ASSERT_TRUE(settle());
        EXPECT_EQ(browser.opened.size(), launch ? 1 : 0) << launch;
        // Guards front(), so an empty list fails only the size check above.
        if (launch && !browser.opened.isEmpty()) {
            EXPECT_EQ(browser.opened.front().toString(),
                      QStringLiteral("http://mail.google.com/mail/contacts"));
        }
    }
}

TEST_F(LoaderWindowTest, TheLoginSheetHandsTheTypedPasswordToTheEngineInBothKeychainModes)
{
    ASSERT_TRUE(openLoader());
    UserDefaults &ud = UserDefaults::standard();
    for (const bool keychain : {false, true}) {
        ud.setBool(keychain, loaderkeys::useKeychain);
        // Logging out first means each round needs the login sheet to succeed.
        tool()->logout();
        loader->openLoginPanel();
        ASSERT_TRUE(loader->loginPanel()->isVisible());
        EXPECT_EQ(loader->loginPanel()->windowModality(), Qt::WindowModal);
        // The shared login sheet with the loader's title and label, and no line above the fields.
        EXPECT_EQ(loader->loginPanel()->windowTitle(), "Google Account");
        EXPECT_FALSE(loader->loginPanel()->findChild<QLabel *>("loginMessage")->isVisible());
        bool labelled = false;
        for (const QLabel *label : loader->loginPanel()->findChildren<QLabel *>())
            labelled |= label->buddy() == loader->userTextField() && label->text() == "Account:";
        EXPECT_TRUE(labelled);
        loader->userTextField()->setText(QStringLiteral("bob"));
        loader->pwTextField()->setText(kPassword);
        EXPECT_TRUE(loader->canLogin());
        loader->login();
        EXPECT_FALSE(loader->loginPanel()->isVisible());
        EXPECT_TRUE(runUntil([this] { return tool()->isLoggedIn(); })) << keychain;
    }
    // After both modes, the typed password is the one stored for the account.
    EXPECT_EQ(storedPassword(kAccount), kPassword);

    int result = 0;
    // Records the code with which the sheet finishes; cancelling must finish it with -1001.
    QObject::connect(loader->loginPanel(), &QDialog::finished, [&result](int r) { result = r; });
    loader->openLoginPanel();
    loader->cancelLogin();
    EXPECT_EQ(result, -1001);
}

TEST_F(LoaderWindowTest, DoAppleScriptLogsAndAnswersTheScriptsError)
{
    ASSERT_TRUE(openLoader());
    // The script is expected to fail here; the answer then carries the script's error text instead
    // of "Success".
    const QString answer =
        loader->doAppleScript(QStringLiteral("tell application \"Finder\" to quit"));
    EXPECT_NE(answer, QStringLiteral("Success"));
    EXPECT_FALSE(answer.isEmpty());
}

// The window in each of its states; with TOLVANE_SCREENS_DIR set, each is also saved as a picture
// (scripts/screens runs this under a real display).
TEST_F(LoaderWindowTest, TheSimpleLayoutHidesTheTablesAndKeepsTheTopLeftCorner)
{
    for (const char *name : {"Family", "Sailing club", "Work"})
        addGroup(QString::fromUtf8(name));
    for (int i = 0; i < 4; ++i)
        addPerson(QStringLiteral("Person%1").arg(i), QStringLiteral("Example"));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(openLoader());
    QWidget *window = loader->window();
    window->move(100, 80);
    const QString screens = qEnvironmentVariable("TOLVANE_SCREENS_DIR");
    // Saves a picture only when the screens directory variable is set; processEvents first lets
    // pending paints reach the widget.
    const auto grab = [&](const QString &name, QWidget *widget) {
        if (screens.isEmpty())
            return;
        QCoreApplication::processEvents();
        widget->grab().save(QDir(screens).filePath(name + QStringLiteral(".png")));
    };
    QTableView *abTable = window->findChild<QTableView *>(QStringLiteral("abGroupTable"));
    ASSERT_TRUE(abTable);
    loader->syncTabView()->setCurrentIndex(0);
    EXPECT_TRUE(abTable->isVisible());
    grab(QStringLiteral("dataloader-atog"), window);
    loader->syncTabView()->setCurrentIndex(1);
    grab(QStringLiteral("dataloader-gtoa"), window);

    // The full layout's geometry, taken before the simple layout is switched on, is the reference
    // for both checks below.
    const QRect full = window->geometry();
    // The test treats the control with tag 30 as the layout switch; each click toggles between the
    // simple and the tabbed layout.
    QAbstractButton *layout = loader->controlWithTag(30);
    ASSERT_TRUE(layout);
    layout->click();
    EXPECT_EQ(UserDefaults::standard().stringForKey(loaderkeys::gsTabViewIdentifier),
              QStringLiteral("Simple"));
    EXPECT_FALSE(abTable->isVisible());
    EXPECT_TRUE(loader->simpleUploadButton()->isVisible() ||
                loader->simpleDownloadButton()->isVisible());
    // The simple layout may not grow the window, and it keeps the window's top-left corner in
    // place.
    EXPECT_LE(window->height(), full.height());
    EXPECT_EQ(window->geometry().topLeft(), full.topLeft());
    grab(QStringLiteral("dataloader-simple"), window);
    layout->click();
    EXPECT_NE(UserDefaults::standard().stringForKey(loaderkeys::gsTabViewIdentifier),
              QStringLiteral("Simple"));
    // Leaving the simple layout restores the full size recorded before.
    EXPECT_EQ(window->size(), full.size());

    loader->openLoginPanel();
    EXPECT_TRUE(loader->loginPanel()->isVisible());
    QCoreApplication::processEvents();
    grab(QStringLiteral("dataloader-login"), loader->loginPanel());
    loader->cancelLogin();
}

} // namespace
