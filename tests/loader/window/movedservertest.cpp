// The data loader on a book whose links were made while the account's server answered at another
// port (the demo's loopback server of an earlier run): making either side identical to the other
// adds no second copy of a contact, on the book or on Google, and a contact the link alone names
// (renamed meanwhile, without an e-mail address) is still the one its person is written from.
#include "tests/loader/window/dataloadertest.h"

#include "addressbook/fields/persontitle.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordlookup.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "tests/support/google/anotherclient.h"

#include <QAbstractButton>
#include <QSet>

namespace {

class MovedServerTest : public DataLoaderTest
{
protected:
    void SetUp() override
    {
        DataLoaderTest::SetUp();
        groupIDs = server.seedGroups(
            kAccount, {GDataEntryContactGroup::contactGroupEntryWithTitle(QStringLiteral("Club"))});
        std::vector<GDataEntryPtr> contacts;
        for (const auto &[title, email] :
             {std::pair{"Ben Okafor", "ben@example.com"}, std::pair{"Clara Jensen", ""},
              std::pair{"Erika Mustermann", "erika@example.com"}}) {
            auto contact = std::make_shared<GDataEntryContact>();
            contact->setTitle(QString::fromUtf8(title));
            if (*email)
                contact->setEmailAddresses(
                    {{QString::fromUtf8(email),
                      QStringLiteral("http://schemas.google.com/g/2005#home"), std::nullopt,
                      true}});
            contact->setGroupMembershipInfos({{groupIDs.first(), false}});
            contacts.push_back(contact);
        }
        contactIDs = server.seedContacts(kAccount, contacts);
    }

    // Every link of the book as a server at another port would have made it.
    static void linkAsAnotherPortDid()
    {
        const QString present = QStringLiteral("http://127.0.0.1:");
        const auto moved = [&](const QString &link) {
            const qsizetype path = link.indexOf(QLatin1String("/m8/"));
            return QStringLiteral("http://127.0.0.1:1") + link.mid(path);
        };
        for (const PersonPtr &person : AddressBook::shared()->people()) {
            const QString link =
                person->valueForProperty(AddressBookTool::contactIDPropertyName()).toString();
            if (link.startsWith(present))
                AddressBookTool::setGoogleID(moved(link), person);
        }
        for (const GroupPtr &group : AddressBook::shared()->groups()) {
            const QString link =
                group->valueForProperty(AddressBookTool::groupIDPropertyName()).toString();
            if (link.startsWith(present))
                AddressBookTool::setGoogleID(moved(link), group);
        }
        ASSERT_TRUE(AddressBook::shared()->save());
    }

    static QSet<QString> personIDs()
    {
        QSet<QString> identifiers;
        for (const PersonPtr &person : AddressBook::shared()->people())
            identifiers.insert(person->uniqueId());
        return identifiers;
    }
    static QSet<QString> contactLinks()
    {
        QSet<QString> links;
        for (const PersonPtr &person : AddressBook::shared()->people())
            links.insert(
                person->valueForProperty(AddressBookTool::contactIDPropertyName()).toString());
        links.remove(QString());
        return links;
    }

    QStringList groupIDs;
    QStringList contactIDs;
};

TEST_F(MovedServerTest, MakingTheBookIdenticalAgainAddsNoOneAndWritesTheRenamedContact)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    const QSet<QString> people = personIDs();
    const qsizetype groups = AddressBook::shared()->groups().size();
    ASSERT_EQ(contactLinks(), QSet<QString>(contactIDs.cbegin(), contactIDs.cend()));
    ASSERT_NO_FATAL_FAILURE(linkAsAnotherPortDid());

    // Clara, who has no e-mail address, is renamed on another device meanwhile: only her link
    // tells her person.
    for (const GDataEntryPtr &entry : liveEntries(GDataEntryBase::Kind::Contact)) {
        auto contact = std::static_pointer_cast<GDataEntryContact>(entry);
        if (contact->title() != QStringLiteral("Clara Jensen"))
            continue;
        contact->setTitle(QStringLiteral("Clara Holm"));
        ASSERT_EQ(anotherclient::updateContact(server.baseUrl(), kAccount, kPassword, *contact),
                  QString());
    }

    // What the pass changes is put to the user when it adds or removes people: agreed to.
    prompter.answer(kAlertSecondButtonReturn);
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    // The same persons: none made, none removed and made again.
    EXPECT_EQ(personIDs(), people);
    EXPECT_EQ(AddressBook::shared()->groups().size(), groups);
    EXPECT_EQ(contactLinks(), QSet<QString>(contactIDs.cbegin(), contactIDs.cend()));
    QStringList lastNames;
    for (const PersonPtr &person : AddressBook::shared()->people())
        lastNames << person->valueForProperty(kABLastNameProperty).toString();
    EXPECT_TRUE(lastNames.contains(QStringLiteral("Holm")));
    EXPECT_FALSE(lastNames.contains(QStringLiteral("Jensen")));
}

TEST_F(MovedServerTest, MakingGoogleIdenticalAgainSendsNoContactTwice)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runPass(loader->simpleDownloadButton()));
    ASSERT_NO_FATAL_FAILURE(linkAsAnotherPortDid());
    // Clara's person is renamed in the book: her name no longer finds her contact.
    for (const PersonPtr &person : AddressBook::shared()->people()) {
        if (person->valueForProperty(kABLastNameProperty) == QStringLiteral("Jensen"))
            person->setValueForProperty(QStringLiteral("Holm"), kABLastNameProperty);
    }
    ASSERT_TRUE(AddressBook::shared()->save());
    const size_t groups = liveEntries(GDataEntryBase::Kind::ContactGroup).size();

    ASSERT_TRUE(runPass(loader->simpleUploadButton()));
    QStringList titles;
    QStringList added;
    for (const GDataEntryPtr &entry : liveEntries(GDataEntryBase::Kind::Contact)) {
        if (contactIDs.contains(entry->identifier()))
            titles << entry->title().value_or(QString());
        else
            added << entry->title().value_or(QString());
    }
    titles.sort();
    // The same contacts, none deleted and made again, Clara's with her new name; the one added
    // is the book's Me record, which the account never had.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Ben Okafor"), QStringLiteral("Clara Holm"),
                                   QStringLiteral("Erika Mustermann")}));
    EXPECT_EQ(added,
              QStringList({AddressBookTool::googleTitleForPerson(AddressBookTool::meAB(), true)}));
    EXPECT_EQ(liveEntries(GDataEntryBase::Kind::ContactGroup).size(), groups);
}

} // namespace
