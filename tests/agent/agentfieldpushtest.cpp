// The real agent program, abtool and the loopback server, with another client of the account (a
// phone): what each side changed of a person reaches Google beside the other's, on either
// protocol: a rename on the phone and a job title in the book, the elements each side added to or
// removed from a list, and a field the phone changed after the book did while the agent was away.
#include "tests/agent/agentpeopletest.h"
#include "tests/support/google/anotherclient.h"

#include "google/push/pushkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kPhoneTitle = QStringLiteral("Renamed ByPhone");

class AgentFieldPushTest : public AgentOnEitherProtocolTest
{
protected:
    void SetUp() override
    {
        AgentOnEitherProtocolTest::SetUp();
        setMainPreference(pushkeys::autoABStrict, false);
    }

    // Returns the first server contact whose title equals the given one, or nullptr when none
    // does; callers either assert on it or pass it to jobOf, which takes null.
    GDataEntryContactPtr contactTitled(const QString &title)
    {
        for (const GDataEntryContactPtr &contact : serverContacts())
            if (contact->title() == title)
                return contact;
        return nullptr;
    }

    // The job is the orgTitle of the last organization that has one, since value_or keeps the
    // earlier value when a later one has no title: organizations [Manager, untitled] give
    // "Manager". It is empty for a null contact or one with no titled organization.
    static QString jobOf(const GDataEntryContactPtr &contact)
    {
        QString job;
        if (contact)
            for (const GDataOrganization &organization : contact->organizations())
                job = organization.orgTitle.value_or(job);
        return job;
    }

    // Only starts the process; callers then wait for storeHoldsSnapshot before they change the
    // book.
    bool startAgent()
    {
        agent.start(QStringLiteral(AGENT_PATH), {});
        return agent.waitForStarted(10000);
    }

    // The bus command asks the agent to quit, and only if it was sent is the exit awaited for up
    // to 20 seconds; false when either step fails.
    bool quitAgent()
    {
        return busprograms::quit(agentcommands::kBundleIdentifier) && agent.waitForFinished(20000);
    }

    // abtool imports the cards in one save; the identifiers of their people, in their order.
    QStringList importCards(const QString &name, const QStringList &cards)
    {
        // The cards file lies in the test's data folder, named after its group, e.g. "Lists.vcf".
        const QString path = QDir(data.path()).filePath(name + QStringLiteral(".vcf"));
        QFile file(path);
        // An empty list here fails the caller's size assertion.
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The cards are joined with nothing between them, since each card already ends with its
        // own CRLF.
        file.write(cards.join(QString()).toUtf8());
        file.close();
        // abtool prints one identifier per line; SkipEmptyParts drops the empty piece after the
        // last newline, and a null output from a failed abtool gives an empty list.
        return abtool({QStringLiteral("import"), path}).split(u'\n', Qt::SkipEmptyParts);
    }
};

// A phone number as its digits: the agent writes numbers in the user's format.
QString digits(const QString &number)
{
    // Every character but 0-9 is removed: "555-0199" and "(555) 0199" both give "5550199".
    return QString(number).remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

// The list is sorted so that the comparison with ListCase::expected ignores the order in which
// Google returns the numbers.
QStringList phonesOf(const GDataEntryContact &contact)
{
    QStringList phones;
    for (const GDataPhoneNumber &phone : contact.phoneNumbers())
        phones << digits(phone.stringValue);
    phones.sort();
    return phones;
}

QStringList emailsOf(const GDataEntryContact &contact)
{
    QStringList emails;
    for (const GDataEmail &email : contact.emailAddresses())
        emails << email.address;
    emails.sort();
    return emails;
}

// Each address as its first line.
QStringList streetsOf(const GDataEntryContact &contact)
{
    QStringList streets;
    for (const GDataPostalAddress &address : contact.postalAddresses())
        streets << address.stringValue.section(u'\n', 0, 0).trimmed();
    streets.sort();
    return streets;
}

// The phone's side of a list case appends a work number to the numbers Google already holds, so
// the update keeps the book's own 5550100.
void addPhone(GDataEntryContact &contact)
{
    std::vector<GDataPhoneNumber> phones = contact.phoneNumbers();
    GDataPhoneNumber phone = GDataPhoneNumber::phoneNumberWithString(QStringLiteral("5550199"));
    phone.rel = QString::fromLatin1(kGDataPhoneNumberWork);
    phones.push_back(phone);
    contact.setPhoneNumbers(phones);
}

void addEmail(GDataEntryContact &contact)
{
    std::vector<GDataEmail> emails = contact.emailAddresses();
    GDataEmail email =
        GDataEmail::emailWithLabel(std::nullopt, QStringLiteral("ann@phone.example"));
    email.rel = QString::fromLatin1(kGDataContactWork);
    emails.push_back(email);
    contact.setEmailAddresses(emails);
}

void addAddress(GDataEntryContact &contact)
{
    std::vector<GDataPostalAddress> addresses = contact.postalAddresses();
    GDataPostalAddress address = GDataPostalAddress::postalAddressWithString(
        QStringLiteral("5 Elm St\nShelbyville, IL 62565\nUSA"));
    address.rel = QString::fromLatin1(kGDataContactWork);
    addresses.push_back(address);
    contact.setPostalAddresses(addresses);
}

// The book adds a value of the property, or removes its first one.
void changeBook(const PersonPtr &person, const QString &property, const QVariant &added)
{
    // The values are edited as a MutableMultiValue and written back whole at the end; nothing
    // reaches the store until the caller's book->save().
    MutableMultiValue values = person->multiValueForProperty(property).mutableCopy();
    // An invalid added value means removal. Index 0 is the value the person's vCard gave, since
    // the book has not read the phone's additions.
    if (added.isValid())
        values.addValue(added, kABHomeLabel);
    else
        values.removeAt(0);
    person->setValueForProperty(QVariant::fromValue(MultiValue(values)), property);
}

// Each row pairs one change made by the phone with one made by the book on the same list, and
// gives the reader for that list and the sorted list Google must end with.
struct ListCase
{
    const char *what;
    std::function<void(GDataEntryContact &)> phone;
    QString property;
    QVariant bookAdds; // invalid: the book removes its own value
    std::function<QStringList(const GDataEntryContact &)> read;
    QStringList expected;
};

// Before the edits, the two people are pushed and the server is left to go quiet, so that the
// phone edits a settled contact. The identifier check then shows that the book's job title went to
// the renamed contact rather than to a new one.
TEST_P(AgentFieldPushTest, ThePhonesRenameAndTheBooksNewJobTitle_BothReachGoogle)
{
    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = importPeople(QStringLiteral("Pushed"), 2);
    ASSERT_EQ(people.size(), 2);
    ASSERT_TRUE(runUntil([this] { return serverContactTitles().size() == 2; }, 60000));
    ASSERT_TRUE(runUntilServerQuiet(90000));

    GDataEntryContactPtr contact = contactTitled(QStringLiteral("P0000 Pushed"));
    ASSERT_TRUE(contact);
    const QString contactID = contact->identifier();
    contact->setTitle(kPhoneTitle);
    const QString failed =
        anotherclient::updateContact(server.baseUrl(), kAccount, kPassword, *contact);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    ASSERT_FALSE(
        abtool({QStringLiteral("set"), people[0], QStringLiteral("JobTitle"), "Manager"}).isNull());
    // The failure message shows every title, and the job still held under the old title, so it
    // tells whether the rename was lost.
    ASSERT_TRUE(runUntil([this] { return jobOf(contactTitled(kPhoneTitle)) == "Manager"; }, 60000))
        << serverContactTitles().join(u',').toStdString() << " "
        << jobOf(contactTitled(QStringLiteral("P0000 Pushed"))).toStdString();
    ASSERT_TRUE(runUntilServerQuiet(90000));
    contact = contactTitled(kPhoneTitle);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->identifier(), contactID);
    EXPECT_EQ(jobOf(contact), QStringLiteral("Manager"));
    QStringList titles = serverContactTitles();
    titles.sort();
    // Exactly two titles: the untouched P0001 and the renamed P0000, with no duplicate of either.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("P0001 Pushed"), kPhoneTitle}));
}

// The phone adds an element to a list of each person, then the book adds one or removes its own:
// Google ends with what each side added and without what each removed.
TEST_P(AgentFieldPushTest, ListsBothSidesChanged_KeepTheOtherClientsElements)
{
    // The book's added address is given as a map of address keys; streetsOf reads it back as "9
    // Oak Ave".
    const QVariantMap oakAvenue{{kABAddressStreetKey, QStringLiteral("9 Oak Ave")},
                                {kABAddressCityKey, QStringLiteral("Springfield")},
                                {kABAddressStateKey, QStringLiteral("IL")},
                                {kABAddressZIPKey, QStringLiteral("62704")},
                                {kABAddressCountryKey, QStringLiteral("USA")}};
    // For example, in case 0 the card holds 5550100, the phone adds 5550199 and the book adds
    // 5550142, so all three are expected. In case 1 the book removes 5550100 and only the phone's
    // 5550199 remains.
    const ListCase cases[] = {
        {"phones added on both sides",
         addPhone,
         kABPhoneProperty,
         QStringLiteral("5550142"),
         phonesOf,
         {"5550100", "5550142", "5550199"}},
        {"the book drops its phone", addPhone, kABPhoneProperty, QVariant(), phonesOf, {"5550199"}},
        {"e-mail addresses added on both sides",
         addEmail,
         kABEmailProperty,
         QStringLiteral("ann@home.example"),
         emailsOf,
         {"ann@example.com", "ann@home.example", "ann@phone.example"}},
        {"the book drops its e-mail address",
         addEmail,
         kABEmailProperty,
         QVariant(),
         emailsOf,
         {"ann@phone.example"}},
        {"addresses added on both sides",
         addAddress,
         kABAddressProperty,
         oakAvenue,
         streetsOf,
         {"1 Main St", "5 Elm St", "9 Oak Ave"}},
        {"the book drops its address",
         addAddress,
         kABAddressProperty,
         QVariant(),
         streetsOf,
         {"5 Elm St"}},
    };
    QStringList cards;
    // One card per case, titled "L<i> Lists" so that contactTitled finds case i's contact. Each
    // card carries one phone, one e-mail address and a home address on 1 Main St.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        cards << QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lists;L%1;;;\r\nFN:L%1 Lists\r\n"
                                "TEL;TYPE=CELL:5550100\r\nEMAIL;TYPE=INTERNET,HOME:ann@example.com"
                                "\r\nADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;USA\r\n"
                                "END:VCARD\r\n")
                     .arg(i);
    ASSERT_TRUE(startAgent());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    // The identifiers come back in card order, so people[i] belongs to case i.
    const QStringList people = importCards(QStringLiteral("Lists"), cards);
    ASSERT_EQ(people.size(), qsizetype(std::size(cases)));
    const qsizetype count = qsizetype(std::size(cases));
    ASSERT_TRUE(runUntil([&] { return serverContactTitles().size() == count; }, 60000));
    ASSERT_TRUE(runUntilServerQuiet(90000));

    // Every phone-side update is sent before the book changes anything, so the book's save is the
    // later change on every contact.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const GDataEntryContactPtr contact = contactTitled(QStringLiteral("L%1 Lists").arg(i));
        ASSERT_TRUE(contact) << cases[i].what;
        cases[i].phone(*contact);
        const QString failed =
            anotherclient::updateContact(server.baseUrl(), kAccount, kPassword, *contact);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }
    AddressBook *book = AddressBook::shared();
    // This makes the test's shared book read abtool's import before personForUniqueId looks the
    // people up.
    book->checkForExternalChanges();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const PersonPtr person = book->personForUniqueId(people[qsizetype(i)]);
        ASSERT_TRUE(person) << cases[i].what;
        changeBook(person, cases[i].property, cases[i].bookAdds);
    }
    // One save carries all six book changes.
    ASSERT_TRUE(book->save());

    // Counts the cases whose contact already reads as expected; a missing contact counts as not
    // arrived.
    const auto arrived = [&] {
        int count = 0;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const GDataEntryContactPtr contact = contactTitled(QStringLiteral("L%1 Lists").arg(i));
            count += contact && cases[i].read(*contact) == cases[i].expected ? 1 : 0;
        }
        return count;
    };
    // EXPECT rather than ASSERT, so that after a timeout the loop below still reports each case
    // that differs.
    EXPECT_TRUE(runUntil([&] { return arrived() == int(std::size(cases)); }, 60000));
    ASSERT_TRUE(runUntilServerQuiet(90000));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const GDataEntryContactPtr contact = contactTitled(QStringLiteral("L%1 Lists").arg(i));
        ASSERT_TRUE(contact);
        EXPECT_EQ(cases[i].read(*contact), cases[i].expected);
    }
}

// The book sets a job title while the agent is away, the phone then sets another, and the book
// then changes the note: the phone's later job title stays beside the book's note.
TEST_P(AgentFieldPushTest, TheBooksEarlierJobTitle_DoesNotReplaceThePhonesLaterOne)
{
    // With gmUpdateNotes on, the book's note is written into the contact's content, which the wait
    // below looks for.
    setMainPreference(QStringLiteral("gmUpdateNotes"), true);
    ASSERT_TRUE(startAgent());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = importPushed(QStringLiteral("Later"), 1);
    ASSERT_EQ(people.size(), 1);
    // With the agent gone, the book's job title and note wait as saves it has not read when it
    // starts again.
    ASSERT_TRUE(quitAgent());

    ASSERT_FALSE(
        abtool({QStringLiteral("set"), people[0], QStringLiteral("JobTitle"), "Manager"}).isNull());
    // Each change a second after the one before: Google's times count whole seconds.
    QThread::msleep(1100);
    GDataEntryContactPtr contact = contactTitled(QStringLiteral("P0000 Later"));
    ASSERT_TRUE(contact);
    GDataOrganization organization;
    organization.orgTitle = QStringLiteral("Director");
    organization.rel = QString::fromLatin1(kGDataContactWork);
    organization.primary = true;
    // Replaces every organization with one primary work organization titled Director.
    contact->setOrganizations({organization});
    const QString failed =
        anotherclient::updateContact(server.baseUrl(), kAccount, kPassword, *contact);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QThread::msleep(1100);
    ASSERT_FALSE(abtool({QStringLiteral("set"), people[0], QStringLiteral("Note"),
                         QStringLiteral("Met at the fair")})
                     .isNull());

    ASSERT_TRUE(startAgent());
    // The note in the content shows that the agent has pushed the book's last save before the job
    // title is checked.
    const auto noted = [this] {
        const GDataEntryContactPtr now = contactTitled(QStringLiteral("P0000 Later"));
        return now && now->content().value_or(QString()).contains(QLatin1String("Met at the fair"));
    };
    EXPECT_TRUE(runUntil(noted, 60000));
    ASSERT_TRUE(runUntilServerQuiet(90000));
    // Director stays: the book's Manager, saved before the phone's change, does not go over it.
    EXPECT_EQ(jobOf(contactTitled(QStringLiteral("P0000 Later"))), QStringLiteral("Director"));
}

// The bool parameter runs each test once per protocol: true is People and false is Atom, and these
// names suffix the test names.
INSTANTIATE_TEST_SUITE_P(Protocols, AgentFieldPushTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "People" : "Atom");
                         });

} // namespace
