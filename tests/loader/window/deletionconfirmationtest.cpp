#include "tests/loader/window/dataloadertest.h"
#include "tests/platform/addressbook/storedrows.h"
#include "tests/support/google/googleentrybuilders.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/records/recordsaving.h"
#include "foundation/propertylist.h"
#include "foundation/zeltorfiletool.h"
#include "google/engine/googlecontacttool.h"
#include "loader/loaderkeys.h"
#include "loader/loadertexts.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

namespace {

// The sheets a full update shows between the user's confirmation and its first change: the
// counts of what it deletes and adds, and a second question before it empties a side.
class DeletionConfirmationTest : public DataLoaderTest
{
protected:
    QSet<QString> liveContactIDs()
    {
        QSet<QString> ids;
        for (const GDataEntryPtr &entry : liveEntries(GDataEntryBase::Kind::Contact))
            ids.insert(entry->identifier());
        return ids;
    }
    void addPeople(int count)
    {
        for (int index = 0; index < count; ++index) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QStringLiteral("Local%1").arg(index), kABLastNameProperty);
            ASSERT_TRUE(AddressBook::shared()->addRecord(person));
        }
        ASSERT_TRUE(AddressBook::shared()->save());
    }
    // The prompts shown since the given number, from the first of them.
    QList<Prompt> promptsFrom(qsizetype first) const
    {
        QList<Prompt> prompts;
        for (const ScriptedPrompter::Shown &shown : prompter.shown().mid(first))
            prompts << shown.prompt;
        return prompts;
    }
    // The identifiers the newest backup archive of the account holds.
    QSet<QString> newestBackupIDs()
    {
        const QDir folder(tool()->accountBackupFolderPath());
        const QStringList archives = folder.entryList({"google_*.zip"}, QDir::Files, QDir::Time);
        if (archives.isEmpty())
            return {};
        QTemporaryDir unzipped;
        if (!ZeltorFileTool::unzipSource(folder.filePath(archives.front()), unzipped.path()))
            return {};
        const QDir archive(QDir(unzipped.path()).filePath("Archive"));
        QSet<QString> ids;
        for (const QString &list : archive.entryList({"*.contacts"}, QDir::Files)) {
            const std::optional<QVariant> records =
                propertylist::readFile(archive.filePath(list), nullptr);
            for (const QVariant &record : records.value_or(QVariant()).toList())
                ids.insert(record.toMap().value("identifier").toString());
        }
        return ids;
    }
    int archives()
    {
        return int(QDir(tool()->accountBackupFolderPath())
                       .entryList({"google_*.zip"}, QDir::Files)
                       .size());
    }
};

// A new user's first window uploads an address book holding only the Me record over an account
// of four contacts: with the factory preferences the sheet offers the backup, the counts name
// the four deletions, and the account is emptied only after a second question that names them.
TEST_F(DeletionConfirmationTest, AFirstRunUploadIsBackedUpCountedAndAskedTwiceBeforeItEmptiesGoogle)
{
    const QStringList ids = seedGoogle({"Ann", "Bob", "Cy", "Di"});
    UserDefaults::standard().removeObjectForKey(loaderkeys::gmUpdateBackupMode);
    ASSERT_TRUE(openLoader());

    const qsizetype before = prompter.shown().size();
    prompter.answer(kAlertSecondButtonReturn); // "Backup, then Proceed"
    prompter.answer(kAlertSecondButtonReturn); // the counts: "Proceed"
    ASSERT_TRUE(runPass(loader->simpleUploadButton(), kAlertFirstButtonReturn)); // "Stop"
    const QList<Prompt> shown = promptsFrom(before);
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[0].buttons, (QStringList{loadertexts::stop, loadertexts::backupThenProceed,
                                             loadertexts::skipBackup}));
    EXPECT_EQ(shown[1].message, loadertexts::changesTitle);
    EXPECT_TRUE(shown[1].informativeText.startsWith(
        "Google: delete 4 contacts and 0 groups, add 1 contact and 0 groups."))
        << shown[1].informativeText.toStdString();
    EXPECT_EQ(shown[2].message,
              loadertexts::heavyDeletionTitle.arg(4).arg(4).arg(loadertexts::googleSide));
    EXPECT_EQ(shown[2].buttons,
              (QStringList{loadertexts::stop, QStringLiteral("Delete 4 Google contacts")}));
    // Stopped: the account is whole, and the backup was made before the question.
    EXPECT_EQ(liveContactIDs(), QSet<QString>(ids.cbegin(), ids.cend()));
    EXPECT_EQ(archives(), 1);

    prompter.answer(kAlertSecondButtonReturn);
    prompter.answer(kAlertSecondButtonReturn);
    ASSERT_TRUE(runPass(loader->simpleUploadButton(), kAlertSecondButtonReturn));
    for (const QString &id : ids)
        EXPECT_FALSE(liveContactIDs().contains(id)) << id.toStdString();
    // The archive of this run was written before the deletions and holds all four.
    EXPECT_EQ(archives(), 2);
    const QSet<QString> backedUp = newestBackupIDs();
    for (const QString &id : ids)
        EXPECT_TRUE(backedUp.contains(id)) << id.toStdString();
}

// The counts of a download come from the pass's own fetch; stopping at them leaves the book as it
// was, and deleting half a side or less needs no second question.
TEST_F(DeletionConfirmationTest,
       ADownloadCountsWhatItsOwnFetchFoundAndAsksAgainOnlyForMostOfTheBook)
{
    UserDefaults::standard().setBool(false, loaderkeys::abUpdateGroups);
    seedGoogle({"Ann", "Bob", "Cy"});
    addPeople(2);
    ASSERT_TRUE(openLoader());
    // Added after the window opened: only the pass's own fetch sees it.
    seedGoogle({"Eve"});

    const qsizetype people = AddressBook::shared()->people().size();
    qsizetype before = prompter.shown().size();
    prompter.answer(kAlertSecondButtonReturn);                                     // "Proceed"
    ASSERT_TRUE(runPass(loader->simpleDownloadButton(), kAlertFirstButtonReturn)); // "Stop"
    QList<Prompt> shown = promptsFrom(before);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].message, loadertexts::changesTitle);
    // Two local people of three records (Me is never deleted), four contacts to make.
    EXPECT_TRUE(shown[1].informativeText.endsWith(
        "Address Book: delete 2 contacts and 0 groups, add 4 contacts and 0 groups."))
        << shown[1].informativeText.toStdString();
    EXPECT_EQ(AddressBook::shared()->people().size(), people);

    prompter.answer(kAlertSecondButtonReturn);
    prompter.answer(kAlertSecondButtonReturn);
    ASSERT_TRUE(runPass(loader->simpleDownloadButton(), kAlertSecondButtonReturn));
    EXPECT_EQ(AddressBook::shared()->people().size(), 5);

    // One of six records to go: the counts are the only question.
    addPeople(1);
    before = prompter.shown().size();
    prompter.answer(kAlertSecondButtonReturn);
    ASSERT_TRUE(runPass(loader->simpleDownloadButton(), kAlertSecondButtonReturn));
    shown = promptsFrom(before);
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown[1].informativeText.endsWith(
        "Address Book: delete 1 contact and 0 groups, add 0 contacts and 0 groups."))
        << shown[1].informativeText.toStdString();
    for (const Prompt &prompt : shown)
        EXPECT_FALSE(prompt.buttons.contains(loadertexts::deleteOneAddressBookContact));
    EXPECT_EQ(AddressBook::shared()->people().size(), 5);
}

// A download or upload with every part switched off says so and names the preferences to tick;
// it neither runs nor reports success.
TEST_F(DeletionConfirmationTest, APassWithNothingSwitchedOnNamesThePreferencesAndDoesNothing)
{
    struct Case
    {
        QStringList offKeys;
        bool upload;
        QString message;
    };
    const Case cases[] = {
        {{loaderkeys::abUpdateContacts, loaderkeys::abUpdateGroups},
         false,
         loadertexts::nothingSwitchedOnDownload},
        {{loaderkeys::gmUpdateGroups, QStringLiteral("gmUpdatePeople"),
          QStringLiteral("gmUpdateCompanies")},
         true,
         loadertexts::nothingSwitchedOnUpload},
    };
    seedGoogle({"Ann"});
    ASSERT_TRUE(openLoader());
    UserDefaults::standard().setBool(true, QStringLiteral("showGoogleAlerts"));
    for (const Case &c : cases) {
        for (const QString &key : c.offKeys)
            UserDefaults::standard().setBool(false, key);
        const qsizetype before = prompter.shown().size();
        const int ended = processesEnded;
        (c.upload ? loader->simpleUploadButton() : loader->simpleDownloadButton())->click();
        const QList<Prompt> shown = promptsFrom(before);
        ASSERT_EQ(shown.size(), 1) << c.message.toStdString();
        EXPECT_EQ(shown[0].message, loadertexts::nothingSwitchedOnTitle);
        EXPECT_EQ(shown[0].informativeText, c.message);
        EXPECT_EQ(shown[0].buttons, QStringList{loadertexts::ok});
        runUntil([] { return false; }, 200);
        EXPECT_EQ(processesEnded, ended);
        EXPECT_EQ(promptsFrom(before).size(), 1);
    }
}

// A person whose record was damaged and cleared in the book lives on in their Google contact,
// maybe the one readable copy: the counts sheet of "Make Google identical" names each contact it
// deletes and says which of them is the contact of a cleared damaged record, first.
TEST_F(DeletionConfirmationTest, TheCountsNameTheContactsAnUploadDeletes_AClearedDamagedOneFirst)
{
    const PersonPtr dana = Person::create();
    dana->setValueForProperty(QStringLiteral("Dana"), kABFirstNameProperty);
    dana->setValueForProperty(QStringLiteral("Damaged"), kABLastNameProperty);
    ASSERT_TRUE(AddressBook::shared()->addRecord(dana));
    ASSERT_TRUE(AddressBook::shared()->save());
    const QString danaId = dana->uniqueId();
    ASSERT_TRUE(storedrows::damageBody(AddressBook::databasePath(), danaId));
    AddressBook::closeShared();
    ASSERT_TRUE(AddressBook::shared()->isDamagedRecord(danaId));
    ASSERT_TRUE(AddressBook::shared()->removeDamagedRecord(danaId));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(AddressBook::shared()->wasClearedAsDamaged(danaId));

    // Dana's contact carries the link to the cleared record; Bo's is linked to nothing.
    UserDefaults &ud = UserDefaults::standard();
    if (ud.stringForKey(abkeys::googleContactExtendedPropertyName).isEmpty())
        ud.setString(QStringLiteral("tolvaneContact"), abkeys::googleContactExtendedPropertyName);
    const GDataEntryContactPtr linked = makeContact({{}, "Dana Damaged", {"dana@x.org"}});
    linked->addExtendedProperty(
        makeProperty(ud.stringForKey(abkeys::googleContactExtendedPropertyName),
                     {{QStringLiteral("aID"), danaId}}));
    const GDataEntryContactPtr other = makeContact({{}, "Bo Other", {}});
    server.seedContacts(kAccount, {other, linked});
    ASSERT_TRUE(openLoader());

    const qsizetype before = prompter.shown().size();
    prompter.answer(kAlertSecondButtonReturn); // "Proceed" with the update
    ASSERT_TRUE(runPass(loader->simpleUploadButton(), kAlertFirstButtonReturn)); // "Stop"
    const QList<Prompt> shown = promptsFrom(before);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].message, loadertexts::changesTitle);
    EXPECT_EQ(shown[1].informativeText,
              "Google: delete 2 contacts and 0 groups, add 1 contact and 0 groups.\r"
              "Address Book: delete 0 contacts and 0 groups, add 0 contacts and 0 groups.\r"
              "Google contacts it deletes:\r"
              "  Dana Damaged <dana@x.org> (its Address Book record was damaged and you cleared "
              "it: this contact may be the only readable copy of the person)\r"
              "  Bo Other");
    // Stopped: both contacts are on Google still.
    EXPECT_EQ(liveContactIDs().size(), 2);
}

} // namespace
