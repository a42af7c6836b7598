// A contact another client deleted, as the automatic push meets it on the loopback server: made
// again only for a change the book made after the push saw the deletion, and never replaced by
// another contact that carries the same e-mail address.
#include "tests/support/google/anotherclient.h"
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/google/pushfixture.h"
#include "tests/support/google/uploadservertest.h"

#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const QString kAnnMail = QStringLiteral("ann@example.com");
const QString kAnnLee = QStringLiteral("Ann Lee");
// The contact the other client makes for Ann after deleting the one the push made.
const QString kPhoneAnn = QStringLiteral("Ann Phone");

class DeletedContactPushTest : public CommandServerTest,
                               public ::testing::WithParamInterface<ServiceProtocol>
{
protected:
    DeletedContactPushTest()
        : CommandServerTest(GetParam())
    {}

    void SetUp() override
    {
        CommandServerTest::SetUp();
        UserDefaults &defaults = UserDefaults::standard();
        // The job title is the field the book edits.
        defaults.setBool(true, googlekeys::gmUpdateTitle);
        pushing.emplace(engine.get());
    }

    // The one test that turns the strict memberships on leaves them off for the tests after it.
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(pushkeys::autoABStrict);
        CommandServerTest::TearDown();
    }

    // Ann, with her e-mail address, in the book.
    PersonPtr addAnn()
    {
        const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        MutableMultiValue mails(PropertyType::MultiString);
        mails.addValue(kAnnMail, kABHomeLabel);
        EXPECT_TRUE(
            person->setValueForProperty(QVariant::fromValue(MultiValue(mails)), kABEmailProperty));
        EXPECT_TRUE(AddressBook::shared()->save());
        return person;
    }

    // One push of the records, to its end.
    void pushRecords(const QStringList &inserted, const QStringList &changed)
    {
        const int before = pushing->ended;
        pushing->push.autoABUpdateNew(inserted, changed, {});
        ASSERT_TRUE(runUntil([&] { return pushing->ended == before + 1; }));
    }

    // Ann pushed: her contact is on Google, and Google confirmed it.
    void pushAnn()
    {
        ann = addAnn();
        pushRecords({ann->uniqueId()}, {});
        ASSERT_EQ(serverContactTitles(), QStringList{kAnnLee});
    }

    // The book changes Ann's job title.
    void editAnn(const QString &jobTitle)
    {
        waitBeforeEditing(ann);
        ann->setValueForProperty(jobTitle, kABJobTitleProperty);
        ASSERT_TRUE(AddressBook::shared()->save());
    }

    // The other client deletes the contact with that title.
    void deleteOnGoogle(const QString &title)
    {
        const GDataEntryContactPtr contact = serverContact(title);
        ASSERT_TRUE(contact);
        ASSERT_EQ(anotherclient::deleteContact(server.baseUrl(), kUser, kPassword, *contact),
                  QString());
    }

    // The other client's contact for Ann, with her e-mail address.
    void makeAnewOnGoogle()
    {
        ASSERT_EQ(server.seedContacts(kUser, {makeContact({{}, kPhoneAnn, {kAnnMail}})}).size(), 1);
    }

    // The job titles Google holds for the contact with that title.
    QStringList jobTitlesOf(const QString &title)
    {
        QStringList titles;
        if (const GDataEntryContactPtr contact = serverContact(title))
            for (const GDataOrganization &organization : contact->organizations())
                titles << organization.orgTitle.value_or(QString());
        return titles;
    }

    std::optional<PushFixture> pushing;
    PersonPtr ann;
};

// The other client deletes Ann's contact and makes one of its own with her e-mail address. The
// book's edit made before the push saw the deletion neither takes that contact over nor brings
// Ann's back; an edit after it makes her contact again, once; the contact made again is Ann's, and
// a second deletion is judged from its own sighting.
TEST_P(DeletedContactPushTest, DeletedAndMadeAnewElsewhere_IsNeitherTakenOverNorMadeForAnOldEdit)
{
    ASSERT_NO_FATAL_FAILURE(pushAnn());
    ASSERT_NO_FATAL_FAILURE(deleteOnGoogle(kAnnLee));
    ASSERT_NO_FATAL_FAILURE(makeAnewOnGoogle());

    ASSERT_NO_FATAL_FAILURE(editAnn(QStringLiteral("Pilot")));
    ASSERT_NO_FATAL_FAILURE(pushRecords({}, {ann->uniqueId()}));
    EXPECT_EQ(serverContactTitles(), QStringList{kPhoneAnn});
    EXPECT_TRUE(jobTitlesOf(kPhoneAnn).isEmpty())
        << jobTitlesOf(kPhoneAnn).join(u',').toStdString();
    ASSERT_TRUE(AddressBook::shared()->personForUniqueId(ann->uniqueId()));

    // Handed to the push again unchanged (a retry, the comparison after a login): nothing goes.
    server.clearRequestLog();
    ASSERT_NO_FATAL_FAILURE(pushRecords({}, {ann->uniqueId()}));
    EXPECT_TRUE(writeRequests().isEmpty()) << writeRequests().join(u' ').toStdString();

    ASSERT_NO_FATAL_FAILURE(editAnn(QStringLiteral("Captain")));
    ASSERT_NO_FATAL_FAILURE(pushRecords({}, {ann->uniqueId()}));
    EXPECT_EQ(serverContactTitles(), (QStringList{kAnnLee, kPhoneAnn}));
    EXPECT_EQ(jobTitlesOf(kAnnLee), QStringList{QStringLiteral("Captain")});
    EXPECT_TRUE(jobTitlesOf(kPhoneAnn).isEmpty());

    // The contact made again is deleted too; the book's edit before that sighting stays off it.
    ASSERT_NO_FATAL_FAILURE(editAnn(QStringLiteral("Admiral")));
    ASSERT_NO_FATAL_FAILURE(deleteOnGoogle(kAnnLee));
    ASSERT_NO_FATAL_FAILURE(pushRecords({}, {ann->uniqueId()}));
    EXPECT_EQ(serverContactTitles(), QStringList{kPhoneAnn});
    EXPECT_TRUE(jobTitlesOf(kPhoneAnn).isEmpty());
    server.clearRequestLog();
    ASSERT_NO_FATAL_FAILURE(pushRecords({}, {ann->uniqueId()}));
    EXPECT_TRUE(writeRequests().isEmpty()) << writeRequests().join(u' ').toStdString();
    EXPECT_TRUE(pushing->failures.isEmpty()) << pushing->failures.join(u'\n').toStdString();
}

// The book's edit fails to reach Google; the other client then deletes the contact. The retry
// brings back nothing, and the book keeps its person.
TEST_P(DeletedContactPushTest, RetryOfAnEditAfterTheDeletion_DoesNotMakeTheContactAgain)
{
    ASSERT_NO_FATAL_FAILURE(pushAnn());
    ASSERT_NO_FATAL_FAILURE(editAnn(QStringLiteral("Pilot")));
    server.injectFault(GetParam() == ServiceProtocol::People
                           ? QStringLiteral("people:batchUpdateContacts")
                           : QStringLiteral("/batch"),
                       500);
    ASSERT_NO_FATAL_FAILURE(pushRecords({}, {ann->uniqueId()}));
    ASSERT_EQ(pushing->failures.size(), 1);
    ASSERT_EQ(pushing->pending(pushkeys::kChangeFile), QStringList{ann->uniqueId()});
    ASSERT_EQ(jobTitlesOf(kAnnLee), QStringList());

    ASSERT_NO_FATAL_FAILURE(deleteOnGoogle(kAnnLee));
    const int before = pushing->ended;
    pushing->push.flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return pushing->ended == before + 1; }));
    EXPECT_EQ(pushing->failures.size(), 1) << pushing->failures.join(u'\n').toStdString();
    EXPECT_TRUE(serverContactTitles().isEmpty()) << serverContactTitles().join(u',').toStdString();
    const PersonPtr kept = AddressBook::shared()->personForUniqueId(ann->uniqueId());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->valueForProperty(kABJobTitleProperty).toString(), QStringLiteral("Pilot"));
}

// The strict memberships repair the groups of the book on Google. A member whose contact the other
// client deleted and made anew with its e-mail address puts that contact in no group, and, left
// alone by the book, is not made again.
TEST_P(DeletedContactPushTest, StrictMemberships_NeitherTakeOverNorMakeAgainADeletedMember)
{
    ann = addAnn();
    const GroupPtr club = addGroup(QStringLiteral("Club"), {ann});
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_NO_FATAL_FAILURE(pushRecords({ann->uniqueId(), club->uniqueId()}, {}));
    ASSERT_EQ(membershipsOf(kAnnLee), QStringList{QStringLiteral("Club")});
    ASSERT_NO_FATAL_FAILURE(deleteOnGoogle(kAnnLee));
    ASSERT_NO_FATAL_FAILURE(makeAnewOnGoogle());

    UserDefaults::standard().setBool(true, pushkeys::autoABStrict);
    pushmode::choose(pushmode::kEveryChange);
    club->setValueForProperty(QStringLiteral("Chess Club"), kABGroupNameProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_NO_FATAL_FAILURE(pushRecords({}, {club->uniqueId()}));
    EXPECT_EQ(serverGroupTitles(), QStringList{QStringLiteral("Chess Club")});
    EXPECT_EQ(serverContactTitles(), QStringList{kPhoneAnn});
    EXPECT_TRUE(membershipsOf(kPhoneAnn).isEmpty())
        << membershipsOf(kPhoneAnn).join(u',').toStdString();
    EXPECT_TRUE(pushing->failures.isEmpty()) << pushing->failures.join(u'\n').toStdString();
}

// A person never tied to a contact still finds the one that carries its e-mail address: the first
// push of a book updates the contacts the account already holds.
TEST_P(DeletedContactPushTest, NeverPushedPerson_TakesTheContactWithItsEmailAddress)
{
    ASSERT_NO_FATAL_FAILURE(makeAnewOnGoogle());
    ann = addAnn();
    ASSERT_NO_FATAL_FAILURE(pushRecords({ann->uniqueId()}, {}));
    EXPECT_EQ(serverContactTitles(), QStringList{kAnnLee});
    EXPECT_FALSE(googleID(ann).isEmpty());
    EXPECT_TRUE(pushing->failures.isEmpty()) << pushing->failures.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Protocols, DeletedContactPushTest, ::testing::ValuesIn(kServiceProtocols),
                         [](const ::testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

// The People protocol keeps a list whose count is above what it listed.
class ShortListPushTest : public DeletedContactPushTest
{
protected:
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(googlekeys::gmUpdateCompany);
        DeletedContactPushTest::TearDown();
    }

    QStringList contactTitles()
    {
        QStringList titles = serverContactTitles();
        titles.sort();
        return titles;
    }

    // The next fetch of the contacts lists the contact with that title alone, of two.
    void answerWithAShortList(const QString &listed)
    {
        const GDataEntryContactPtr contact = serverContact(listed);
        ASSERT_TRUE(contact);
        const QJsonObject person = server.peopleJson(kUser, contact->identifier());
        server.injectReplacedAnswer(
            QStringLiteral("/v1/people/me/connections"), QStringLiteral("personFields"),
            QJsonDocument(QJsonObject{{"connections", QJsonArray{person}}, {"totalItems", 2}})
                .toJson(QJsonDocument::Compact),
            "application/json");
    }
};

// A list that ended short of Google's count tells nothing of a deletion: a person whose
// contact it lacks is neither made again nor marked deleted, and waits in the pending
// files; two such lists with an edit between make no second contact, and the push that
// reads the whole account sends the edit to the one contact.
TEST_P(ShortListPushTest, APersonAShortListLacks_WaitsForTheWholeList)
{
    const QString bob = QStringLiteral("Bob Ray");
    // The organisation goes up with the job title.
    UserDefaults::standard().setBool(true, googlekeys::gmUpdateCompany);
    ASSERT_NO_FATAL_FAILURE(pushAnn());
    ASSERT_EQ(server.seedContacts(kUser, {makeContact({{}, bob})}).size(), 1);

    for (const QString &job : {QStringLiteral("Pilot"), QStringLiteral("Captain")}) {
        ASSERT_NO_FATAL_FAILURE(editAnn(job));
        ASSERT_NO_FATAL_FAILURE(answerWithAShortList(bob));
        ASSERT_NO_FATAL_FAILURE(pushRecords({}, {ann->uniqueId()}));
        EXPECT_EQ(contactTitles(), (QStringList{kAnnLee, bob}));
        EXPECT_TRUE(pushing->pending(pushkeys::kChangeFile).contains(ann->uniqueId()));
    }

    const int before = pushing->ended;
    pushing->push.flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return pushing->ended == before + 1; }));
    EXPECT_EQ(contactTitles(), (QStringList{kAnnLee, bob}));
    EXPECT_EQ(jobTitlesOf(kAnnLee), QStringList{QStringLiteral("Captain")});
    EXPECT_TRUE(pushing->pending(pushkeys::kChangeFile).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(People, ShortListPushTest, ::testing::Values(ServiceProtocol::People),
                         [](const ::testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

} // namespace
