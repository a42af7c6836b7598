// A push of a job title changed in the book leaves each contact's address and note on the server
// as Google held them, text and parts, for every address of the postal tables; so does a push of
// the addresses themselves for one the book did not change, whatever today's reader makes of it.

#include "tests/support/google/untouchedaddressroad.h"

#include "addressbook/google/linkproperties.h"
#include "google/download/addressreadings.h"
#include "google/download/downloadstamp.h"
#include "google/engine/googlecontacttool.h"
#include "google/lookups/contactlookups.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "tests/support/google/downloadroad.h"

#include <QJsonArray>

namespace {

class UntouchedAddressPushTest : public UntouchedAddressRoadTest
{
};

TEST_P(UntouchedAddressPushTest, AJobTitlePushedLeavesEveryAddressAndNoteAsGoogleHasThem)
{
    ASSERT_TRUE(seedAndDownload());
    const QStringList changed = changeJobTitles();
    ASSERT_EQ(changed.size(), qsizetype(seeded.size()));

    const QStringList failures = pushChanged(changed, 120000);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    expectAsSeeded();
}

// A download read the address the way an older reader did (a newer table or rule reads its text
// otherwise since), and the book holds that reading, untouched. The book then adds an address, so
// its addresses go to Google: the untouched one goes back as Google has it, text and parts.
TEST_P(UntouchedAddressPushTest, AnAddressAnOlderReaderRead_GoesBackAsGoogleHasIt)
{
    const QJsonObject seededMain{{"formattedValue", "1 Main St\nSpringfield, IL 62701\nUSA"},
                                 {"type", "home"},
                                 {"streetAddress", "1 Main St"},
                                 {"city", "Springfield"},
                                 {"region", "IL"},
                                 {"postalCode", "62701"},
                                 {"country", "USA"},
                                 {"countryCode", "US"}};
    const QString resourceName = server.seedPerson(
        kUser, {{"names", QJsonArray{QJsonObject{{"givenName", "Ann"}, {"familyName", "Lee"}}}},
                {"addresses", QJsonArray{seededMain}}});
    ASSERT_FALSE(resourceName.isEmpty());
    refetch();
    ASSERT_TRUE(downloadroad::downloadIntoAddressBook(*engine));
    const PersonPtr ann = downloadroad::personWithLastName(QStringLiteral("Lee"));
    ASSERT_TRUE(ann);
    const GDataEntryContactPtr contact = contactlookups::contactForID(
        engine->lists(),
        ann->valueForProperty(AddressBookTool::contactIDPropertyName()).toString());
    ASSERT_TRUE(contact);
    ASSERT_EQ(contact->postalAddresses().size(), 1u);

    // The older reader left the state in the city; the download wrote and kept that reading.
    MutableMultiValue addresses = ann->multiValueForProperty(kABAddressProperty).mutableCopy();
    ASSERT_EQ(addresses.count(), 1);
    QVariantMap older = addresses.valueAt(0).toMap();
    older.insert(kABAddressCityKey, QStringLiteral("Springfield IL"));
    older.remove(kABAddressStateKey);
    ASSERT_TRUE(addresses.replaceValueAt(0, older));
    ann->setValueForProperty(QVariant::fromValue(MultiValue(addresses)), kABAddressProperty);
    addressreadings::keep(ann, {{contact->postalAddresses()[0], older}});
    downloadstamp::writeStamp(ann, *contact, QDateTime::currentDateTime());
    ASSERT_TRUE(AddressBook::shared()->save());

    waitBeforeEditing(ann);
    addresses = ann->multiValueForProperty(kABAddressProperty).mutableCopy();
    addresses.addValue(QVariantMap{{kABAddressStreetKey, QStringLiteral("9 Oak Ave")},
                                   {kABAddressCityKey, QStringLiteral("Springfield")},
                                   {kABAddressStateKey, QStringLiteral("IL")},
                                   {kABAddressZIPKey, QStringLiteral("62704")},
                                   {kABAddressCountryKey, QStringLiteral("USA")}},
                       kABAddressWorkLabel);
    ann->setValueForProperty(QVariant::fromValue(MultiValue(addresses)), kABAddressProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    const QStringList failures = pushChanged({ann->uniqueId()}, 60000);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    const QJsonArray onGoogle =
        server.peopleJson(kUser, resourceName).value(QStringLiteral("addresses")).toArray();
    ASSERT_EQ(onGoogle.size(), 2);
    const QJsonObject main = onGoogle.at(0).toObject();
    for (auto it = seededMain.begin(); it != seededMain.end(); ++it)
        EXPECT_EQ(main.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_TRUE(onGoogle.at(1)
                    .toObject()
                    .value("formattedValue")
                    .toString()
                    .startsWith(QLatin1String("9 Oak Ave")));
}

INSTANTIATE_TEST_SUITE_P(Roads, UntouchedAddressPushTest, ::testing::ValuesIn(kAddressRoads),
                         addressRoadName);

} // namespace
