// The agent's retry of a push Google did not take, on both protocols: it sends what failed and
// nothing else, so another client's rename and delete of contacts the agent pushed before stay,
// whether the retry comes while the agent runs or from its next start after a kill -9.
#include "tests/agent/agentpeopletest.h"
#include "tests/support/google/anotherclient.h"
#include "tests/support/google/testpicture.h"

#include "app/startup/initialdefaults.h"
#include "google/entries/contactaccessors.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pendingfiles.h"
#include "google/push/picturefingerprints.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMultiHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kPeopleCreate = QStringLiteral("people:batchCreateContacts");
const QString kAtomContacts = QStringLiteral("/m8/feeds/contacts/");
const QString kPhoneTitle = QStringLiteral("Renamed ByPhone");

struct RetryCase
{
    const char *name;
    bool people;
    // The fault the create of the person added last meets once.
    std::function<void(GDataTestServer &, const QString &uid)> fault;
};

void PrintTo(const RetryCase &c, std::ostream *out)
{
    *out << c.name;
}

// The agent on the protocol of the case; the phone is another client of the account, which
// always speaks Atom to the same account.
class AgentRetryTest : public AgentPeopleTest, public ::testing::WithParamInterface<RetryCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().people) {
            AgentPeopleTest::SetUp();
            storeSignedInCredential();
        } else {
            AgentTest::SetUp();
        }
        // The test reads the program's property of the contacts by the name the agent gives it.
        UserDefaults::standard().registerDefaults(initialdefaults::values());
    }

    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished(5000);
        }
        if (GetParam().people)
            AgentPeopleTest::TearDown();
        else
            AgentTest::TearDown();
    }

    // The live contacts of the server by the address book identifier they carry.
    QMultiHash<QString, GDataEntryContactPtr> liveContacts()
    {
        QMultiHash<QString, GDataEntryContactPtr> contacts;
        for (const GDataEntryContactPtr &contact : serverContacts())
            contacts.insert(tolvane::tolvaneABID(*contact), contact);
        return contacts;
    }

    bool pushedAll(const QStringList &ids)
    {
        const QMultiHash<QString, GDataEntryContactPtr> live = liveContacts();
        for (const QString &id : ids)
            if (!live.contains(id))
                return false;
        return true;
    }

    bool pendingFileExists(const QString &name)
    {
        return QFileInfo::exists(QDir(pendingFolder()).filePath(name));
    }

    // The phone renames one pushed contact and deletes another.
    void phoneRenamesAndDeletes(const QString &renamed, const QString &deleted)
    {
        const QMultiHash<QString, GDataEntryContactPtr> live = liveContacts();
        ASSERT_TRUE(live.contains(renamed) && live.contains(deleted));
        GDataEntryContact contact = *live.value(renamed);
        contact.setTitle(kPhoneTitle);
        QString failed =
            anotherclient::updateContact(server.baseUrl(), kAccount, kPassword, contact);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        failed = anotherclient::deleteContact(server.baseUrl(), kAccount, kPassword,
                                              *live.value(deleted));
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    // The people whose identifiers a write request since the log was last cleared names.
    QStringList sentAgain(const QStringList &ids)
    {
        QStringList sent;
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            if (request.value("method").toString() == QLatin1String("GET"))
                continue;
            const QString body = request.value("body").toString();
            for (const QString &id : ids)
                if (body.contains(id) && !sent.contains(id))
                    sent << id;
        }
        return sent;
    }

    // What the phone did is what Google holds, and the person added last is there once.
    void expectPhoneKeptAndAddedOnce(const QString &renamed, const QString &deleted,
                                     const QString &added)
    {
        const QMultiHash<QString, GDataEntryContactPtr> live = liveContacts();
        ASSERT_TRUE(live.contains(renamed));
        EXPECT_EQ(live.value(renamed)->title().value_or(QString()), kPhoneTitle)
            << "the phone's rename was reverted";
        EXPECT_FALSE(live.contains(deleted)) << "the contact the phone deleted was made again";
        EXPECT_EQ(live.count(added), 1);
    }

    QProcess agent;
};

constexpr int kPushed = 20;

TEST_P(AgentRetryTest, RetryOfAFailedCreate_SendsOnlyIt_AndKeepsThePhonesRenameAndDelete)
{
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
    const QStringList people = importPeople(QStringLiteral("Pushed"), kPushed);
    ASSERT_EQ(people.size(), kPushed);
    GoogleABAutoUpdate *push = delegate->sharedABUpdateTool();
    ASSERT_TRUE(runUntil(
        [&, this] {
            AddressBook::shared()->checkForExternalChanges();
            return pushedAll(people) && !push->isPushing();
        },
        60000));
    phoneRenamesAndDeletes(people[3], people[7]);

    int failures = 0;
    QObject::connect(push, &GoogleABAutoUpdate::pushFailed, [&failures] { ++failures; });
    server.clearRequestLog();
    const QString added = addPersonElsewhere(QStringLiteral("Added"), QStringLiteral("Late"));
    ASSERT_FALSE(added.isEmpty());
    GetParam().fault(server, added);
    ASSERT_TRUE(runUntil([&] {
        AddressBook::shared()->checkForExternalChanges();
        return failures == 1 && !push->isPushing();
    }));
    // The retry comes after the poll interval.
    ASSERT_TRUE(runUntil(
        [&, this] {
            return pushedAll({added}) && !push->isPushing() &&
                   !pendingFileExists(pushkeys::kNewFile);
        },
        60000));
    expectPhoneKeptAndAddedOnce(people[3], people[7], added);
    EXPECT_EQ(sentAgain(people), QStringList()) << "people Google already had were sent again";
    EXPECT_EQ(failures, 1);
}

// The agent is killed once the push has failed, before its retry: its next start sends the person
// and nothing of what Google already had. The faults are those of a whole request.
class AgentKilledRetryTest : public AgentRetryTest
{
};

TEST_P(AgentKilledRetryTest, KilledAfterAFailedCreate_TheNextStartSendsOnlyIt)
{
    storePassword();
    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = importPeople(QStringLiteral("Pushed"), kPushed);
    ASSERT_EQ(people.size(), kPushed);
    ASSERT_TRUE(runUntil([&, this] { return pushedAll(people); }, 60000));
    phoneRenamesAndDeletes(people[3], people[7]);

    server.clearRequestLog();
    // The agent runs beside the test: the fault is laid before the person is added.
    GetParam().fault(server, QString());
    const QString added = addPersonElsewhere(QStringLiteral("Added"), QStringLiteral("Late"));
    ASSERT_FALSE(added.isEmpty());
    // The push has ended once what Google did not take waits in the pending file.
    ASSERT_TRUE(runUntil(
        [&, this] {
            return pendingfiles::read(pendingFolder(), pushkeys::kNewFile).contains(added);
        },
        30000));
    agent.kill();
    ASSERT_TRUE(agent.waitForFinished(10000));
    server.clearFaults();

    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([&, this] { return pushedAll({added}); }, 60000));
    ASSERT_TRUE(runUntil([&, this] { return !pendingFileExists(pushkeys::kNewFile); }, 30000));
    expectPhoneKeptAndAddedOnce(people[3], people[7], added);
    EXPECT_EQ(sentAgain(people), QStringList()) << "people Google already had were sent again";
}

const RetryCase kRetryCases[] = {
    {"AtomEntry503", false,
     [](GDataTestServer &s, const QString &uid) {
         s.injectBatchEntryStatus(uid, 503, QStringLiteral("Service Unavailable"));
     }},
    {"AtomEntry500", false,
     [](GDataTestServer &s, const QString &uid) {
         s.injectBatchEntryStatus(uid, 500, QStringLiteral("Internal Error"));
     }},
    {"AtomBatch503", false,
     [](GDataTestServer &s, const QString &) {
         s.injectFault(kAtomContacts, 503, 1, 0, false, "POST");
     }},
    {"AtomAnswerLost", false,
     [](GDataTestServer &s, const QString &) {
         s.injectApplyThenDrop(kAtomContacts, 1, "POST");
     }},
    {"People503", true,
     [](GDataTestServer &s, const QString &) {
         s.injectFault(kPeopleCreate, 503);
     }},
    {"People500", true,
     [](GDataTestServer &s, const QString &) {
         s.injectFault(kPeopleCreate, 500);
     }},
    {"PeopleAnswerLost", true,
     [](GDataTestServer &s, const QString &) {
         s.injectApplyThenDrop(kPeopleCreate);
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, AgentRetryTest, ::testing::ValuesIn(kRetryCases),
                         [](const ::testing::TestParamInfo<RetryCase> &info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Faults, AgentKilledRetryTest,
                         ::testing::Values(kRetryCases[2], kRetryCases[4]),
                         [](const ::testing::TestParamInfo<RetryCase> &info) {
                             return std::string(info.param.name);
                         });

// Two of a push's create batches are refused: the retry sends their people, none of those the other
// batches created.
class AgentRefusedBatchesTest : public AgentRetryTest
{
};

TEST_P(AgentRefusedBatchesTest, TwoRefusedCreateBatches_TheRetrySendsOnlyTheirPeople)
{
    constexpr int count = 300;
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
    GoogleABAutoUpdate *push = delegate->sharedABUpdateTool();
    int failures = 0;
    QObject::connect(push, &GoogleABAutoUpdate::pushFailed, [&failures] { ++failures; });
    GetParam().fault(server, QString());
    const QStringList people = importPeople(QStringLiteral("Batched"), count);
    ASSERT_EQ(people.size(), count);
    ASSERT_TRUE(runUntil(
        [&] {
            AddressBook::shared()->checkForExternalChanges();
            return failures == 1 && !push->isPushing();
        },
        60000));
    const QMultiHash<QString, GDataEntryContactPtr> live = liveContacts();
    QStringList created;
    for (const QString &id : people)
        if (live.contains(id))
            created << id;
    ASSERT_FALSE(created.isEmpty());
    ASSERT_LT(created.size(), count);

    server.clearRequestLog();
    ASSERT_TRUE(runUntil(
        [&, this] {
            return pushedAll(people) && !push->isPushing() &&
                   !pendingFileExists(pushkeys::kNewFile);
        },
        90000));
    EXPECT_EQ(sentAgain(created).size(), 0) << "contacts already created were sent again";
    EXPECT_EQ(liveContacts().size(), count);
}

INSTANTIATE_TEST_SUITE_P(Faults, AgentRefusedBatchesTest,
                         ::testing::Values(RetryCase{"AtomTwoBatches503", false,
                                                     [](GDataTestServer &s, const QString &) {
                                                         s.injectFault(kAtomContacts, 503, 2, 0,
                                                                       false, "POST");
                                                     }},
                                           RetryCase{"PeopleTwoBatches503", true,
                                                     [](GDataTestServer &s, const QString &) {
                                                         s.injectFault(kPeopleCreate, 503, 2);
                                                     }}),
                         [](const ::testing::TestParamInfo<RetryCase> &info) {
                             return std::string(info.param.name);
                         });

// A photo Google refused goes again alone: meanwhile the phone renamed one of the contacts and
// deleted the other, and the retry neither writes the contact back nor makes the deleted one
// again; the photo lands on the renamed contact. The faults are those of the photo writes.
class AgentRefusedPhotoTest : public AgentRetryTest
{
protected:
    // Google refused the pictures of both people, and their contacts are on Google.
    bool photosRefused(const QStringList &ids)
    {
        const auto refused = picturefingerprints::readRefused(pendingFolder());
        for (const QString &id : ids)
            if (!refused.contains(id))
                return false;
        return pushedAll(ids);
    }

    // The picture of the renamed contact is with Google, and nothing waits to go.
    bool photoLanded(const QString &renamed)
    {
        const QMultiHash<QString, GDataEntryContactPtr> live = liveContacts();
        if (!live.contains(renamed))
            return false;
        const std::optional<GDataLink> link = live.value(renamed)->photoLink();
        return link && !link->ETag().value_or(QString()).isEmpty() &&
               !pendingFileExists(pushkeys::kChangeFile);
    }

    // The phone's rename and delete stand, and no write named either person again: the photo
    // went alone.
    void expectOnlyThePhotoWent(const QString &renamed, const QString &deleted)
    {
        const QMultiHash<QString, GDataEntryContactPtr> live = liveContacts();
        ASSERT_TRUE(live.contains(renamed));
        EXPECT_EQ(live.value(renamed)->title().value_or(QString()), kPhoneTitle)
            << "the phone's rename was reverted";
        EXPECT_FALSE(live.contains(deleted)) << "the contact the phone deleted was made again";
        EXPECT_EQ(live.count(renamed), 1);
        EXPECT_EQ(sentAgain({renamed, deleted}), QStringList())
            << "the retry of the photo wrote the contact";
        EXPECT_FALSE(picturefingerprints::readRefused(pendingFolder()).contains(deleted))
            << "the picture of the deleted contact still waits";
    }

    // Two people with pictures, added in another program, whose photos Google refuses.
    QStringList addTwoWithPictures()
    {
        return {addPersonElsewhere(QStringLiteral("Photo"), QStringLiteral("Renamed"),
                                   testpicture::encoded(Qt::blue, "JPEG")),
                addPersonElsewhere(QStringLiteral("Photo"), QStringLiteral("Deleted"),
                                   testpicture::encoded(Qt::green, "JPEG"))};
    }
};

TEST_P(AgentRefusedPhotoTest, RetryOfARefusedPhoto_SendsThePhotoAlone_AndKeepsThePhonesWork)
{
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
    GoogleABAutoUpdate *push = delegate->sharedABUpdateTool();
    // Every refusal is followed by a retry a second later, and none is the last allowed.
    push->setPictureRetries({1000, 1000, 100});
    GetParam().fault(server, QString());
    const QStringList people = addTwoWithPictures();
    ASSERT_FALSE(people.contains(QString()));
    ASSERT_TRUE(runUntil(
        [&, this] {
            AddressBook::shared()->checkForExternalChanges();
            return photosRefused(people);
        },
        60000));
    phoneRenamesAndDeletes(people[0], people[1]);
    server.clearRequestLog();
    server.clearFaults();
    ASSERT_TRUE(
        runUntil([&, this] { return photoLanded(people[0]) && !push->isPushing(); }, 60000));
    expectOnlyThePhotoWent(people[0], people[1]);
    EXPECT_EQ(countLines(QStringLiteral("the refused picture of %1 is dropped").arg(people[1])), 1);
}

// The agent is killed while the pictures wait out their refusal: its next start sends the photo
// alone.
TEST_P(AgentRefusedPhotoTest, KilledWhileAPhotoWaits_TheNextStartSendsThePhotoAlone)
{
    storePassword();
    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    GetParam().fault(server, QString());
    const QStringList people = addTwoWithPictures();
    ASSERT_FALSE(people.contains(QString()));
    ASSERT_TRUE(runUntil([&, this] { return photosRefused(people); }, 60000));
    agent.kill();
    ASSERT_TRUE(agent.waitForFinished(10000));
    phoneRenamesAndDeletes(people[0], people[1]);
    server.clearRequestLog();
    server.clearFaults();

    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([&, this] { return photoLanded(people[0]); }, 60000));
    expectOnlyThePhotoWent(people[0], people[1]);
}

// Each refusal meets every photo write until the test lifts it.
constexpr int kEveryPhotoWrite = 1000;

INSTANTIATE_TEST_SUITE_P(
    Faults, AgentRefusedPhotoTest,
    ::testing::Values(
        RetryCase{"Atom403", false,
                  [](GDataTestServer &s, const QString &) {
                      s.injectFault(QStringLiteral("/photos/"), 403, kEveryPhotoWrite);
                  }},
        RetryCase{"Atom500", false,
                  [](GDataTestServer &s, const QString &) {
                      s.injectFault(QStringLiteral("/photos/"), 500, kEveryPhotoWrite);
                  }},
        RetryCase{"People403", true,
                  [](GDataTestServer &s, const QString &) {
                      s.injectFault(QStringLiteral("updateContactPhoto"), 403, kEveryPhotoWrite);
                  }},
        RetryCase{"People500", true,
                  [](GDataTestServer &s, const QString &) {
                      s.injectFault(QStringLiteral("updateContactPhoto"), 500, kEveryPhotoWrite);
                  }}),
    [](const ::testing::TestParamInfo<RetryCase> &info) { return std::string(info.param.name); });

// The book's edit of a pushed person fails to reach Google, and the phone then deletes the person's
// contact: the retry makes nothing again, and the book keeps the person with the edit.
class AgentEditRetryTest : public AgentRetryTest
{
};

TEST_P(AgentEditRetryTest, RetryOfAFailedEdit_DoesNotMakeAgainTheContactThePhoneDeleted)
{
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
    GoogleABAutoUpdate *push = delegate->sharedABUpdateTool();
    const QString ann = addPersonElsewhere(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_FALSE(ann.isEmpty());
    ASSERT_TRUE(runUntil(
        [&, this] {
            AddressBook::shared()->checkForExternalChanges();
            return pushedAll({ann}) && !push->isPushing();
        },
        60000));

    int failures = 0;
    QObject::connect(push, &GoogleABAutoUpdate::pushFailed, [&failures] { ++failures; });
    GetParam().fault(server, ann);
    ASSERT_FALSE(
        abtool({QStringLiteral("set"), ann, QStringLiteral("JobTitle"), QStringLiteral("Pilot")})
            .isNull());
    ASSERT_TRUE(runUntil([&] {
        AddressBook::shared()->checkForExternalChanges();
        return failures == 1 && !push->isPushing();
    }));
    ASSERT_TRUE(pendingfiles::read(pendingFolder(), pushkeys::kChangeFile).contains(ann));
    const QMultiHash<QString, GDataEntryContactPtr> live = liveContacts();
    ASSERT_TRUE(live.contains(ann));
    const QString failed =
        anotherclient::deleteContact(server.baseUrl(), kAccount, kPassword, *live.value(ann));
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    // The retry comes after the poll interval and takes the pending change.
    ASSERT_TRUE(runUntil(
        [&, this] { return !pendingFileExists(pushkeys::kChangeFile) && !push->isPushing(); },
        60000));
    EXPECT_FALSE(liveContacts().contains(ann)) << "the contact the phone deleted was made again";
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(abtool({QStringLiteral("show"), ann}).contains(QStringLiteral("Pilot")));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AgentEditRetryTest,
    ::testing::Values(RetryCase{"AtomBatch500", false,
                                [](GDataTestServer &s, const QString &) {
                                    s.injectFault(kAtomContacts, 500, 1, 0, false, "POST");
                                }},
                      RetryCase{"People500", true,
                                [](GDataTestServer &s, const QString &) {
                                    s.injectFault(QStringLiteral("people:batchUpdateContacts"),
                                                  500);
                                }}),
    [](const ::testing::TestParamInfo<RetryCase> &info) { return std::string(info.param.name); });

} // namespace
