// The browser's deletes, memberships and flags against the loopback server: what the actions send
// is what the server holds afterwards, and what the preferences forbid is never sent.
#include "app/windows/windowfactory.h"
#include "browser/actions/browseractions.h"
#include "browser/actions/functiontabview.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/contactcolumns.h"
#include "browser/models/grouparraycontroller.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/tables/contacttableview.h"
#include "browser/tables/grouptableview.h"
#include "browser/window/browserwindowcontroller.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/ui/beep.h"
#include "platform/ui/keyboardmodifiers.h"

#include "tests/support/app/mainprogramtest.h"

#include <QDir>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Each test starts the whole program against a loopback server seeded with two groups and three
// contacts, opens the browser window, drives an action, and then judges the result by the server's
// live entries rather than by the window.
class BrowserBatchActionsTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        // Registers the maker before startProgram runs, so the browser window the program opens is
        // a BrowserWindowController that browser() can cast to.
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        // The identifiers come back in the order the groups were given, Golf first and Work
        // second; value() yields an empty string if fewer came back.
        const QStringList groups = server.seedGroups(
            kAccount, {GDataEntryContactGroup::contactGroupEntryWithTitle(QStringLiteral("Golf")),
                       GDataEntryContactGroup::contactGroupEntryWithTitle(QStringLiteral("Work"))});
        golfID = groups.value(0);
        workID = groups.value(1);
        std::vector<GDataEntryPtr> contacts;
        // Ann is in Golf, Bo is in both, and Cy is in neither. Later checks rely on this: removing
        // Golf from Ann and Bo leaves Bo with Work alone.
        const std::pair<const char *, QStringList> seeded[] = {
            {"Ann Lee", {golfID}}, {"Bo Karl", {golfID, workID}}, {"Cy Acme", {}}};
        for (const auto &[title, memberships] : seeded) {
            auto contact = GDataEntryContact::contactEntryWithTitle(QString::fromLatin1(title));
            std::vector<GDataGroupMembershipInfo> infos;
            for (const QString &group : memberships)
                infos.push_back(GDataGroupMembershipInfo::groupMembershipInfoWithHref(group));
            contact->setGroupMembershipInfos(infos);
            contacts.push_back(contact);
        }
        server.seedContacts(kAccount, contacts);
        addReadersToBook();
        // With this preference at 1 the browser lists every contact, which is what openBrowser's
        // wait for three rows depends on.
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
        // Beeps are counted instead of sounded, and the handler in place before is kept so
        // TearDown can put it back.
        previousBeep = beep::setHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        // Drops any forced modifier keys, so a test that held Option does not leak it into the
        // next test.
        keyboardmodifiers::setCurrentForTesting(std::nullopt);
        beep::setHandler(previousBeep);
        MainProgramTest::TearDown();
    }

    BrowserWindowController *browser() const
    {
        // Null until the program has made its browser window; openBrowser polls through this until
        // it appears.
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }
    bool openBrowser()
    {
        // True once the program has started and the browser lists all three contacts and both
        // seeded groups. The groups must be above row 0, which holds the All row that the delete
        // test reads with front().
        return startProgram() && runUntil([this] {
                   return browser() && browser()->contactArrayController() &&
                          browser()->contactArrayController()->rowCount() == 3 &&
                          groupRow(golfID) > 0 && groupRow(workID) > 0;
               });
    }
    // Scans the browser's group list and answers the first row with this identifier, or -1 when it
    // is not listed.
    int groupRow(const QString &identifier) const
    {
        const QList<GroupRow> &rows = browser()->groupArrayController()->groupArray();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row].identifier == identifier)
                return row;
        }
        return -1;
    }
    int contactRow(const QString &title) const
    {
        // Reads the name column in the current arrangement, so a row taken before a re-sort must
        // be looked up again; answers -1 when the title is not listed.
        ContactArrayController &contacts = *browser()->contactArrayController();
        for (int row = 0; row < contacts.rowCount(); ++row) {
            if (contacts.arrangedObject(row).value("name").toString() == title)
                return row;
        }
        return -1;
    }
    QString gIDOf(const QString &title) const
    {
        // Identifiers stay with their contacts when rows move, which is why the delete test names
        // its contacts by identifier before it sorts.
        return browser()->contactArrayController()->gIDAt(contactRow(title));
    }
    void selectContacts(const QStringList &titles)
    {
        // Replaces the browser's own contact selection with the whole rows of the given titles, so
        // the actions and commands act on exactly those contacts.
        QItemSelectionModel *const selection = browser()->groupSetController()->contactSelection();
        selection->clearSelection();
        for (const QString &title : titles)
            selection->select(browser()->contactArrayController()->index(contactRow(title), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The live entries on the server.
    std::vector<GDataEntryPtr> live(GDataEntryBase::Kind kind)
    {
        std::vector<GDataEntryPtr> entries;
        // A null feed gives an empty list. Entries marked deleted are skipped, so a contact
        // deleted on the server reads as absent.
        if (const GDataFeedPtr feed = server.entries(kAccount, kind)) {
            for (const GDataEntryPtr &entry : feed->entries()) {
                if (!entry->isDeleted())
                    entries.push_back(entry);
            }
        }
        return entries;
    }
    // The first live contact with this title, or null; the tests read null as deleted on the
    // server.
    GDataEntryContactPtr serverContact(const QString &title)
    {
        for (const GDataEntryPtr &entry : live(GDataEntryBase::Kind::Contact)) {
            if (entry->title() == title)
                return std::static_pointer_cast<GDataEntryContact>(entry);
        }
        return nullptr;
    }
    // Sorted so that comparisons do not depend on the server's order; empty when the contact is
    // gone.
    QStringList groupsOf(const QString &title)
    {
        QStringList hrefs;
        if (const GDataEntryContactPtr contact = serverContact(title)) {
            for (const GDataGroupMembershipInfo &info : contact->groupMembershipInfos())
                hrefs.append(info.href);
        }
        hrefs.sort();
        return hrefs;
    }
    bool groupLive(const QString &identifier)
    {
        for (const GDataEntryPtr &entry : live(GDataEntryBase::Kind::ContactGroup)) {
            if (entry->identifier() == identifier)
                return true;
        }
        return false;
    }
    // Counts the requests logged to the batch endpoint since the last clearRequestLog, so 0 shows
    // that nothing was sent.
    int batchesSent() { return int(requestsTo(QStringLiteral("/batch")).size()); }

    QString golfID;
    QString workID;
    std::function<void()> previousBeep;
    int beeps = 0;
};

TEST_F(BrowserBatchActionsTest, DeletionForbiddenByThePreferencesIsRefusedInASheet)
{
    ASSERT_TRUE(openBrowser());
    UserDefaults::standard().setBool(true, googlekeys::gmUpdateNeverRemoveGroups);
    UserDefaults::standard().setBool(true, googlekeys::gmUpdateNeverRemoveContacts);
    // Clearing the log after start-up leaves in it only what the refused actions might send.
    server.clearRequestLog();
    // Prompts shown during start-up are skipped by indexing from this count.
    const qsizetype before = prompter.shown().size();
    browser()->actions()->deleteGroups({golfID});
    browser()->actions()->deleteContacts({gIDOf("Ann Lee")});
    ASSERT_EQ(prompter.shown().size(), before + 2);
    const ScriptedPrompter::Shown &groups = prompter.shown()[before];
    EXPECT_EQ(groups.prompt.message,
              "Your current preferences do not permit deletion of GoogleGroups");
    EXPECT_EQ(groups.prompt.informativeText,
              "This setting is found on the 'Google' pane under 'Rules'.");
    EXPECT_EQ(groups.prompt.buttons, QStringList{"OK"});
    EXPECT_TRUE(groups.asSheet);
    EXPECT_EQ(prompter.shown()[before + 1].prompt.message,
              "Your current preferences do not permit deletion of Google Contacts");
    // Turns the event loop for 300 ms on a condition that never holds, so any late send has time
    // to reach the log before it is counted.
    runUntil([] { return false; }, 300);
    EXPECT_EQ(batchesSent(), 0);
    EXPECT_TRUE(serverContact("Ann Lee"));
    EXPECT_TRUE(groupLive(golfID));
}

TEST_F(BrowserBatchActionsTest, DeletesTheRowsButNeverTheAllRow)
{
    ASSERT_TRUE(openBrowser());
    UserDefaults::standard().setBool(false, googlekeys::gmUpdateNeverRemoveGroups);
    UserDefaults::standard().setBool(false, googlekeys::gmUpdateNeverRemoveContacts);
    // front() of the group list is the All row; asking to delete it together with Golf must remove
    // Golf alone.
    const QString allID = browser()->groupArrayController()->groupArray().front().identifier;
    browser()->actions()->deleteGroups({allID, golfID});
    ASSERT_TRUE(runUntil([&] { return !groupLive(golfID); }));
    EXPECT_TRUE(groupLive(workID));
    EXPECT_TRUE(groupLive(allID));

    // Named when the sheet opened; the rows move before the answer comes.
    const QStringList named = {gIDOf("Ann Lee"), gIDOf("Cy Acme")};
    browser()->contactsTableView()->sortByColumn(contactcolumns::columnOf(QStringLiteral("name")),
                                                 Qt::DescendingOrder);
    // Two of the three are most of the account: no backup, and the second question answered.
    UserDefaults::standard().setInteger(0, QStringLiteral("gmUpdateBackupMode"));
    prompter.answer(kAlertSecondButtonReturn);
    browser()->actions()->deleteContacts(named);
    ASSERT_TRUE(runUntil([&] { return !serverContact("Ann Lee") && !serverContact("Cy Acme"); }));
    EXPECT_TRUE(serverContact("Bo Karl"));
}

// A heavy-deletion scenario: the selection and preferences, the answers queued, the prompts
// expected after Delete is pressed, and what the server and the backup folder hold afterwards.
struct HeavyDeletionCase
{
    const char *name;
    QStringList selected;
    // The backup preference: never, ask, always.
    int backupMode;
    // The answers after the first question's Delete.
    QList<int> answers;
    bool offered;
    // The second question's title and button; empty when it is not asked.
    QString title;
    QString button;
    bool backedUp;
    bool deleted;
};

// Lets gtest name a case by its name in test output instead of dumping its bytes.
void PrintTo(const HeavyDeletionCase &c, std::ostream *os)
{
    *os << c.name;
}

const QStringList kAllContacts = {"Ann Lee", "Bo Karl", "Cy Acme"};

// Against three contacts, deleting 3 or 2 brings the second question that names the number, while
// deleting 1 of 3 goes after the first question alone, with no answers queued. With backup mode 1
// the offer comes first: the second button backs up, the third skips, and the first stops. Mode 2
// backs up without asking, and mode 0 never backs up.
const HeavyDeletionCase kHeavyDeletionCases[] = {
    {"the whole account, deleted",
     kAllContacts,
     0,
     {kAlertSecondButtonReturn},
     false,
     "This update deletes 3 of the 3 contacts in Google.",
     "Delete 3 Google contacts",
     false,
     true},
    {"the whole account, stopped at the number",
     kAllContacts,
     0,
     {},
     false,
     "This update deletes 3 of the 3 contacts in Google.",
     "Delete 3 Google contacts",
     false,
     false},
    {"most of it, backed up first",
     {"Ann Lee", "Cy Acme"},
     1,
     {kAlertSecondButtonReturn, kAlertSecondButtonReturn},
     true,
     "This update deletes 2 of the 3 contacts in Google.",
     "Delete 2 Google contacts",
     true,
     true},
    {"most of it, the backup skipped",
     {"Ann Lee", "Cy Acme"},
     1,
     {kAlertThirdButtonReturn, kAlertSecondButtonReturn},
     true,
     "This update deletes 2 of the 3 contacts in Google.",
     "Delete 2 Google contacts",
     false,
     true},
    {"stopped at the backup",
     kAllContacts,
     1,
     {kAlertFirstButtonReturn},
     true,
     "",
     "",
     false,
     false},
    {"always backed up",
     kAllContacts,
     2,
     {kAlertSecondButtonReturn},
     false,
     "This update deletes 3 of the 3 contacts in Google.",
     "Delete 3 Google contacts",
     true,
     true},
    {"one of three", {"Bo Karl"}, 1, {}, false, "", "", false, true},
};

class BrowserHeavyDeletionTest : public BrowserBatchActionsTest,
                                 public testing::WithParamInterface<HeavyDeletionCase>
{
};

// Deleting the whole account or most of it from the table, the first question answered Delete:
// the backup is offered first where the preferences ask for it, then a second question names the
// number; Stop at either keeps every contact, and a backup asked for is written before anything
// is sent. A deletion of less than half goes after the first question alone.
TEST_P(BrowserHeavyDeletionTest, MostOfTheAccountIsAskedForAgainWithTheNumberAfterTheBackup)
{
    const HeavyDeletionCase &c = GetParam();
    ASSERT_TRUE(openBrowser());
    UserDefaults::standard().setInteger(c.backupMode, QStringLiteral("gmUpdateBackupMode"));
    const QString backups = browser()->googleTool()->accountBackupFolderPath();
    selectContacts(c.selected);
    // The first answer queued is Delete for the first question; the case's answers follow in the
    // order their questions come.
    prompter.answer(kAlertFirstButtonReturn);
    for (const int answer : c.answers)
        prompter.answer(answer);
    const qsizetype before = prompter.shown().size();
    QTest::keyClick(browser()->contactTableView(), Qt::Key_Delete);
    // Waits up to 3 s for the first selected contact to leave the server. When nothing should be
    // deleted the condition never holds, and the wait runs its full time so that any wrongful send
    // could still show.
    runUntil([&] { return c.deleted && !serverContact(c.selected.front()); }, 3000);

    // Only the prompts raised by this Delete are checked, each taken off the front in the order it
    // was asked.
    QList<ScriptedPrompter::Shown> shown = prompter.shown().mid(before);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.takeFirst().prompt.buttons, (QStringList{"Delete", "Cancel"}));
    if (c.offered) {
        ASSERT_FALSE(shown.isEmpty());
        const Prompt offer = shown.takeFirst().prompt;
        EXPECT_EQ(offer.message, "Back up your Google Contacts before they are deleted?");
        EXPECT_EQ(offer.buttons,
                  (QStringList{"Stop", "Backup, then Proceed", "Skip the backup, just Proceed"}));
        EXPECT_EQ(offer.defaultButton, 0);
    }
    if (!c.title.isEmpty()) {
        ASSERT_FALSE(shown.isEmpty());
        const Prompt again = shown.takeFirst().prompt;
        EXPECT_EQ(again.message, c.title);
        EXPECT_EQ(again.buttons, (QStringList{"Stop", c.button}));
        EXPECT_EQ(again.defaultButton, 0);
    }
    // Whatever prompts remain must not repeat the number question, so it was asked at most once.
    for (const ScriptedPrompter::Shown &other : shown)
        EXPECT_FALSE(other.prompt.message.startsWith("This update deletes"))
            << other.prompt.message.toStdString();
    // A backup counts as written when any zip file is in the account's backup folder.
    EXPECT_EQ(!QDir(backups).entryList({"*.zip"}, QDir::Files).isEmpty(), c.backedUp);
    // Each contact must be gone exactly when the case deletes and that contact was selected.
    for (const QString &title : kAllContacts)
        EXPECT_EQ(!serverContact(title), c.deleted && c.selected.contains(title))
            << title.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowserHeavyDeletionTest, testing::ValuesIn(kHeavyDeletionCases));

TEST_F(BrowserBatchActionsTest, SelectedContactsLeaveTheGroupsOfTheRows)
{
    ASSERT_TRUE(openBrowser());
    // Ann and Bo both leave Golf, which leaves Bo's sorted memberships as Work alone and Ann's
    // without Golf.
    browser()->actions()->removeContactsFromGroups({gIDOf("Ann Lee"), gIDOf("Bo Karl")}, {golfID});
    ASSERT_TRUE(runUntil([&] { return !groupsOf("Bo Karl").contains(golfID); }));
    EXPECT_EQ(groupsOf("Bo Karl"), QStringList{workID});
    EXPECT_FALSE(groupsOf("Ann Lee").contains(golfID));
}

TEST_F(BrowserBatchActionsTest, FlagsReachTheServerAndAPersonKeepsItsGender)
{
    ASSERT_TRUE(openBrowser());
    struct Case
    {
        const char *command;
        QString gender;
        bool company;
    };
    // The cases run in order on the same contact, each from the state the last one left: male sets
    // M, person keeps that M, female sets F, and company clears the gender.
    const Case cases[] = {
        {"flagAsMale:", "M", false},
        // A person stays a person and keeps the gender.
        {"flagAsPerson:", "M", false},
        {"flagAsFemale:", "F", false},
        // A company has no gender.
        {"flagAsCompany:", "", true},
    };
    for (const Case &c : cases) {
        // Cy's row is looked up afresh each round, since the list is refilled after the previous
        // send.
        ASSERT_TRUE(runUntil([&] { return contactRow("Cy Acme") >= 0; }));
        selectContacts({"Cy Acme"});
        ASSERT_TRUE(browser()->performCommand(QString::fromLatin1(c.command)));
        EXPECT_TRUE(runUntil([&] {
            const GDataEntryContactPtr cy = serverContact("Cy Acme");
            return cy && tolvane::tolvaneGender(*cy) == c.gender &&
                   tolvane::tolvaneIsCompany(*cy) == c.company;
        })) << c.command;
        // The lists are fetched again after each send.
        runUntil([] { return false; }, 300);
    }
    // With nothing selected nothing is sent.
    browser()->groupSetController()->contactSelection()->clearSelection();
    server.clearRequestLog();
    browser()->actions()->flagAsCompany();
    EXPECT_EQ(batchesSent(), 0);
}

TEST_F(BrowserBatchActionsTest, OwnContactsDroppedOnAGroupJoinItOnce)
{
    ASSERT_TRUE(openBrowser());
    ContactArrayController &contacts = *browser()->contactArrayController();
    GroupArrayController &groups = *browser()->groupArrayController();
    // Neither has an e-mail address: Option makes the drag the rows' lines.
    keyboardmodifiers::setCurrentForTesting(Qt::AltModifier);
    std::unique_ptr<QMimeData> dragged(contacts.mimeData(
        {contacts.index(contactRow("Ann Lee"), 0), contacts.index(contactRow("Bo Karl"), 0)}));
    ASSERT_TRUE(dragged);
    const QModelIndex onWork = groups.index(groupRow(workID), 0);
    // A drop with row -1 and a valid parent index lands on the Work row itself; canDropMimeData is
    // asked first, as a real drop would be.
    ASSERT_TRUE(groups.canDropMimeData(dragged.get(), Qt::CopyAction, -1, 0, onWork));
    ASSERT_TRUE(groups.dropMimeData(dragged.get(), Qt::CopyAction, -1, 0, onWork));
    ASSERT_TRUE(runUntil([&] { return groupsOf("Ann Lee").contains(workID); }));
    // Bo was in Work already and gets no second membership.
    EXPECT_EQ(groupsOf("Bo Karl").count(workID), 1);
}

TEST_F(BrowserBatchActionsTest, StrippedContactsKeepOnlyMyContacts)
{
    ASSERT_TRUE(openBrowser());
    selectContacts({"Bo Karl"});
    // The command works on the current selection, Bo alone here.
    ASSERT_TRUE(browser()->performCommand("bulkRemoveMemberships:"));
    ASSERT_TRUE(runUntil([&] {
        const QStringList groups = groupsOf("Bo Karl");
        return !groups.contains(golfID) && !groups.contains(workID);
    }));
    // Exactly one membership remains once both seeded groups are gone.
    EXPECT_EQ(groupsOf("Bo Karl").size(), 1);
}

TEST_F(BrowserBatchActionsTest, MergeKeepsTheMasterChosenAloneWhateverTheOrder)
{
    ASSERT_TRUE(openBrowser());
    // With this preference on, the merged contact is expected to take Bo's groups, which is
    // checked after the merge.
    UserDefaults::standard().setBool(true, QStringLiteral("includeMergeGroups"));
    // Ann is the first row, and after the re-sort Cy is: the master is still Ann.
    selectContacts({"Ann Lee"});
    // The master is read while Ann alone is selected; it must not follow row 0 after the sort.
    const QString ann = browser()->actions()->mergeMasterID();
    ASSERT_EQ(contactRow("Ann Lee"), 0);
    const int nameColumn = contactcolumns::columnOf(QStringLiteral("name"));
    browser()->contactsTableView()->sortByColumn(nameColumn, Qt::DescendingOrder);
    ASSERT_EQ(contactRow("Cy Acme"), 0);
    browser()->groupSetController()->contactSelection()->select(
        browser()->contactArrayController()->index(contactRow("Bo Karl"), 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(browser()->actions()->mergeMasterID(), ann);
    ASSERT_TRUE(browser()->performCommand("mergeContacts:"));
    ASSERT_TRUE(runUntil([&] { return !serverContact("Bo Karl"); }));
    ASSERT_TRUE(serverContact("Ann Lee"));
    // The survivor is the same server entry as the master, not a new contact made by the merge.
    EXPECT_EQ(serverContact("Ann Lee")->identifier(), ann);
    // Bo's groups came with him, and Cy, outside the selection, is untouched.
    EXPECT_TRUE(groupsOf("Ann Lee").contains(workID));
    EXPECT_TRUE(serverContact("Cy Acme"));
}

TEST_F(BrowserBatchActionsTest, MergeWhoseMasterLeftTheSelectionSendsNothing)
{
    ASSERT_TRUE(openBrowser());
    selectContacts({"Ann Lee"});
    // Both at once, as a click and a shift-click outside the master would leave them.
    ContactArrayController &contacts = *browser()->contactArrayController();
    QItemSelection others;
    for (const char *title : {"Bo Karl", "Cy Acme"})
        others.select(contacts.index(contactRow(title), 0), contacts.index(contactRow(title), 0));
    // ClearAndSelect swaps in Bo and Cy in one step, so no selection in between still holds Ann,
    // the master.
    browser()->groupSetController()->contactSelection()->select(
        others, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(browser()->groupSetController()->selectedContactIDs().size(), 2);
    server.clearRequestLog();
    const qsizetype before = prompter.shown().size();
    browser()->actions()->mergeContacts();
    // Exactly one prompt is shown, the refusal; afterwards nothing is sent and all three contacts
    // stay live.
    ASSERT_EQ(prompter.shown().size(), before + 1);
    EXPECT_EQ(prompter.shown().back().prompt.message,
              "The contact to merge into is not among the selected contacts");
    runUntil([] { return false; }, 300);
    EXPECT_EQ(batchesSent(), 0);
    EXPECT_EQ(live(GDataEntryBase::Kind::Contact).size(), 3u);
}

TEST_F(BrowserBatchActionsTest, FindAndReplaceChangesTheSelectedContactsOnly)
{
    ASSERT_TRUE(openBrowser());
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger(0, "bulkFieldTag");
    // Ignoring case lets KARL match Karl. With bulkAddIfEmpty off, Cy, who has no match, is
    // expected to stay as he was.
    defaults.setBool(true, "bulkIgnoreCase");
    defaults.setBool(false, "bulkAddIfEmpty");
    FunctionTabView &panes = *browser()->functionTabView();
    // The fields' text reaches the preferences when the action ends their editing.
    panes.findText()->setText("KARL");
    panes.replaceText()->setText("Carl");
    selectContacts({"Bo Karl", "Cy Acme"});
    ASSERT_TRUE(browser()->performCommand("applyBulkChanges:"));
    // The replacement shows on the server as a contact titled Bo Carl.
    ASSERT_TRUE(runUntil([&] { return serverContact("Bo Carl") != nullptr; }));
    // The find text reaches the preferences as it was typed, in capitals.
    EXPECT_EQ(defaults.stringForKey("bulkFindString"), "KARL");
    // Ann was not selected, so she keeps her name even though the action ran.
    EXPECT_TRUE(serverContact("Ann Lee"));
    EXPECT_TRUE(serverContact("Cy Acme"));
}

} // namespace
