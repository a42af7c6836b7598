// Contact batches against the loopback server: a queue of more than 200 actions goes out in
// feeds of at most 100 entries and every created contact is linked and saved; the automatic
// push's membership update keeps every organisation as Google holds it.

#include "tests/support/google/uploadservertest.h"

#include "google/batch/batchaction.h"
#include "google/batch/batchkeys.h"
#include "google/engine/googlekeys.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/atom/atomreader.h"
#include "platform/gdata/entries/gdatacontactelements.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ContactBatchServerTest : public UploadServerTest
{
protected:
    // The contact as Google holds it after the automatic push's membership update sent it back;
    // null when the send did not end.
    GDataEntryContactPtr membershipUpdateOf(const GDataEntryPtr &seeded)
    {
        server.seedContacts(kUser, {seeded});
        UserDefaults::standard().setBool(false, googlekeys::gmRefetchAllContactsComplete);
        engine->refetchAllContacts(QString());
        if (!runUntil([] { return flag(googlekeys::gmRefetchAllContactsComplete); }) ||
            engine->contactArray().size() != 1u ||
            !engine->processContactBatchArray(
                {{nullptr, engine->contactArray().front(), batchactions::processUpdatedContact}},
                tickettypes::generic) ||
            !runUntil([&] { return queueData.ended; }))
            return nullptr;
        return std::dynamic_pointer_cast<GDataEntryContact>(
            serverEntries(GDataEntryBase::Kind::Contact).front());
    }
};

TEST_F(ContactBatchServerTest, SimpleRoad_232Actions_ThreeFeedsEveryContactLinkedAndSaved)
{
    const QList<PersonPtr> people = addPeople(232, QStringLiteral("Lee"));
    server.clearRequestLog();

    ASSERT_TRUE(uploadPeople(people));

    EXPECT_TRUE(queueData.ended);
    EXPECT_EQ(requestsTo(QStringLiteral("/batch")).size(), 3);
    EXPECT_EQ(engine->lastBatchErrorReport(), QStringLiteral("\nTicket ERROR Report\n"));
    EXPECT_EQ(serverRecordIDs().size(), 232);
    for (const PersonPtr &person : people)
        ASSERT_FALSE(savedContactID(person).isEmpty());
    EXPECT_TRUE(engine->buildBatchArrayForABContactArray(people).empty());
}

// The answers of the feeds that came back are written into the book while a slower feed is still
// out; the report still lists every contact once, in one report of the whole send.
TEST_F(ContactBatchServerTest, SimpleRoad_EachAnswerSetIsWrittenBackAsItArrives)
{
    const QList<PersonPtr> people = addPeople(232, QStringLiteral("Kim"));
    server.injectFault(QStringLiteral("/batch"), 0, 1, 1500);
    const auto linkedInMemory = [&] {
        return std::count_if(people.begin(), people.end(), [](const PersonPtr &person) {
            return !person->valueForProperty(kContactIDName).toString().isEmpty();
        });
    };
    queueData.queue = engine->buildBatchArrayForABContactArray(people);
    engine->batchSimpleABContactActions(queueData.queue);
    qsizetype linkedWhileOut = 0;
    ASSERT_TRUE(runUntil([&] {
        if (!flag(batchkeys::gmSimpleABContactActionsComplete))
            linkedWhileOut = linkedInMemory();
        return jobEnded();
    }));

    // Every contact but those of the held feed (100 or the last 32).
    EXPECT_GE(linkedWhileOut, 132);
    EXPECT_LE(linkedWhileOut, 200);
    for (const PersonPtr &person : people)
        ASSERT_FALSE(savedContactID(person).isEmpty());
    const QString report = engine->lastBatchReport();
    EXPECT_TRUE(report.startsWith(QStringLiteral("\nTicket Report \nEntry Count: 232\n")));
    EXPECT_EQ(report.count(QStringLiteral(": 201 - Created -- ")), 232);
    EXPECT_EQ(engine->lastBatchErrorReport(), QStringLiteral("\nTicket ERROR Report\n"));
    EXPECT_TRUE(engine->buildBatchArrayForABContactArray(people).empty());
}

TEST_F(ContactBatchServerTest, ProcessUpdatedContact_KeepsAnOrganisationWithoutName)
{
    const GDataEntryContactPtr seeded = std::make_shared<GDataEntryContact>();
    seeded->setTitle(QStringLiteral("Ann Lee"));
    GDataOrganization nameless;
    nameless.orgTitle = QStringLiteral("Engineer");
    seeded->setOrganizations({nameless});
    const GDataEntryContactPtr stored = membershipUpdateOf(seeded);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->organizations().size(), 1u);
    EXPECT_EQ(stored->organizations().front().orgName.value_or(QString()), QString());
    EXPECT_EQ(stored->organizations().front().orgTitle, QStringLiteral("Engineer"));
    EXPECT_TRUE(stored->organizations().front().primary);
}

// A membership change sends the contact back with each organisation as another client left it:
// its department and symbol, its own label and which one is primary.
TEST_F(ContactBatchServerTest, ProcessUpdatedContact_KeepsWhatAnotherClientGaveTheOrganisations)
{
    const std::optional<GDataEntryPtr> seeded = atomreader::parseEntry(
        R"(<entry xmlns="http://www.w3.org/2005/Atom" xmlns:gd="http://schemas.google.com/g/2005">
             <title>Ann Lee</title>
             <gd:organization rel="http://schemas.google.com/g/2005#work">
               <gd:orgName>Acme</gd:orgName><gd:orgSymbol>ACME</gd:orgSymbol>
             </gd:organization>
             <gd:organization label="Volunteer" primary="true">
               <gd:orgName>Food Bank</gd:orgName><gd:orgTitle>Driver</gd:orgTitle>
               <gd:orgDepartment>Deliveries</gd:orgDepartment>
             </gd:organization>
           </entry>)",
        GDataEntryBase::Kind::Contact);
    ASSERT_TRUE(seeded.has_value());
    const GDataEntryContactPtr stored = membershipUpdateOf(*seeded);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->organizations().size(), 2u);
    const GDataOrganization &work = stored->organizations()[0];
    const GDataOrganization &volunteer = stored->organizations()[1];
    EXPECT_FALSE(work.primary);
    EXPECT_EQ(work.rel, QStringLiteral("http://schemas.google.com/g/2005#work"));
    ASSERT_EQ(work.otherElements.size(), 1u);
    EXPECT_TRUE(work.otherElements[0].contains(">ACME<"));
    EXPECT_TRUE(volunteer.primary);
    EXPECT_EQ(volunteer.label, QStringLiteral("Volunteer"));
    EXPECT_FALSE(volunteer.rel.has_value());
    EXPECT_EQ(volunteer.orgTitle, QStringLiteral("Driver"));
    ASSERT_EQ(volunteer.otherElements.size(), 1u);
    EXPECT_TRUE(volunteer.otherElements[0].contains(">Deliveries<"));
}

} // namespace
