/*
 * Tests restoring Google archives: an archive is made by backing up a seeded account or written by
 * hand, fed to an engine, and the result is checked on the test server, in the request log, the
 * journal, the address book and the staging folder. SetUp points the staging and backup folders
 * into a temporary directory and turns alerts off. engineFor signs in a second account, and
 * TearDown removes its keychain item. backUp writes one zip. restore hands it to
 * googleArchivePanelDidEnd and waits for the first sheet whose title is an outcome title.
 * archiveOf zips files under an Archive folder, the layout the restore reads.
 */
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/elementdescriptions.h"
#include "tests/support/google/testpicture.h"
#include "tests/support/nearlyfullfolder.h"
#include "tests/support/scriptedfilechooser.h"

#include "addressbook/addressbookkeys.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "foundation/propertylist.h"
#include "foundation/zeltorfiletool.h"
#include "google/backup/backuplimits.h"
#include "google/batch/batchkeys.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/keychain/keychain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <sys/stat.h>

#include <algorithm>

namespace {

// The account that backups come from in the tests that restore across accounts; kUser is the
// fixture engine's own account and usually the target.
const QString kSource = QStringLiteral("alice@example.com");
// Name of the extended property the program writes on its entries; its aID, gID and other elements
// are what the tests compare after a restore.
const QString kOwn = QStringLiteral("tolvaneContact");
// An extended property standing for another program's data, which a restore must carry over
// unchanged.
const QString kForeign = QStringLiteral("otherProgram");
// restore() treats only sheets with these exact titles as the end of a run, so other sheets shown
// meanwhile do not end the wait; an outcome with any other title makes restore() time out and
// return nothing.
const QStringList kOutcomeTitles = {"Batch update completed", "Batch restore Group failed",
                                    "Batch Restore ContactActions Failed", "Google Restore Failed"};

// Builds an extended property from a name and an optional value, then sets its XML elements as key
// and text pairs, e.g. {{"aID", id}}.
GDataExtendedProperty property(const QString &name,
                               const std::vector<GDataExtendedProperty::XMLValue> &elements,
                               const std::optional<QString> &value = std::nullopt)
{
    GDataExtendedProperty p = GDataExtendedProperty::propertyWithName(name, value);
    p.setXMLValues(elements);
    return p;
}

// Returns the elements of the first property with this name as a map; a repeated key keeps its
// last text. No such property gives an empty map, the same as a property without elements.
std::map<QString, QString> elementsOf(const GDataEntryBase &entry, const QString &name)
{
    for (const GDataExtendedProperty &p : entry.extendedProperties()) {
        if (p.name() == name) {
            std::map<QString, QString> out;
            for (const auto &[key, text] : p.XMLValues())
                out[key] = text;
            return out;
        }
    }
    return {};
}

class GoogleRestoreTest : public CommandServerTest
{
protected:
    // Runs the base setup first so UserDefaults and the engine exist before the folders are
    // redirected; staged() and backUp() then see only files this test made.
    void SetUp() override
    {
        CommandServerTest::SetUp();
        // A temporary directory that could not be made stops SetUp here, before any default points
        // into it.
        ASSERT_TRUE(folders.isValid());
        UserDefaults &ud = UserDefaults::standard();
        ud.setString(folders.filePath("tmp"), googlekeys::tmpFolderPath);
        ud.setString(folders.filePath("backups"), googlekeys::googleBackupFolderPath);
        // Alerts start off; the case "alerts switched on" turns them on and checks the setting is
        // left as it was.
        ud.setBool(false, batchkeys::showGoogleAlerts);
        // Only the staging folder is made in advance; staged() lists it after a refused restore.
        QDir().mkpath(folders.filePath("tmp"));
    }

    void TearDown() override
    {
        // Removes the password of each account engineFor added, before the base teardown, so no
        // keychain item outlives the test.
        for (const QString &account : std::as_const(accounts))
            keychain::deletePassword(KeychainItemRef{keychainService, account});
        CommandServerTest::TearDown();
    }

    // An engine signed in to another account, which the server is given.
    std::unique_ptr<OfferingEngine> engineFor(const QString &account)
    {
        // The account is known to the server and the keychain before the engine is set to it and
        // asked for credentials; the fetch then signs it in, and the wait ends once it is logged
        // in.
        server.addAccount(account, kPassword);
        // Recorded at once, so TearDown deletes the keychain item even if a later expectation in
        // this method fails.
        accounts << account;
        EXPECT_TRUE(EMKeychainProxy::sharedProxy().addGenericKeychainItemForService(
            keychainService, account, kPassword));
        auto source = makeEngine();
        source->setUser(account);
        EXPECT_TRUE(source->establishUserCredentials());
        source->fetchAllGroupsWithUIRefresh(true, true);
        EXPECT_TRUE(runUntil([&] { return source->isLoggedIn(); }));
        // The caller owns the engine; the first test keeps it in an inner block so it ends with
        // that block.
        return source;
    }

    // The engine's account backed up; the archive's path.
    QString backUp(GoogleContactTool &tool)
    {
        // The engine's account defaults are set before its backup folder is read and the backup
        // runs.
        tool.setGoogleUserDefaults();
        const QString folder = tool.accountBackupFolderPath();
        // Zips already in the folder are deleted first, so the single zip found afterwards is the
        // one this backup wrote.
        for (const QString &old : QDir(folder).entryList({"*.zip"}, QDir::Files))
            QFile::remove(QDir(folder).filePath(old));
        EXPECT_TRUE(tool.backupGoogleContacts());
        const QStringList zips = QDir(folder).entryList({"*.zip"}, QDir::Files);
        EXPECT_EQ(zips.size(), 1);
        // No zip gives an empty path, which every caller asserts against.
        return zips.isEmpty() ? QString() : QDir(folder).filePath(zips.front());
    }

    // Restores the archive into the engine's account; the outcome sheet, once shown.
    std::optional<Prompt> restore(GoogleContactTool &tool, const QString &archive)
    {
        // Only sheets shown after this count are searched, so the outcome of an earlier restore in
        // the same test, as in the fault loop, is not taken for this one.
        const qsizetype before = prompter.shown().size();
        const bool loggedIn = tool.isLoggedIn();
        tool.googleArchivePanelDidEnd(1, archive);
        // Scans the sheets shown since the restore began and points at the first whose title is an
        // outcome title; null while none has come.
        const auto outcome = [&]() -> const Prompt * {
            for (qsizetype i = before; i < prompter.shown().size(); ++i) {
                if (kOutcomeTitles.contains(prompter.shown().at(i).prompt.message))
                    return &prompter.shown().at(i).prompt;
            }
            return nullptr;
        };
        // Waits up to 60000 ms for the outcome; on timeout the caller gets nothing, and its
        // ASSERT_TRUE fails.
        if (!runUntil([&] { return outcome() != nullptr; }, 60000))
            return std::nullopt;
        // The fetch that follows restored photos comes in before the test reads the lists.
        if (loggedIn)
            runUntil([&] { return tool.isLoggedIn(); });
        // The prompt is copied into the optional, so sheets shown later do not change what the
        // test reads.
        return *outcome();
    }

    // True when no progress panel was ever opened, or a close was journalled after the last open.
    // Journal [open, close, open]: last open at 2, last close at 1, so false.
    bool progressClosed() const
    {
        // Anchored pattern: only journal lines that begin with the open call count, whatever
        // follows.
        const qsizetype open = journal.lastIndexOf(QRegularExpression("^ui:openUserInfo.*"));
        return open < 0 || journal.lastIndexOf("ui:closeUserInfo") > open;
    }

    // Reads the server's own contact feed, not the engine's lists, and leaves out entries marked
    // deleted, so a copy a restore removed does not count.
    std::vector<GDataEntryContactPtr> liveContacts(const QString &account)
    {
        std::vector<GDataEntryContactPtr> live;
        const GDataFeedPtr feed = server.entries(account, GDataEntryBase::Kind::Contact);
        for (const GDataEntryPtr &entry : feed->entries()) {
            if (!entry->isDeleted())
                live.push_back(std::dynamic_pointer_cast<GDataEntryContact>(entry));
        }
        return live;
    }

    // Writes an archive of the lists (each a file name and its bytes) the way a backup lays it out.
    QString archiveOf(const std::vector<std::pair<QString, QByteArray>> &files)
    {
        // Each file goes under an Archive folder, the layout the hostile zips below also use; the
        // folder is wiped first so no file of an earlier archive leaks into this one.
        const QString folder = folders.filePath("made/Archive");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const auto &[name, bytes] : files) {
            // The QFile is closed when it goes out of scope at the end of each pass, so every
            // file's bytes are written before the folder is zipped.
            QFile file(QDir(folder).filePath(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QString archive = folders.filePath("made.zip");
        // The old zip is removed so zipSource writes a fresh archive at the same path.
        QFile::remove(archive);
        EXPECT_TRUE(ZeltorFileTool::zipSource(folder, archive));
        return archive;
    }

    // What the staging folder holds, files and folders, relative to it.
    QStringList staged() const
    {
        // Every entry under the staging folder, hidden ones and those in subfolders included, as
        // paths relative to it; an empty list means nothing was left behind.
        const QDir tmp(folders.filePath("tmp"));
        QStringList found;
        QDirIterator it(tmp.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << tmp.relativeFilePath(it.next());
        return found;
    }

    // Holds tmp, backups, the made archives and the hostile zips; the directory and all in it are
    // removed when the fixture ends.
    QTemporaryDir folders;
    QStringList accounts;
};

// The value as an XML property list; a failed conversion gives empty bytes.
QByteArray plist(const QVariant &value)
{
    return propertylist::xmlData(value, nullptr).value_or(QByteArray());
}

TEST_F(GoogleRestoreTest, ABackupRestoredIntoAnEmptyAccountArrivesAsItWas)
{
    // Address book records whose unique ids go into the aID elements below, so a restore can link
    // them to the entries it makes.
    const PersonPtr ann = addPerson("Ann", "Smith");
    const GroupPtr friends = addGroup("Friends", {ann});
    ASSERT_TRUE(AddressBook::shared()->save());
    // Process reports are asked for, so the check that the sheet holds no statuses or identifiers
    // covers that setting too.
    UserDefaults::standard().setBool(true, batchkeys::showGoogleProcessReports);
    {
        auto source = engineFor(kSource);
        auto group = std::make_shared<GDataEntryContactGroup>();
        group->setTitle(QStringLiteral("Friends"));
        group->setContentWithString(QStringLiteral("people I know"));
        // The group carries the Friends group's id under aID, which is how googleID(friends) ends
        // up as the new group's id.
        group->addExtendedProperty(property("tolvaneGroup", {{"aID", friends->uniqueId()}}));
        const QStringList groupIDs = server.seedGroups(kSource, {group});
        ASSERT_EQ(groupIDs.size(), 1);

        auto annContact = std::make_shared<GDataEntryContact>();
        annContact->setTitle(QStringLiteral("Ann Smith"));
        annContact->setContentWithString(QStringLiteral("met at the fair"));
        // Two addresses that differ in every field after the text, so the describe() comparison
        // after the restore checks each field is carried through.
        annContact->setEmailAddresses(
            {{"ann@example.org", QString("http://schemas.google.com/g/2005#work"), std::nullopt,
              true},
             {"ann@home.example", std::nullopt, QString("Cabin"), false}});
        annContact->setPhoneNumbers(
            {{"555-0100", QString("http://schemas.google.com/g/2005#mobile"), std::nullopt, true}});
        annContact->setPostalAddresses(
            {{"1 Main St\nSpringfield", QString("http://schemas.google.com/g/2005#home"),
              std::nullopt, false}});
        annContact->setIMAddresses(
            {{"ann.im", QString("http://schemas.google.com/g/2005#SKYPE"),
              QString("http://schemas.google.com/g/2005#other"), std::nullopt, false}});
        GDataOrganization org;
        org.orgName = QStringLiteral("Smith & Co");
        org.orgTitle = QStringLiteral("Owner");
        org.rel = QStringLiteral("http://schemas.google.com/g/2005#work");
        annContact->setOrganizations({org});
        annContact->setGroupMembershipInfos(
            {GDataGroupMembershipInfo::groupMembershipInfoWithHref(groupIDs.front())});
        // The program's own elements: aID, a dm key and asOf. After the restore the dm key and
        // asOf are gone and gID holds ids.at(0), the archived contact's identifier.
        annContact->addExtendedProperty(
            property(kOwn, {{"aID", ann->uniqueId()},
                            {"dm11111111110310", "2009-03-14 15:09:26 -0700"},
                            {"asOf", "2009-03-14 15:09:26 -0700"},
                            {"isCo", "0"},
                            {"gT", "F"},
                            {"aF", "Ann"}}));
        // Text with & and <: read back unchanged, it shows the restore did not escape it a second
        // time.
        annContact->addExtendedProperty(property(kForeign, {{"note", "Smith & Co <b>"}}));

        auto foreignOnly = std::make_shared<GDataEntryContact>();
        foreignOnly->setTitle(QStringLiteral("Foreign Only"));
        // A property that has a value and no elements, checked by its value after the restore.
        foreignOnly->addExtendedProperty(property(kForeign, {}, QStringLiteral("kept value")));

        auto pictured = std::make_shared<GDataEntryContact>();
        // No title: the photo check below finds this contact as the untitled one with an image.
        pictured->setEmailAddresses({{"pic@example.org", std::nullopt, std::nullopt, true}});
        const QStringList ids = server.seedContacts(kSource, {annContact, foreignOnly, pictured});
        ASSERT_EQ(ids.size(), 3);
        server.setPhoto(kSource, ids.at(2), testpicture::encoded(Qt::blue, "PNG"), "image/png");
        source->fetchAllGroupsWithUIRefresh(true, true);
        // The backup waits for all three contacts, so the archive holds each one.
        ASSERT_TRUE(runUntil([&] { return source->contactArray().size() == 3; }));
        const QString archive = backUp(*source);
        ASSERT_FALSE(archive.isEmpty());

        // Restores into the fixture's own account, which holds no contacts or groups yet.
        const std::optional<Prompt> outcome = restore(*engine, archive);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->message, "Batch update completed");
        EXPECT_TRUE(outcome->informativeText.contains("Groups created: 1"))
            << outcome->informativeText.toStdString();
        EXPECT_TRUE(outcome->informativeText.contains("Contacts created: 3"));
        EXPECT_TRUE(outcome->informativeText.contains("Photos restored: 1"));
        // The sheet speaks of groups and contacts, never of Google's statuses or batch
        // identifiers, even with the process reports asked for.
        EXPECT_FALSE(outcome->informativeText.contains("http status"))
            << outcome->informativeText.toStdString();
        // The sheet must not show the address book id, although it travels in the aID element.
        EXPECT_FALSE(outcome->informativeText.contains(ann->uniqueId()));
        EXPECT_TRUE(progressClosed());
        EXPECT_TRUE(flag("restoreGoogleContactsComplete"));

        const QString newGroup = serverGroupID("Friends");
        ASSERT_FALSE(newGroup.isEmpty());
        // The restore makes a new group rather than reusing the archived group's identifier.
        EXPECT_NE(newGroup, groupIDs.front());
        const GDataEntryContactPtr restored = serverContact("Ann Smith");
        ASSERT_TRUE(restored);
        EXPECT_EQ(restored->content(), annContact->content());
        EXPECT_EQ(describe(restored->emailAddresses()), describe(annContact->emailAddresses()));
        EXPECT_EQ(describe(restored->phoneNumbers()), describe(annContact->phoneNumbers()));
        EXPECT_EQ(describe(restored->postalAddresses()), describe(annContact->postalAddresses()));
        EXPECT_EQ(describe(restored->IMAddresses()), describe(annContact->IMAddresses()));
        EXPECT_EQ(describe(restored->organizations()), describe(annContact->organizations()));
        EXPECT_EQ(membershipsOf("Ann Smith"), QStringList{"Friends"});
        // Other programs' texts as they were, not escaped a second time; the program's own
        // elements without the data mask and asOf, linked to the archived contact.
        EXPECT_EQ(elementsOf(*restored, kForeign),
                  (std::map<QString, QString>{{"note", "Smith & Co <b>"}}));
        // Worked case: aID, isCo, gT and aF kept; the dm key and asOf dropped; gID added, holding
        // the archived contact's identifier.
        EXPECT_EQ(elementsOf(*restored, kOwn), (std::map<QString, QString>{{"aID", ann->uniqueId()},
                                                                           {"isCo", "0"},
                                                                           {"gT", "F"},
                                                                           {"aF", "Ann"},
                                                                           {"gID", ids.at(0)}}));
        const GDataEntryContactPtr foreign = serverContact("Foreign Only");
        ASSERT_TRUE(foreign);
        ASSERT_FALSE(foreign->extendedProperties().empty());
        // True only if one of the entry's properties has both the other program's name and the
        // kept value.
        bool foreignKept = false;
        for (const GDataExtendedProperty &p : foreign->extendedProperties())
            foreignKept |= p.name() == kForeign && p.value() == QStringLiteral("kept value");
        EXPECT_TRUE(foreignKept);
        bool photo = false;
        // The untitled contact is the one that had the photo; !size() holds for a missing or empty
        // title.
        for (const GDataEntryContactPtr &contact : serverContacts())
            photo |=
                !contact->title().value_or(QString()).size() && tolvane::tolvaneHasImage(*contact);
        EXPECT_TRUE(photo);

        // The address book records named by aID are linked to the new entries, and saved.
        EXPECT_EQ(googleID(ann), restored->identifier());
        // The address book group named by aID is linked to the group the restore made.
        EXPECT_EQ(googleID(friends), newGroup);
        // The links are saved by the restore itself, so the book has no pending changes.
        EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
    }
}

// An account that holds groups but no contact is backed up with its completion sheet, and the
// archive gives the groups back.
TEST_F(GoogleRestoreTest, AnAccountOfGroupsAloneIsBackedUpAndRestored)
{
    auto source = engineFor(kSource);
    server.seedGroups(kSource,
                      {GDataEntryContactGroup::contactGroupEntryWithTitle(QStringLiteral("Club"))});
    source->fetchAllGroupsWithUIRefresh(true, true);
    // Waits until the engine has read the seeded group, so the backup sees it.
    ASSERT_TRUE(runUntil([&] {
        const auto &groups = source->groupArray();
        return std::any_of(groups.begin(), groups.end(), [](const auto &group) {
            return group->title() == QStringLiteral("Club");
        });
    }));
    // The account holds groups only, the case this test covers.
    ASSERT_TRUE(source->contactArray().empty());
    UserDefaults::standard().setBool(false, googlekeys::waitingOnGoogle);
    const qsizetype before = prompter.shown().size();
    const QString archive = backUp(*source);
    ASSERT_FALSE(archive.isEmpty());
    // The backup's completion sheet is the first one shown after the count taken before it.
    ASSERT_GT(prompter.shown().size(), before);
    EXPECT_EQ(prompter.shown().at(before).prompt.message,
              "Backup Google Contacts & Groups Completed");

    const std::optional<Prompt> outcome = restore(*engine, archive);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, "Batch update completed");
    EXPECT_FALSE(serverGroupID("Club").isEmpty());
    // Only the group comes back; no contact is made.
    EXPECT_TRUE(serverContacts().empty());
}

TEST_F(GoogleRestoreTest, RestoringIntoTheAccountItCameFromCreatesNothingAndReplacesNoPhoto)
{
    auto group = std::make_shared<GDataEntryContactGroup>();
    group->setTitle(QStringLiteral("Team"));
    server.seedGroups(kUser, {group});
    auto plain = std::make_shared<GDataEntryContact>();
    plain->setTitle(QStringLiteral("Plain"));
    auto foreignOnly = std::make_shared<GDataEntryContact>();
    foreignOnly->setTitle(QStringLiteral("Foreign Only"));
    foreignOnly->addExtendedProperty(property(kForeign, {{"x", "1"}}));
    auto pictured = std::make_shared<GDataEntryContact>();
    pictured->setTitle(QStringLiteral("Pictured"));
    const QStringList ids = server.seedContacts(kUser, {plain, foreignOnly, pictured});
    // The photo's ETag, compared after the restore to show the photo was not rewritten.
    const QString etag =
        server.setPhoto(kUser, ids.at(2), testpicture::encoded(Qt::red, "PNG"), "image/png");
    engine->fetchAllGroupsWithUIRefresh(true, true);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 3; }));
    const QString archive = backUp(*engine);
    // The log is cleared after the backup, so the checks below see only the restore's requests.
    server.clearRequestLog();

    const std::optional<Prompt> outcome = restore(*engine, archive);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, "Batch update completed");
    // All three contacts and the group are found on Google, so nothing is created.
    EXPECT_TRUE(outcome->informativeText.contains("Contacts already on Google: 3"));
    EXPECT_TRUE(outcome->informativeText.contains("Groups already on Google: 1"));
    // No batch and no photo upload went out.
    EXPECT_TRUE(requestsTo("/batch").isEmpty());
    EXPECT_TRUE(requestsTo("/photos/").isEmpty());
    EXPECT_EQ(serverContactTitles(), (QStringList{"Foreign Only", "Pictured", "Plain"}));
    // An unchanged ETag means the photo on Google was not replaced.
    EXPECT_EQ(serverContact("Pictured")->photoLink()->ETag(), etag);
    EXPECT_TRUE(progressClosed());
}

// A restore stopped by a fault on a contact batch ends with its outcome; run again, it leaves
// exactly the archived contacts, none twice.
TEST_F(GoogleRestoreTest, AnInterruptedRestoreRunAgainLeavesEachContactOnce)
{
    struct Fault
    {
        const char *name;
        std::function<void(GDataTestServer &)> inject;
    };
    // Four ways a contact batch can fail: a 500, a 503, a dropped connection, and a batch the
    // server applies before the answer is lost.
    const Fault faults[] = {
        {"500",
         [](GDataTestServer &s) {
             s.injectFault("/batch", 500, 4, 0, false, "POST");
         }},
        {"503",
         [](GDataTestServer &s) {
             s.injectFault("/batch", 503, 4, 0, false, "POST");
         }},
        {"drop",
         [](GDataTestServer &s) {
             s.injectFault("/batch", 0, 6, 0, true, "POST");
         }},
        {"apply then drop",
         [](GDataTestServer &s) {
             s.injectApplyThenDrop("/batch", 1, "POST");
         }},
    };
    QString archive;
    {
        auto source = engineFor(kSource);
        // The 150 contacts are backed up once, and the same archive is restored under every fault.
        server.generateContacts(kSource, 150);
        source->fetchAllGroupsWithUIRefresh(true, true);
        ASSERT_TRUE(runUntil([&] { return source->contactArray().size() == 150; }));
        archive = backUp(*source);
        ASSERT_FALSE(archive.isEmpty());
    }
    int n = 0;
    // Each fault gets a fresh account, target1 to target4, so contacts from an earlier case are
    // not counted.
    for (const Fault &fault : faults) {
        SCOPED_TRACE(fault.name);
        const QString account = QStringLiteral("target%1@example.com").arg(++n);
        auto target = engineFor(account);
        fault.inject(server);
        // The first run may fail or partly succeed; it only has to end with an outcome and the
        // progress closed.
        const std::optional<Prompt> first = restore(*target, archive);
        ASSERT_TRUE(first);
        EXPECT_TRUE(progressClosed());
        // Faults are cleared so the second run can finish.
        server.clearFaults();
        const std::optional<Prompt> second = restore(*target, archive);
        ASSERT_TRUE(second);
        EXPECT_EQ(second->message, "Batch update completed")
            << second->informativeText.toStdString();
        EXPECT_TRUE(progressClosed());
        const std::vector<GDataEntryContactPtr> live = liveContacts(account);
        QSet<QString> links;
        for (const GDataEntryContactPtr &contact : live)
            links.insert(elementsOf(*contact, kOwn)["gID"]);
        EXPECT_EQ(live.size(), 150u);
        EXPECT_EQ(links.size(), 150);
    }
}

// A batch Google applied twice leaves two contacts of this run with one archived identifier; the
// one Google answered for stays, the other is deleted and named.
TEST_F(GoogleRestoreTest, ACopyMadeDuringTheRunIsRemovedAndNamed)
{
    // The archived identifier that both Ann and the copy seeded below carry under gID.
    const QString archived = QStringLiteral("http://elsewhere/m8/feeds/contacts/x/base/7");
    const QVariantList records{
        QVariantMap{{"identifier", archived}, {"name", "Ann"}},
        QVariantMap{{"identifier", "http://elsewhere/m8/feeds/contacts/x/base/8"},
                    {"name", "Ben"}}};
    const QString archive =
        archiveOf({{"googleArchive_20090301_142205_1.contacts", plist(records)}});
    // The batch's answer comes late, so a copy can arrive before the contacts are read again.
    server.injectFault("/batch", 0, 1, 800, false, "POST");
    const qsizetype before = prompter.shown().size();
    // Started directly rather than through restore(), because the test must act while the run is
    // still going.
    engine->googleArchivePanelDidEnd(1, archive);
    // Both contacts are on the server, so the batch was applied while its answer is still held
    // back.
    ASSERT_TRUE(runUntil([&] { return serverContacts().size() == 2; }));
    auto copy = std::make_shared<GDataEntryContact>();
    copy->setTitle(QStringLiteral("Ann copy"));
    // Same gID as Ann: the run finds two of its contacts for one archived identifier, as if Google
    // had applied the batch twice.
    copy->addExtendedProperty(property(kOwn, {{"gID", archived}}));
    server.seedContacts(kUser, {copy});
    ASSERT_TRUE(runUntil([&] { return prompter.shown().size() > before; }));
    // The last sheet is the outcome; it names the removed copy.
    const Prompt outcome = prompter.shown().back().prompt;
    EXPECT_EQ(outcome.message, "Batch update completed");
    EXPECT_TRUE(outcome.informativeText.contains("Copies created twice and removed: Ann copy"))
        << outcome.informativeText.toStdString();
    // The copy is gone; Ann, the contact the answer named, stays.
    EXPECT_EQ(serverContactTitles(), (QStringList{"Ann", "Ben"}));
    EXPECT_TRUE(progressClosed());
}

// The entries of each batch POST whose address holds the text, in order.
QList<int> batchSizes(GDataTestServer &server, const QString &pathPart)
{
    // Counts "<entry" in the body of each POST whose URL contains the path part and /batch, giving
    // the entries per batch in log order.
    QList<int> sizes;
    for (const QJsonValue &value : server.requestLog()) {
        const QJsonObject request = value.toObject();
        const QString url = request.value("url").toString();
        if (request.value("method").toString() == "POST" && url.contains(pathPart) &&
            url.contains("/batch"))
            sizes << int(request.value("body").toString().count("<entry"));
    }
    return sizes;
}

TEST_F(GoogleRestoreTest, GroupsGoInBatchesOfAHundredLeavingOutThoseOnGoogle)
{
    std::vector<GDataEntryPtr> existing;
    QVariantList groups;
    // 250 groups; those with i divisible by 25 (0, 25, …, 225, ten in all) are already on the
    // server, so 240 are sent: batches of 100, 100 and 40.
    for (int i = 0; i < 250; ++i) {
        const QString title = QStringLiteral("Group %1").arg(i);
        groups << QVariantMap{{"identifier", QStringLiteral("http://elsewhere/base/g%1").arg(i)},
                              {"title", title},
                              {"content", ""}};
        if (i % 25 == 0) {
            auto group = std::make_shared<GDataEntryContactGroup>();
            group->setTitle(title);
            existing.push_back(group);
        }
    }
    server.seedGroups(kUser, existing);
    engine->fetchAllGroupsWithUIRefresh(true, true);
    // Waits until the engine knows the ten seeded groups, so the restore can find them by title.
    ASSERT_TRUE(runUntil([&] { return engine->groupArray().size() >= 10; }));
    // The member's group g3 is not among the seeded ten (3 is not a multiple of 25), so its
    // membership must go to a group the restore makes.
    const QString archive = archiveOf(
        {{"googleArchive_20090301_142205_1.groups", plist(groups)},
         {"googleArchive_20090301_142205_2.contacts",
          plist(QVariantList{QVariantMap{
              {"identifier", "http://elsewhere/base/c1"},
              {"name", "Member"},
              {"memberships", QVariantList{QVariantMap{{"hRef", "http://elsewhere/base/g3"},
                                                       {"name", "Group 3"}}}}}})}});
    server.clearRequestLog();
    const std::optional<Prompt> outcome = restore(*engine, archive);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, "Batch update completed");
    // The feeds go out side by side, so they may arrive in any order.
    QList<int> sizes = batchSizes(server, "/groups/");
    // Sorted, since the batches may arrive in any order.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{40, 100, 100}));
    // 10 seeded plus 240 created.
    EXPECT_EQ(serverGroupTitles().size(), 250);
    // The membership found by name goes to the group the restore has just made.
    EXPECT_EQ(membershipsOf("Member"), QStringList{"Group 3"});
}

TEST_F(GoogleRestoreTest, EveryFailingPathEndsWithItsOutcomeAndTheProgressClosed)
{
    const QString archive =
        archiveOf({{"googleArchive_20090301_142205_1.groups",
                    plist(QVariantList{QVariantMap{{"identifier", "http://elsewhere/base/g1"},
                                                   {"title", "New"}}})},
                   {"googleArchive_20090301_142205_2.contacts",
                    plist(QVariantList{QVariantMap{{"identifier", "http://elsewhere/base/c1"},
                                                   {"name", "Ann"}}})}});
    {
        SCOPED_TRACE("a failing group batch");
        // Every group batch fails with 500.
        server.injectFault("/groups/", 500, 4, 0, false, "POST");
        server.clearRequestLog();
        const std::optional<Prompt> outcome = restore(*engine, archive);
        server.clearFaults();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->message, "Batch restore Group failed");
        EXPECT_EQ(outcome->style, Prompt::Style::Warning);
        EXPECT_TRUE(outcome->informativeText.startsWith("Update failed: "));
        // No contact batch went out after the group batches failed.
        EXPECT_TRUE(batchSizes(server, "/contacts/").isEmpty());
        // Both completion flags are set even though the groups failed, so nothing waits on a run
        // that has ended.
        EXPECT_TRUE(flag("restoreGoogleGroupsComplete"));
        EXPECT_TRUE(flag("restoreGoogleContactsComplete"));
        EXPECT_TRUE(progressClosed());
    }
    {
        SCOPED_TRACE("an engine that never fetched");
        // An engine set to the account that never fetched; the restore refuses it, and its sheet
        // says the contacts have not been fetched.
        auto fresh = makeEngine();
        fresh->setUser(kUser);
        const std::optional<Prompt> outcome = restore(*fresh, archive);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->message, "Google Restore Failed");
        EXPECT_TRUE(outcome->informativeText.contains("have not been fetched"));
        EXPECT_TRUE(progressClosed());
    }
    {
        SCOPED_TRACE("alerts switched on");
        // With alerts on, the same archive still ends informational, and the setting stays on.
        UserDefaults::standard().setBool(true, batchkeys::showGoogleAlerts);
        const std::optional<Prompt> outcome = restore(*engine, archive);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->message, "Batch update completed");
        EXPECT_EQ(outcome->style, Prompt::Style::Informational);
        EXPECT_TRUE(flag(batchkeys::showGoogleAlerts));
    }
}

// A photo goes to the contact of the record it was written for, never to another contact of the
// same name, and never over a photo the contact has.
TEST_F(GoogleRestoreTest, APhotoGoesOnlyToTheContactOfItsRecord)
{
    // An existing Sam on the server, which must not receive Sam.tiff.
    auto namesake = std::make_shared<GDataEntryContact>();
    namesake->setTitle(QStringLiteral("Sam"));
    server.seedContacts(kUser, {namesake});
    engine->fetchAllGroupsWithUIRefresh(true, true);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 1; }));
    const QByteArray tiff = testpicture::encoded(Qt::green, "TIFF");
    // Neither Sam names a photo file; Tess names Tess_1.tiff, which the archive holds.
    const QVariantList records{
        QVariantMap{{"identifier", "http://elsewhere/base/1"}, {"name", "Sam"}},
        QVariantMap{{"identifier", "http://elsewhere/base/2"}, {"name", "Sam"}},
        QVariantMap{{"identifier", "http://elsewhere/base/3"},
                    {"name", "Tess"},
                    {"tolvanePhotoFile", "Tess_1.tiff"}}};
    // Sam.tiff matches no record's photo file, so it is reported as not restored rather than given
    // to a contact by name.
    const QString archive = archiveOf({{"googleArchive_20090301_142205_1.contacts", plist(records)},
                                       {"Sam.tiff", tiff},
                                       {"Tess_1.tiff", tiff}});
    const std::optional<Prompt> outcome = restore(*engine, archive);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->informativeText.contains("Photos restored: 1"))
        << outcome->informativeText.toStdString();
    EXPECT_TRUE(outcome->informativeText.contains("Photos not restored: Sam.tiff"));
    QStringList pictured;
    for (const GDataEntryContactPtr &contact : serverContacts()) {
        if (tolvane::tolvaneHasImage(*contact))
            pictured << contact->title().value_or(QString());
    }
    // Only Tess has a photo; no Sam, archived or already on the server, got one.
    EXPECT_EQ(pictured, QStringList{"Tess"});
}

// The archive is chosen in an open choice in the account's backup folder; its answer starts the
// restore, and a cancelled choice does nothing.
TEST_F(GoogleRestoreTest, TheArchiveIsChosenInTheAccountsBackupFolder)
{
    // A list that does not parse, so an accepted choice ends at once in "Google Restore Failed",
    // which is enough to show the choice started a restore.
    const QString archive = archiveOf({{"googleArchive_20090301_142205_1.contacts", "broken"}});
    QWidget window;
    window.show();
    // An active window, so the test can check the chooser was attached to it.
    QApplication::setActiveWindow(&window);
    // Cancelled first, then accepted, each with its own scripted chooser.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "chosen" : "cancelled");
        ScriptedFileChooser chooser;
        if (accept)
            chooser.answer(archive);
        else
            chooser.cancel();
        const qsizetype before = prompter.shown().size();
        engine->restoreGoogleContacts();
        ASSERT_EQ(chooser.shown().size(), 1);
        const FileChoice &choice = chooser.shown().front().choice;
        EXPECT_EQ(chooser.shown().front().window, &window);
        EXPECT_EQ(choice.mode, FileChoice::Mode::Open);
        EXPECT_EQ(choice.prompt, "Select a Google Archive file.");
        // The choice opens in the engine's account backup folder, the same folder backUp writes
        // to.
        EXPECT_EQ(QDir(choice.directory), QDir(engine->accountBackupFolderPath()));
        EXPECT_TRUE(choice.nameFilters.join(" ").contains("*.zip"));
        if (accept) {
            ASSERT_TRUE(runUntil([&] { return prompter.shown().size() > before; }));
            EXPECT_EQ(prompter.shown().back().prompt.message, "Google Restore Failed");
        } else {
            // Runs the event loop for 200 ms with a condition that never holds, giving a cancelled
            // choice time to show a sheet if it were going to.
            runUntil([] { return false; }, 200);
            EXPECT_EQ(prompter.shown().size(), before);
        }
    }
}

// Google keeps ten extended properties per entry: a contact archived with ten of other programs
// comes back with them, without the link, and is named.
TEST_F(GoogleRestoreTest, AContactWithoutRoomForItsLinkIsNamed)
{
    // Ten properties of other programs, the number Google keeps per entry, so there is no room
    // left for the program's own property.
    QVariantList properties;
    for (int i = 0; i < 10; ++i)
        properties << QVariantMap{{"name", QStringLiteral("program%1").arg(i)}, {"value", "v"}};
    const QVariantList records{QVariantMap{{"identifier", "http://elsewhere/base/1"},
                                           {"name", "Crowded"},
                                           {"extendedProperties", properties}}};
    const std::optional<Prompt> outcome =
        restore(*engine, archiveOf({{"googleArchive_20090301_142205_1.contacts", plist(records)}}));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->informativeText.contains(
        "Contacts restored without their link (ten other properties): Crowded"))
        << outcome->informativeText.toStdString();
    const GDataEntryContactPtr crowded = serverContact("Crowded");
    ASSERT_TRUE(crowded);
    // All ten come back, and no link property is added beside them.
    EXPECT_EQ(crowded->extendedProperties().size(), 10u);
}

// Two contact lists: the one with the later date in its name is read last and is the only one
// restored; readme.txt is not a list and is skipped.
TEST_F(GoogleRestoreTest, OfTwoListsOfOneKindTheLastReadIsRestored)
{
    const auto list = [](const QString &name) {
        return plist(QVariantList{
            QVariantMap{{"identifier", "http://elsewhere/base/" + name}, {"name", name}}});
    };
    const std::optional<Prompt> outcome =
        restore(*engine, archiveOf({{"googleArchive_20090301_142205_1.contacts", list("Older")},
                                    {"googleArchive_20090302_142205_1.contacts", list("Newer")},
                                    {"readme.txt", "not a list"}}));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(serverContactTitles(), QStringList{"Newer"});
}

TEST_F(GoogleRestoreTest, AHostileOrBrokenArchiveIsRefusedBeforeAnythingIsSent)
{
    const QString contacts = QStringLiteral("googleArchive_20090301_142205_1.contacts");
    const QVariantList good{QVariantMap{{"identifier", "http://x/base/1"}, {"name", "Ann"}}};
    struct Case
    {
        const char *name;
        std::function<QString()> make;
    };
    // Builds a zip holding a good contact list plus one bad entry; with link set, the entry's
    // external attributes carry a Unix symbolic-link mode in their upper 16 bits, and its body
    // "/etc" is the link's target.
    const auto hostile = [this, good](const QString &entry, bool link) {
        const QString archive = folders.filePath("hostile.zip");
        QFile::remove(archive);
        QuaZip zip(archive);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile list(&zip);
        EXPECT_TRUE(list.open(QIODevice::WriteOnly,
                              QuaZipNewInfo("Archive/googleArchive_20090301_142205_1.contacts")));
        list.write(plist(good));
        list.close();
        QuaZipNewInfo info(entry);
        if (link)
            info.externalAttr = quint32(S_IFLNK | 0777) << 16;
        QuaZipFile bad(&zip);
        EXPECT_TRUE(bad.open(QIODevice::WriteOnly, info));
        bad.write(link ? "/etc" : "bad");
        bad.close();
        zip.close();
        return archive;
    };
    // Each case must be refused before any batch is sent, with its reason, the progress closed and
    // nothing left staged.
    const Case cases[] = {
        {"a ../ entry",
         [&] {
             // Unpacked in the staging folder tmp, Archive/../../escaped would resolve to the
             // fixture folder's escaped, which is checked below.
             return hostile("Archive/../../escaped", false);
         }},
        {"an absolute entry",
         [&] {
             return hostile(folders.filePath("escaped-absolute"), false);
         }},
        {"a symbolic link",
         [&] {
             return hostile("Archive/link", true);
         }},
        {"a list that does not parse",
         [&] {
             return archiveOf({{contacts, "<plist><array><dict>"}});
         }},
        {"a list of texts",
         [&] {
             return archiveOf({{contacts, plist(QVariantList{"a", "b"})}});
         }},
        {"a record without identifier",
         [&] {
             return archiveOf({{contacts, plist(QVariantList{QVariantMap{{"name", "Ann"}}})}});
         }},
        {"a list holding one long text",
         [&] {
             // A notes text of 4 << 20 = 4,194,304 characters.
             return archiveOf(
                 {{contacts, plist(QVariantList{QVariantMap{{"identifier", "http://x/base/1"},
                                                            {"name", "Ann"},
                                                            {"notes", QString(4 << 20, u'A')}}})}});
         }},
        {"a dictionary, not an array",
         [&] {
             return archiveOf({{contacts, plist(QVariantMap{{"identifier", "x"}})}});
         }},
        {"a zip without lists",
         [&] {
             return archiveOf({{"notes.txt", "hello"}});
         }},
        {"a photo larger than a backup writes one",
         [&] {
             // A photo one byte over the largest a backup writes.
             return archiveOf({{contacts, plist(good)},
                               {"ann.tiff", QByteArray(backuplimits::kMaxPhotoBytes + 1, '\0')}});
         }},
        {"more entries than a backup of a full account holds",
         [&] {
             const QString archive = folders.filePath("crowded.zip");
             QFile::remove(archive);
             QuaZip zip(archive);
             EXPECT_TRUE(zip.open(QuaZip::mdCreate));
             // i runs from 0 to kMaxEntries inclusive, giving kMaxEntries + 1 entries: the list
             // first, then photos named by number.
             for (qint64 i = 0; i <= backuplimits::kMaxEntries; ++i) {
                 QuaZipFile entry(&zip);
                 EXPECT_TRUE(
                     entry.open(QIODevice::WriteOnly,
                                QuaZipNewInfo(i == 0 ? "Archive/" + contacts
                                                     : QStringLiteral("Archive/%1.tiff").arg(i))));
                 entry.write(i == 0 ? plist(good) : QByteArray("p"));
                 entry.close();
             }
             zip.close();
             return archive;
         }},
        {"no zip at all",
         [&] {
             // Plain text under a .zip name.
             const QString path = folders.filePath("plain.zip");
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             file.write("plain text");
             return path;
         }},
    };
    // Cleared once before all cases, so the batch check in each pass covers every case so far.
    server.clearRequestLog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Prompt> outcome = restore(*engine, c.make());
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->message, "Google Restore Failed");
        // What was wrong, in the archive tool's or the list reader's own words.
        const QRegularExpression why(
            "^The (archive cannot be restored|list \\S+ cannot be restored): .+|"
            "^The archive holds no lists");
        EXPECT_TRUE(why.match(outcome->informativeText).hasMatch())
            << outcome->informativeText.toStdString();
        EXPECT_TRUE(requestsTo("/batch").isEmpty());
        EXPECT_TRUE(progressClosed());
        // The engine's restore list is empty, so no records of the refused archive were taken in.
        EXPECT_TRUE(engine->restoreGoogleContactArray().isEmpty());
        EXPECT_FALSE(QFile::exists(folders.filePath("escaped")));
        EXPECT_FALSE(QFile::exists(folders.filePath("escaped-absolute")));
        // Nothing of the refused archive stays in the staging folder.
        EXPECT_EQ(staged(), QStringList());
    }
    // No case created a contact.
    EXPECT_TRUE(serverContacts().empty());
}

// A small archive of photos of zeros unpacks to many times its size: it is weighed against the
// disk before a byte is written, and the staging folder is left empty.
TEST_F(GoogleRestoreTest, AnArchiveThatUnpacksToMoreThanTheDiskHasFreeIsRefusedWithNothingWritten)
{
    // A small disk of 256 * 1024 = 262,144 bytes; the test is skipped where it cannot be mounted.
    NearlyFullFolder disk(256 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QString staging = QDir(disk.path()).filePath("tmp");
    // The staging folder is moved onto the small disk, so the free-space check is made against it.
    UserDefaults::standard().setString(staging, googlekeys::tmpFolderPath);
    std::vector<std::pair<QString, QByteArray>> files{
        {"googleArchive_20090301_142205_1.contacts",
         plist(QVariantList{QVariantMap{{"identifier", "http://x/base/1"}, {"name", "Ann"}}})}};
    // 60 photos of 100 KiB of zeros unpack to 6,144,000 bytes, far more than the disk, while zeros
    // compress to a small zip.
    for (int i = 0; i < 60; ++i)
        files.emplace_back(QStringLiteral("photo%1.tiff").arg(i), QByteArray(100 * 1024, '\0'));
    const QString archive = archiveOf(files);
    // The zip itself fits on the disk, so the refusal comes from the unpacked size and not from
    // the archive's.
    ASSERT_LT(QFileInfo(archive).size(), disk.freeBytes());
    server.clearRequestLog();

    const std::optional<Prompt> outcome = restore(*engine, archive);

    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->message, "Google Restore Failed");
    EXPECT_TRUE(outcome->informativeText.contains("free on the disk"))
        << outcome->informativeText.toStdString();
    // Nothing was written to the staging folder.
    EXPECT_EQ(QDir(staging).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(requestsTo("/batch").isEmpty());
}
} // namespace
