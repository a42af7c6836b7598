// A People address whose parts say less than its text, or otherwise: the download reads the text,
// each part Google gives takes the place of what the text gave for that part alone, and no line
// of the text is lost.

#include "tests/support/google/abpersontestbook.h"

#include "foundation/parsers/parserkeys.h"
#include "google/download/multivaluemapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/people/peoplereader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

struct PartialPartsCase
{
    const char *what;
    const char *text;
    QJsonObject parts;
    // The book's address: street (its lines after a carriage return), city, state, ZIP, country.
    const char *street;
    const char *city;
    const char *state;
    const char *zip;
    const char *country;
};

// The address as the People reader hands it on from a page of connections holding one person.
GDataPostalAddress peopleAddress(const QString &text, QJsonObject address)
{
    address.insert(QStringLiteral("formattedValue"), text);
    address.insert(QStringLiteral("type"), QStringLiteral("home"));
    const QJsonObject source{
        {"type", "CONTACT"}, {"id", "c1"}, {"updateTime", "2026-01-02T03:04:05Z"}};
    const QJsonObject person{{"resourceName", "people/c1"},
                             {"metadata", QJsonObject{{"sources", QJsonArray{source}}}},
                             {"addresses", QJsonArray{address}}};
    const auto read = peoplereader::readConnectionsPage(
        QJsonDocument(QJsonObject{{"connections", QJsonArray{person}}}).toJson(),
        QStringLiteral("http://127.0.0.1:9/people"), PeopleProjection::full());
    if (!read || read->entries.size() != 1 || read->entries[0]->postalAddresses().size() != 1)
        return {};
    return read->entries[0]->postalAddresses().front();
}

QVariantMap bookAddress(const PartialPartsCase &c)
{
    QVariantMap address;
    const std::pair<const QString &, const char *> parts[] = {{kABAddressStreetKey, c.street},
                                                              {kABAddressCityKey, c.city},
                                                              {kABAddressStateKey, c.state},
                                                              {kABAddressZIPKey, c.zip},
                                                              {kABAddressCountryKey, c.country}};
    for (const auto &[key, value] : parts) {
        if (*value)
            address.insert(key, QString::fromUtf8(value));
    }
    return address;
}

class PartialAddressPartsTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(localizedPropertyOrLabel(kABAddressCityKey), zeltor::kLabel1Key);
        defaults.setObject(localizedPropertyOrLabel(kABAddressStateKey), zeltor::kLabel2Key);
        defaults.setObject(localizedPropertyOrLabel(kABAddressZIPKey), zeltor::kLabel3Key);
        defaults.setObject(QStringLiteral("United States"), zeltor::kDefaultCountryKey);
    }

    static QVariantMap downloaded(const GDataPostalAddress &address)
    {
        const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        GDataEntryContact contact;
        contact.setPostalAddresses({address});
        tolvane::googlizeAddressesFor(person, contact);
        const MultiValue values = person->multiValueForProperty(kABAddressProperty);
        return values.count() == 1 ? values.valueAt(0).toMap() : QVariantMap();
    }
};

TEST_F(PartialAddressPartsTest, EachPartReplacesItsOwnAndNoLineOfTheTextIsLost)
{
    const PartialPartsCase cases[] = {
        // One part.
        {"only the country code",
         "1 Main St\nSpringfield IL 62701",
         {{"countryCode", "US"}},
         "1 Main St",
         "Springfield",
         "IL",
         "62701",
         "United States"},
        {"only the city of a London text",
         "12 High Street\nLondon N1 9GU",
         {{"city", "London"}},
         "12 High Street",
         "London",
         "",
         "N1 9GU",
         ""},
        {"only the extended address",
         "Rose Cottage\nMain Street\nWitney\nOX28 6HA\nUK",
         {{"extendedAddress", "Rose Cottage"}},
         "Rose Cottage\rMain Street",
         "Witney",
         "",
         "OX28 6HA",
         "UK"},
        // Two parts.
        {"city and postcode",
         "10 Downing Street\nLondon\nSW1A 2AA\nUnited Kingdom",
         {{"city", "London"}, {"postalCode", "SW1A 2AA"}},
         "10 Downing Street",
         "London",
         "",
         "SW1A 2AA",
         "United Kingdom"},
        {"one of two street lines and the code",
         "Flat 3\n45 Station Road\nLondon N1 0PQ\nUK",
         {{"streetAddress", "45 Station Road"}, {"countryCode", "GB"}},
         "Flat 3\r45 Station Road",
         "London",
         "",
         "N1 0PQ",
         "UK"},
        {"region spelt out beside the text's code",
         "1 Church St\nBurlington, VT 05401",
         {{"region", "Vermont"}, {"countryCode", "US"}},
         "1 Church St",
         "Burlington",
         "Vermont",
         "05401",
         "United States"},
        // Parts that disagree with the text: Google's part is taken, and a line of the text that
        // no part holds then stays in the street.
        {"another street",
         "1 Main St\nSpringfield, IL 62704",
         {{"streetAddress", "2 Elm St"}},
         "2 Elm St\r1 Main St",
         "Springfield",
         "IL",
         "62704",
         "United States"},
        {"another city on the line of the state",
         "1 Main St\nSpringfield, IL 62704",
         {{"city", "Shelbyville"}},
         "1 Main St",
         "Shelbyville",
         "IL",
         "62704",
         "United States"},
        {"another town on a line of its own",
         "1 High Street\nHeadington\nOxford\nOX3 9DU",
         {{"city", "Headington"}, {"countryCode", "GB"}},
         "1 High Street\rHeadington\nOxford",
         "Headington",
         "",
         "OX3 9DU",
         "United Kingdom"},
        {"another country",
         "24 Sussex Dr\nOttawa ON K1M 1M4\nCanada",
         {{"country", "United States"}, {"countryCode", "US"}},
         "24 Sussex Dr\rCanada",
         "Ottawa",
         "ON",
         "K1M 1M4",
         "United States"},
        {"the same country named otherwise",
         "233 S Wacker Dr\nChicago IL 60606\nUSA",
         {{"country", "United States"}},
         "233 S Wacker Dr",
         "Chicago",
         "IL",
         "60606",
         "United States"},
    };
    for (const PartialPartsCase &c : cases) {
        const GDataPostalAddress address = peopleAddress(QString::fromUtf8(c.text), c.parts);
        ASSERT_TRUE(address.parts) << c.what;
        EXPECT_EQ(downloaded(address), bookAddress(c)) << c.what;
    }
}

} // namespace
