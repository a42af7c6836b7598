#include "tests/loader/window/dataloadertest.h"

#include "loader/loadertexts.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// A full download from Google while another program changes the book between the counts and
// the user's answer to them.
class CountedRemovalsTest : public DataLoaderTest
{
protected:
    static PersonPtr addPerson(const QString &first, const QString &last)
    {
        const PersonPtr person = Person::create();
        person->setValueForProperty(first, kABFirstNameProperty);
        person->setValueForProperty(last, kABLastNameProperty);
        AddressBook::shared()->addRecord(person);
        return person;
    }

    static void addGroup(const QString &name)
    {
        const GroupPtr group = Group::create();
        group->setValueForProperty(name, kABGroupNameProperty);
        AddressBook::shared()->addRecord(group);
    }

    // The address book tool on this program's book: another program's save.
    void elsewhere(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QDir(programFolder.path()).filePath(QStringLiteral("abtool")),
                   QStringList{QStringLiteral("--db"), AddressBook::shared()->path()} + arguments);
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    }

    // Two people on cards, imported by another program.
    void importElsewhere()
    {
        ASSERT_TRUE(cards.isValid());
        const QString path = cards.filePath(QStringLiteral("imported.vcf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Imported;Ida;;;\r\nFN:Ida Imported\r\n"
                   "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:Imported;Jon;;;\r\n"
                   "FN:Jon Imported\r\nEND:VCARD\r\n");
        file.close();
        elsewhere({QStringLiteral("import"), path});
    }

    static QStringList people()
    {
        QStringList names;
        const PersonPtr me = AddressBook::shared()->me();
        for (const PersonPtr &person : AddressBook::shared()->people()) {
            if (person != me)
                names << QStringLiteral("%1 %2").arg(
                    person->valueForProperty(kABFirstNameProperty).toString(),
                    person->valueForProperty(kABLastNameProperty).toString());
        }
        names.sort();
        return names;
    }

    static QStringList groups()
    {
        QStringList names;
        for (const GroupPtr &group : AddressBook::shared()->groups())
            names << group->valueForProperty(kABGroupNameProperty).toString();
        return names;
    }

    QTemporaryDir cards;
};

// The counts said two people and a group go. Meanwhile another program imported two people,
// made a group and changed one of the two counted people: Proceed removes only the counted
// person and group still as they were counted, and names everything else it left.
TEST_F(CountedRemovalsTest, ADownloadRemovesOnlyTheRecordsItsCountsShowedAsTheyWereCounted)
{
    seedGoogle({QStringLiteral("Ann Lee"), QStringLiteral("Bob Moss")});
    addPerson(QStringLiteral("Gus"), QStringLiteral("Gone"));
    const PersonPtr edited = addPerson(QStringLiteral("Eda"), QStringLiteral("Edited"));
    addGroup(QStringLiteral("Old Group"));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(openLoader());
    const QString editedID = edited->uniqueId();

    bool changed = false;
    prompter.whileShown([&](const Prompt &prompt) {
        if (changed || prompt.message != loadertexts::changesTitle)
            return;
        changed = true;
        importElsewhere();
        elsewhere({QStringLiteral("add-group"), QStringLiteral("Made Meanwhile")});
        elsewhere({QStringLiteral("set"), editedID, kABNoteProperty,
                   QStringLiteral("changed elsewhere")});
        // What the book's watch on its file does as soon as the loop runs.
        AddressBook::shared()->checkForExternalChanges();
    });
    const qsizetype before = prompter.shown().size();
    prompter.answer(kAlertSecondButtonReturn); // the download: "Proceed"
    prompter.answer(kAlertSecondButtonReturn); // the counts: "Proceed"
    ASSERT_TRUE(runPass(loader->simpleDownloadButton(), kAlertSecondButtonReturn)); // "Delete 2"
    ASSERT_TRUE(changed);
    prompter.whileShown({});

    const QList<ScriptedPrompter::Shown> shown = prompter.shown().mid(before);
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown[1].prompt.informativeText.endsWith(
        "Address Book: delete 2 contacts and 1 group, add 2 contacts and 0 groups."))
        << shown[1].prompt.informativeText.toStdString();

    EXPECT_EQ(people(),
              (QStringList{"Ann Lee", "Bob Moss", "Eda Edited", "Ida Imported", "Jon Imported"}));
    EXPECT_TRUE(groups().contains("Made Meanwhile"));
    EXPECT_FALSE(groups().contains("Old Group"));
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());

    // The user and the log learn what stayed.
    const auto notice = std::find_if(shown.cbegin(), shown.cend(), [](const auto &s) {
        return s.prompt.message == loadertexts::leftAloneTitle;
    });
    ASSERT_NE(notice, shown.cend()) << prompter.messages().join(" | ").toStdString();
    const QString leftAlone = loadertexts::leftAloneText.arg(QString());
    for (const QString &name :
         QStringList{"Made Meanwhile", "Eda Edited", "Ida Imported", "Jon Imported"}) {
        EXPECT_TRUE(notice->prompt.informativeText.startsWith(leftAlone));
        EXPECT_TRUE(notice->prompt.informativeText.contains(name)) << name.toStdString();
        EXPECT_TRUE(lines().filter(leftAlone).join("\n").contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(notice->prompt.informativeText.contains("Gone"));
}

} // namespace
