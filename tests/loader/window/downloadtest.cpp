/*
 * Runs the loader window's download passes against a seeded test Google server and checks what
 * they leave in the address book. SetUp seeds the account with the seed's groups and then with its
 * contacts, placing them in those groups and in the system contacts group, and keeps the
 * identifiers the server returns. Each test opens the loader and clicks a download button through
 * runPass. It then reads the book through linkedPeople, bookGroupNames or a snapshot, and compares
 * that with the seeded identifiers. When a pass is expected to ask about its counts, the test
 * queues the prompter's answer before the pass runs. deleteOnServer changes the account between
 * passes through the tool's own contact service.
 */
#include "tests/loader/window/dataloadertest.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "google/batch/batchkeys.h"
#include "google/download/downloadkeys.h"
#include "google/entries/contactaccessors.h"
#include "loader/loaderkeys.h"
#include "loader/window/grouprowsmodel.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "tests/support/google/booksnapshot.h"
#include "tests/support/google/downloadroad.h"
#include "tests/support/google/googleaccountseed.h"
#include "tests/support/logcapture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>

namespace {

namespace seed = googleaccountseed;

class DownloadTest : public DataLoaderTest
{
protected:
    // Seed indexes 0 to 29 are tried, and those seed::isDeleted marks are never sent, so
    // contactIDs can hold fewer than 30 entries.
    static constexpr int kContacts = 30;

    void SetUp() override
    {
        DataLoaderTest::SetUp();
        std::vector<GDataEntryPtr> groups;
        for (const QString &title : seed::groupTitles())
            groups.push_back(GDataEntryContactGroup::contactGroupEntryWithTitle(title));
        // The group identifiers come back in the order of seed::groupTitles, and contactAt uses
        // them to give each contact its memberships.
        groupIDs = server.seedGroups(kAccount, groups);
        QString myContacts;
        // The system contacts group is looked up after seeding so that its identifier is the
        // server's own; if no group matches, myContacts stays empty.
        const GDataFeedPtr feed = server.entries(kAccount, GDataEntryBase::Kind::ContactGroup);
        for (const GDataEntryPtr &entry : feed->entries()) {
            const auto group = std::static_pointer_cast<GDataEntryContactGroup>(entry);
            if (group->systemGroup() == QLatin1String(kGDataSystemGroupContacts))
                myContacts = group->identifier();
        }
        std::vector<GDataEntryPtr> contacts;
        for (int index = 0; index < kContacts; ++index) {
            if (!seed::isDeleted(index))
                contacts.push_back(seed::contactAt(index, groupIDs, myContacts));
        }
        // contactIDs counts only the contacts actually seeded, and every test compares the book's
        // links against it.
        contactIDs = server.seedContacts(kAccount, contacts);
    }

    // People of the book by the Google identifier they are linked to.
    QHash<QString, PersonPtr> linkedPeople()
    {
        QHash<QString, PersonPtr> people;
        for (const PersonPtr &person : AddressBook::shared()->people()) {
            const QString id =
                person->valueForProperty(AddressBookTool::contactIDPropertyName()).toString();
            // Persons without a link are left out, which keeps an unlinked Me record out of the
            // hash; if two persons hold the same identifier, the later one replaces the earlier.
            if (!id.isEmpty())
                people.insert(id, person);
        }
        return people;
    }
    QStringList bookGroupNames()
    {
        QStringList names;
        for (const GroupPtr &group : AddressBook::shared()->groups())
            names << group->valueForProperty(kABGroupNameProperty).toString();
        // Sorted so that the comparison with the seed titles does not depend on the order in which
        // the book returns its groups.
        names.sort();
        return names;
    }
    void deleteOnServer(const QString &identifier)
    {
        ASSERT_TRUE(tool());
        // Searches the tool's fetched contact list, so a pass must have loaded it first; an
        // identifier that is not in it deletes nothing and adds no failure.
        for (const GDataEntryContactPtr &contact : tool()->contactArray()) {
            if (contact->identifier() != identifier)
                continue;
            bool done = false;
            // Both the success and the failure callback set done, so this only waits; a failed
            // delete shows up later in the test's own expectations.
            tool()->contactService()->deleteEntry(
                *contact, tool(), [&](const auto &, const auto &) { done = true; },
                [&](const auto &, const auto &) { done = true; });
            // A fatal assertion here returns only from this helper, and the calling test goes on.
            ASSERT_TRUE(runUntil([&] { return done; }));
        }
    }

    QStringList groupIDs;
    QStringList contactIDs;
};

TEST_F(DownloadTest, MakesTheBookIdenticalToTheAccountAndASecondRunRewritesNothing)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    const QHash<QString, PersonPtr> people = linkedPeople();
    EXPECT_EQ(QSet<QString>(people.keyBegin(), people.keyEnd()),
              QSet<QString>(contactIDs.cbegin(), contactIDs.cend()));
    // Me stays, and nothing else is there.
    EXPECT_EQ(AddressBook::shared()->people().size(), contactIDs.size() + 1);
    QStringList titles = seed::groupTitles();
    titles.sort();
    EXPECT_EQ(bookGroupNames(), titles);

    // The second pass must leave everything booksnapshot records equal, so an unchanged contact is
    // not written again.
    const booksnapshot::Snapshot before = booksnapshot::snapshot();
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    EXPECT_EQ(booksnapshot::snapshot(), before);
}

// A pass that follows its preview at once takes over the contacts, from the start of the list,
// that the preview found no person for, and makes their persons without searching. A person the
// book holds for a contact halfway down the list, there at the preview or added after it as the
// pass starts, is still the one that contact is written into, and no one else is made or
// removed.
TEST_F(DownloadTest, APersonTheBookHoldsForALaterContactIsWrittenIntoNotDuplicated)
{
    ASSERT_TRUE(openLoader());
    // The case runs twice, and emptyBook resets the book at the start of each run.
    for (const bool addedAsThePassStarts : {false, true}) {
        SCOPED_TRACE(addedAsThePassStarts ? "added as the pass starts" : "there at the preview");
        ASSERT_TRUE(downloadroad::emptyBook());
        const std::vector<GDataEntryContactPtr> &contacts = tool()->contactArray();
        ASSERT_GT(contacts.size(), 2u);
        // The middle contact, for example index 10 of 20, so it sits past the ones the pass makes
        // without searching.
        const GDataEntryContactPtr later = contacts.at(contacts.size() / 2);
        // A title "Ann Lee Ray" gives first name "Ann" and last name "Lee Ray"; a missing title
        // splits into one empty word, and the assertion below stops the case.
        const QStringList words = later->title().value_or(QString()).split(u' ');
        ASSERT_FALSE(words.first().isEmpty());
        const PersonPtr held = Person::create();
        held->setValueForProperty(words.first(), kABFirstNameProperty);
        if (words.size() > 1)
            held->setValueForProperty(words.mid(1).join(u' '), kABLastNameProperty);
        // Inside this lambda, a failing assertion ends only the lambda, not the test.
        const auto addHeld = [&] {
            ASSERT_TRUE(AddressBook::shared()->addRecord(held));
        };
        // A default Connection is used in the preview case, so the disconnect below has nothing to
        // undo.
        const QMetaObject::Connection connection =
            addedAsThePassStarts
                ? QObject::connect(loader, &DataMoverWindowController::passStarting, loader,
                                   addHeld)
                : QMetaObject::Connection();
        if (!addedAsThePassStarts)
            addHeld();
        ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
        QObject::disconnect(connection);
        // Asserted first so that the line below never dereferences a null person.
        ASSERT_TRUE(linkedPeople().value(later->identifier()));
        EXPECT_EQ(linkedPeople().value(later->identifier())->uniqueId(), held->uniqueId());
        // Me and a person for each contact.
        EXPECT_EQ(AddressBook::shared()->people().size(), contactIDs.size() + 1);
    }
}

// The pass writes its lines to the log together at its end: one for each person it wrote, counted
// in order.
TEST_F(DownloadTest, TheLogHoldsALineForEachPersonWrittenOnceThePassHasEnded)
{
    ASSERT_TRUE(openLoader());
    const LogCapture log;
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    // A line such as "3 - Ann Lee" gives the number 3 and the title "Ann Lee"; lines of any other
    // shape are skipped.
    static const QRegularExpression numbered(QStringLiteral("^([0-9]+) - (.*)$"));
    QStringList titles;
    for (const QString &line : log.lines()) {
        const QRegularExpressionMatch match = numbered.match(line);
        if (!match.hasMatch())
            continue;
        // Each number must be one more than the count of lines seen so far, so the lines run 1, 2,
        // 3 with no gap or repeat.
        EXPECT_EQ(match.captured(1).toInt(), titles.size() + 1) << line.toStdString();
        titles << match.captured(2);
    }
    QStringList expected;
    // The titles are expected in the order of the tool's contact list, taken through
    // tolvane::tolvaneTitle.
    for (const GDataEntryContactPtr &contact : tool()->contactArray())
        expected << tolvane::tolvaneTitle(*contact);
    EXPECT_EQ(titles.size(), linkedPeople().size());
    EXPECT_EQ(titles, expected);
}

// The data mask a person keeps says which options wrote it: a download after one of them changed
// writes every linked person again and stamps the new mask.
TEST_F(DownloadTest, AChangedOptionRewritesEveryLinkedPersonUnderTheNewMask)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    UserDefaults &ud = UserDefaults::standard();
    const QString maskProperty = AddressBookTool::contactLinkPropertyNames().dataMask;
    const QString first = ud.stringForKey(abkeys::addressBookDataMask);
    for (const PersonPtr &person : linkedPeople())
        ASSERT_EQ(person->valueForProperty(maskProperty).toString(), first);

    // Flipping abUpdateNotes must change addressBookDataMask, and the check below that the mask
    // differs confirms this.
    ud.setBool(!ud.boolForKey(googlekeys::abUpdateNotes), googlekeys::abUpdateNotes);
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    const QString second = ud.stringForKey(abkeys::addressBookDataMask);
    EXPECT_NE(second, first);
    const QHash<QString, PersonPtr> people = linkedPeople();
    // The count equals contactIDs, so the Me record holds no link and no contact is linked twice.
    EXPECT_EQ(people.size(), contactIDs.size());
    for (const PersonPtr &person : people)
        EXPECT_EQ(person->valueForProperty(maskProperty).toString(), second);
}

// Whatever the alerts option, a download ends by closing its progress: its confirmation is the
// only sheet, and it reads Google only through its own fetch.
TEST_F(DownloadTest, EndsWithNoResultSheetAndNoFetchAfterIt)
{
    UserDefaults::standard().setBool(true, batchkeys::showGoogleAlerts);
    ASSERT_TRUE(openLoader());
    for (QAbstractButton *button :
         {loader->simpleDownloadButton(), loader->advancedDownloadButton()}) {
        SCOPED_TRACE(button->text().toStdString());
        // Counts are taken for each button, so each pass must add exactly one prompt, its
        // confirmation, even with alerts switched on.
        const qsizetype shown = prompter.shown().size();
        server.clearRequestLog();
        ASSERT_TRUE(runPass(button));
        EXPECT_EQ(prompter.shown().size(), shown + 1) << promptMessages().join(" | ").toStdString();
        // Exactly one read of the groups feed is allowed: the pass's own fetch.
        EXPECT_EQ(requestsTo(QStringLiteral("/m8/feeds/groups/")).size(), 1);
    }
}

// A download shows no sheet at its end; the status line stays and says what the pass did to the
// book's records.
TEST_F(DownloadTest, TheStatusLineSaysWhatThePassAddedChangedAndDeleted)
{
    ASSERT_TRUE(openLoader());
    // A hidden field yields "(hidden)", so a failure prints a readable value instead of stale
    // text.
    const auto said = [this] {
        return loader->statusTextField()->isVisible() ? loader->statusTextField()->text()
                                                      : QStringLiteral("(hidden)");
    };
    const QString line =
        QStringLiteral("Simple Address Book Update done: %1 added, %2 changed, %3 deleted in the "
                       "Address Book.");
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    // With 20 seeded contacts the expected line is "Simple Address Book Update done: 20 contacts
    // added, 0 changed, 0 deleted in the Address Book."; each arg fills the lowest placeholder
    // still left.
    EXPECT_EQ(said(), line.arg(QStringLiteral("%1 contacts").arg(contactIDs.size())).arg(0).arg(0));

    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    // The second pass over an unchanged account adds, changes and deletes nothing.
    EXPECT_EQ(said(), line.arg(QStringLiteral("0 contacts")).arg(0).arg(0));

    deleteOnServer(contactIDs.at(2));
    prompter.answer(kAlertSecondButtonReturn); // the counts
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    // Only the ends of the line are checked, because the changed count after a deletion is not
    // fixed here.
    EXPECT_TRUE(
        said().startsWith(QStringLiteral("Simple Address Book Update done: 0 contacts added, ")))
        << said().toStdString();
    EXPECT_TRUE(said().endsWith(QStringLiteral(", 1 deleted in the Address Book.")))
        << said().toStdString();
}

// After the deletion the book holds one person for each remaining contact plus Me, which is
// contactIDs.size() - 1 + 1.
TEST_F(DownloadTest, RemovesThePersonOfADeletedContactButNeverTheMeRecord)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    const QString gone = contactIDs.at(2);
    const QString goneABID = linkedPeople().value(gone)->uniqueId();
    deleteOnServer(gone);
    const QString me = AddressBook::shared()->me()->uniqueId();
    prompter.answer(kAlertSecondButtonReturn); // the counts
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    EXPECT_FALSE(AddressBook::shared()->personForUniqueId(goneABID));
    EXPECT_TRUE(AddressBook::shared()->personForUniqueId(me));
    EXPECT_EQ(AddressBook::shared()->people().size(), contactIDs.size());
}

// Options that leave out contacts or system groups must not make the pass delete the records they
// leave out: the person count stays, and the Friends group survives.
TEST_F(DownloadTest, ContactsAndGroupsLeftOutByTheOptionsKeepTheirRecords)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    const int people = int(AddressBook::shared()->people().size());
    // A group paired with Google's Friends group.
    const GroupPtr friends = Group::create();
    friends->setValueForProperty(QStringLiteral("Friends"), kABGroupNameProperty);
    ASSERT_TRUE(AddressBook::shared()->addRecord(friends));
    ASSERT_TRUE(AddressBook::shared()->save());
    UserDefaults &ud = UserDefaults::standard();
    ud.setBool(true, loaderkeys::abUpdateNoEmailAddrOnly);
    ud.setBool(false, loaderkeys::abUpdateGroupsIncludeSystemGroups);
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    EXPECT_EQ(AddressBook::shared()->people().size(), people);
    EXPECT_TRUE(AddressBook::shared()->groupForUniqueId(friends->uniqueId()));
}

// Both phases run the advanced download through the group model's ticks; the first phase must
// delete nothing, and the second keeps only the first group's members and Me.
TEST_F(DownloadTest, AdvancedTakesTheTicksConfirmedAndDeletesNothingForEmptyGroups)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    const int people = int(AddressBook::shared()->people().size());
    UserDefaults &ud = UserDefaults::standard();
    GroupRowsModel *model = loader->googleGroupModel();
    ASSERT_GT(model->rowCount(), 0);
    // A group of no members, ticked, with both removals asked for: nothing may go.
    server.seedGroups(
        kAccount, {GDataEntryContactGroup::contactGroupEntryWithTitle(QStringLiteral("Empty"))});
    tool()->fetchAllGroupsWithUIRefresh(true, true);
    // Waits until the refreshed model lists the new group, because ticking a row that is not there
    // yet would tick nothing.
    ASSERT_TRUE(runUntil([&] {
        for (const QVariantMap &row : model->rows())
            if (row.value("groupName") == "Empty")
                return true;
        return false;
    }));
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row, 0)).toString() == "Empty")
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    ud.setBool(true, loaderkeys::abRemoveOtherContacts);
    ud.setBool(true, loaderkeys::abRemoveOtherGroups);
    ASSERT_TRUE(runPass(loader->advancedDownloadButton()));
    // Ticking only an empty group, with both removal options on, still leaves the person count
    // unchanged.
    EXPECT_EQ(AddressBook::shared()->people().size(), people);

    // The first seeded group ticked before the confirmation: its members stay, every other record
    // that the deletion test allows goes.
    const QString first = seed::groupTitles().front();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row, 0)).toString() == first)
            model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    }
    ud.setBool(true, loaderkeys::abRemoveOtherContacts);
    // The counts, and the second question: most of the book goes.
    prompter.answer(kAlertSecondButtonReturn);
    prompter.answer(kAlertSecondButtonReturn);
    ASSERT_TRUE(runPass(loader->advancedDownloadButton()));
    int members = 0;
    // Counts the memberships in the first seeded group across the fetched contacts; Me accounts
    // for the extra person in the check below.
    for (const GDataEntryContactPtr &contact : tool()->contactArray()) {
        for (const GDataGroupMembershipInfo &membership : contact->groupMembershipInfos())
            members += membership.href == groupIDs.front() ? 1 : 0;
    }
    ASSERT_GT(members, 0);
    EXPECT_EQ(AddressBook::shared()->people().size(), members + 1);
}

} // namespace
