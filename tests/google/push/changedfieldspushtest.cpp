// The automatic push sends what the book changed of a person since Google last confirmed it,
// onto Google's latest copy: what another client changed of any other field stays, on both
// protocols.
#include "tests/support/google/anotherclient.h"
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/pushfixture.h"
#include "tests/support/google/uploadservertest.h"

#include "addressbook/google/linkproperties.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "google/upload/fieldprints.h"
#include "google/upload/googleelementkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QUrlQuery>
#include <optional>

#include <functional>

namespace {

const QString kFullMask = QStringLiteral("names,emailAddresses,phoneNumbers,addresses,imClients,"
                                         "organizations,biographies,memberships,clientData");

class ChangedFieldsPushTest : public CommandServerTest,
                              public ::testing::WithParamInterface<ServiceProtocol>
{
protected:
    ChangedFieldsPushTest()
        : CommandServerTest(GetParam())
    {}

    void SetUp() override
    {
        CommandServerTest::SetUp();
        UserDefaults &defaults = UserDefaults::standard();
        for (const QString &key :
             {googlekeys::gmUpdateCompany, googlekeys::gmUpdateTitle, googlekeys::gmUpdateNotes})
            defaults.setBool(true, key);
        pushing.emplace(engine.get());
    }

    // A person who works as a clerk at Acme, pushed to Google; false when Google did not take
    // her.
    bool pushPerson(const QString &first, const QString &last)
    {
        person = addPerson(first, last);
        person->setValueForProperty(QStringLiteral("Acme"), kABOrganizationProperty);
        person->setValueForProperty(QStringLiteral("Clerk"), kABJobTitleProperty);
        person->setValueForProperty(QStringLiteral("Met at the fair"), kABNoteProperty);
        MutableMultiValue urls(PropertyType::MultiString);
        urls.addValue(QStringLiteral("https://acme.example"), kABWorkLabel);
        person->setValueForProperty(QVariant::fromValue<MultiValue>(urls), kABURLsProperty);
        if (!AddressBook::shared()->save() || !pushChanges({person->uniqueId()}, {}))
            return false;
        const GDataEntryContactPtr contact = serverContact(first + u' ' + last);
        contactID = contact ? contact->identifier() : QString();
        return !contactID.isEmpty();
    }

    bool pushChanges(const QStringList &inserted, const QStringList &changed)
    {
        const int before = pushing->ended;
        pushing->push.autoABUpdateNew(inserted, changed, {});
        return runUntil([&] { return pushing->ended == before + 1; });
    }

    // The person's contact as Google holds it now.
    GDataEntryContactPtr onGoogle()
    {
        for (const GDataEntryContactPtr &contact : serverContacts())
            if (contact->identifier() == contactID)
                return contact;
        return nullptr;
    }

    // Another client of the account (a phone) changes the contact.
    QString otherClientChanges(const std::function<void(GDataEntryContact &)> &change)
    {
        const GDataEntryContactPtr contact = onGoogle();
        if (!contact)
            return QStringLiteral("no contact");
        change(*contact);
        return anotherclient::updateContact(server.baseUrl(), kUser, kPassword, *contact);
    }

    void edit(const std::function<void(const PersonPtr &)> &change)
    {
        waitBeforeEditing(person);
        change(person);
        ASSERT_TRUE(AddressBook::shared()->save());
    }

    static QString jobOf(const GDataEntryContact &contact)
    {
        return contact.organizations().empty()
                   ? QString()
                   : contact.organizations().front().orgTitle.value_or(QString());
    }

    // The person fields the People updates since the log was last cleared named, one list a call.
    QStringList updateMasks()
    {
        QStringList masks;
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            const QString url = request.value("url").toString();
            if (url.contains(QLatin1String("batchUpdateContacts")))
                masks << QJsonDocument::fromJson(request.value("body").toString().toUtf8())
                             .object()
                             .value("updateMask")
                             .toString();
            else if (url.contains(QLatin1String(":updateContact?")))
                masks << QUrlQuery(QUrl(url).query())
                             .queryItemValue("updatePersonFields", QUrl::FullyDecoded);
        }
        return masks;
    }

    std::optional<PushFixture> pushing;
    PersonPtr person;
    QString contactID;
};

void renameOnPhone(GDataEntryContact &contact)
{
    contact.setTitle(QStringLiteral("Phone ") + contact.title().value_or(QString()));
}

void newJobOnPhone(GDataEntryContact &contact)
{
    std::vector<GDataOrganization> organizations = contact.organizations();
    organizations.front().orgTitle = QStringLiteral("Boss");
    contact.setOrganizations(organizations);
}

void newNoteOnPhone(GDataEntryContact &contact)
{
    contact.setContentWithString(QStringLiteral("From the phone"));
}

struct FieldCase
{
    const char *what;
    const char *last;
    std::function<void(GDataEntryContact &)> otherClient;
    std::function<void(const PersonPtr &)> book;
    // Applied after the other client's change and before the book's.
    std::function<void(const PersonPtr &)> before;
    const char *title;
    const char *job;
    // Null: the note as Google held it before the pushing->push.
    const char *note;
    QString mask;
};

const QString kOrganizationsMask = QStringLiteral("organizations,clientData");

// Another client changes one field of the contact, the book another: Google ends with both. A
// setting changed between the two runs makes no field the book left alone look changed. A person
// Google confirmed before the prints of its fields were kept goes whole, as it always did.
TEST_P(ChangedFieldsPushTest, AFieldOnlyAnotherClientChanged_StaysBesideTheBooksChange)
{
    const auto newJob = [](const PersonPtr &p) {
        p->setValueForProperty(QStringLiteral("Manager"), kABJobTitleProperty);
    };
    const FieldCase cases[] = {
        {"the book changes the job title, the phone renames",
         "Lee",
         renameOnPhone,
         newJob,
         {},
         "Phone Ann Lee",
         "Manager",
         nullptr,
         kOrganizationsMask},
        {"the book renames, the phone changes the job title",
         "Ray",
         newJobOnPhone,
         [](const PersonPtr &p) {
             p->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty);
         },
         {},
         "Anna Ray",
         "Boss",
         nullptr,
         QStringLiteral("names,clientData")},
        {"web addresses go into notes from now on, the phone changes the note", "Fox",
         newNoteOnPhone, newJob,
         [](const PersonPtr &) {
             UserDefaults::standard().setBool(true, googlekeys::gmUpdateIncludeURLsInNotes);
         },
         "Ann Fox", "Manager", "From the phone", kOrganizationsMask},
        {"confirmed before field prints were kept", "Kim", renameOnPhone, newJob,
         [](const PersonPtr &p) {
             AddressBookTool::setLinkProperty(*p, fieldprints::propertyName(), QString());
         },
         "Ann Kim", "Manager", "Met at the fair", kFullMask},
    };
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().setBool(false, googlekeys::gmUpdateIncludeURLsInNotes);
        ASSERT_TRUE(pushPerson(QStringLiteral("Ann"), QString::fromUtf8(c.last)));
        ASSERT_EQ(otherClientChanges(c.otherClient), QString());
        const QString note = onGoogle()->content().value_or(QString());
        if (c.before)
            c.before(person);
        edit(c.book);
        server.clearRequestLog();
        ASSERT_TRUE(pushChanges({}, {person->uniqueId()}));

        const GDataEntryContactPtr contact = onGoogle();
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->title().value_or(QString()), QString::fromUtf8(c.title));
        EXPECT_EQ(jobOf(*contact), QString::fromUtf8(c.job));
        EXPECT_EQ(contact->content().value_or(QString()),
                  c.note ? QString::fromUtf8(c.note) : note);
        if (GetParam() == ServiceProtocol::People) {
            EXPECT_EQ(updateMasks(), QStringList{c.mask});
        }
    }
    EXPECT_TRUE(pushing->failures.isEmpty()) << pushing->failures.join(u'\n').toStdString();
}

// The phone renames the contact after the push read it and before its update arrives: Google
// refuses the update as stale, and the retry, which reads the contact again, applies the book's
// change onto the renamed contact.
TEST_P(ChangedFieldsPushTest, AStaleCopy_IsReadAgain_AndTheRetryKeepsTheOtherClientsChange)
{
    ASSERT_TRUE(pushPerson(QStringLiteral("Ann"), QStringLiteral("Lee")));
    edit([](const PersonPtr &p) {
        p->setValueForProperty(QStringLiteral("Manager"), kABJobTitleProperty);
    });
    const QString contactsRead = GetParam() == ServiceProtocol::People
                                     ? QStringLiteral("/connections")
                                     : QStringLiteral("/m8/feeds/contacts/");
    // The list the push reads is made at once and answered late: the phone writes in between.
    server.clearRequestLog();
    server.injectFault(contactsRead, 0, 1, 1500, false, "GET");
    pushing->push.autoABUpdateNew({}, {person->uniqueId()}, {});
    ASSERT_TRUE(runUntil([&] { return !requestsTo(contactsRead).isEmpty(); }));
    ASSERT_EQ(otherClientChanges(renameOnPhone), QString());
    ASSERT_TRUE(runUntil([&] { return pushing->ended == 2; }));
    ASSERT_EQ(pushing->failures.size(), 1);
    ASSERT_EQ(pushing->pending(pushkeys::kChangeFile), QStringList{person->uniqueId()});
    EXPECT_EQ(jobOf(*onGoogle()), QStringLiteral("Clerk"));

    pushing->push.flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return pushing->ended == 3; }));
    const GDataEntryContactPtr contact = onGoogle();
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->title().value_or(QString()), QStringLiteral("Phone Ann Lee"));
    EXPECT_EQ(jobOf(*contact), QStringLiteral("Manager"));
    EXPECT_EQ(pushing->failures.size(), 1) << pushing->failures.join(u'\n').toStdString();
}

// The People face reads a contact back when the answer to its update was lost.
class PeopleReadBackTest : public ChangedFieldsPushTest
{
protected:
    void SetUp() override
    {
        ChangedFieldsPushTest::SetUp();
        // The data mask the data loader writes: the program's property then holds nothing the
        // other client's rewrite of the contact would drop.
        UserDefaults::standard().setString(QStringLiteral("dm1111111111_1_2_3"),
                                           googlekeys::googleDataMask);
    }

    void TearDown() override
    {
        // The other client wrote while the push's update was held: two writes of the account at
        // once, one of them not the engine's.
        server.clearRequestLog();
        ChangedFieldsPushTest::TearDown();
    }
};

// The answer to an update of the job title alone is lost, and the phone changes the note before the
// push reads the contact back: the job title reads as it was sent, so the update was taken, once,
// and the phone's note stays.
TEST_P(PeopleReadBackTest, ALostAnswerToAnUpdateOfSomeFields_IsJudgedByThoseFieldsAlone)
{
    ASSERT_TRUE(pushPerson(QStringLiteral("Ann"), QStringLiteral("Lee")));
    edit([](const PersonPtr &p) {
        p->setValueForProperty(QStringLiteral("Manager"), kABJobTitleProperty);
    });
    server.clearRequestLog();
    server.injectApplyThenDrop(QStringLiteral("people:batchUpdateContacts"), 1, "POST", 1500);
    pushing->push.autoABUpdateNew({}, {person->uniqueId()}, {});
    ASSERT_TRUE(
        runUntil([&] { return !requestsTo(QStringLiteral("batchUpdateContacts")).isEmpty(); }));
    ASSERT_EQ(otherClientChanges(newNoteOnPhone), QString());
    ASSERT_TRUE(runUntil([&] { return pushing->ended == 2; }));

    EXPECT_TRUE(pushing->failures.isEmpty()) << pushing->failures.join(u'\n').toStdString();
    EXPECT_TRUE(pushing->pending(pushkeys::kChangeFile).isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("batchUpdateContacts")).size(), 1);
    const GDataEntryContactPtr contact = onGoogle();
    ASSERT_TRUE(contact);
    EXPECT_EQ(jobOf(*contact), QStringLiteral("Manager"));
    EXPECT_EQ(contact->content().value_or(QString()), QStringLiteral("From the phone"));
}

INSTANTIATE_TEST_SUITE_P(People, PeopleReadBackTest, ::testing::Values(ServiceProtocol::People),
                         [](const ::testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Protocols, ChangedFieldsPushTest, ::testing::ValuesIn(kServiceProtocols),
                         [](const ::testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

} // namespace
