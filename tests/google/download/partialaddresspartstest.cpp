// A People address whose parts say less than its text, or otherwise: the download reads the text,
// each part Google gives takes the place of what the text gave for that part alone, and no line
// of the text is lost.

#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/downloadroad.h"

#include "foundation/parsers/parserkeys.h"
#include "google/download/multivaluemapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QStringList>

#include <iterator>
#include <utility>
#include <vector>

namespace {

using Parts = GDataAddressParts;
using Part = std::pair<QString Parts::*, const char *>;

struct PartialPartsCase
{
    const char *what;
    const char *text;
    std::vector<Part> parts; // the parts Google gives, the others empty
    QVariantMap book;        // the address the download writes; the street's lines after a return
};

class PartialAddressPartsTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        downloadroad::useDownloadOptions();
        UserDefaults::standard().setObject(QStringLiteral("United States"),
                                           zeltor::kDefaultCountryKey);
    }
};

TEST_F(PartialAddressPartsTest, EachPartReplacesItsOwnAndNoLineOfTheTextIsLost)
{
    const auto book = [](const char *street, const char *city, const char *state, const char *zip,
                         const char *country) {
        QVariantMap address;
        for (const auto &[key, value] :
             {std::pair(&kABAddressStreetKey, street), std::pair(&kABAddressCityKey, city),
              std::pair(&kABAddressStateKey, state), std::pair(&kABAddressZIPKey, zip),
              std::pair(&kABAddressCountryKey, country)}) {
            if (*value)
                address.insert(*key, QString::fromUtf8(value));
        }
        return address;
    };
    const PartialPartsCase cases[] = {
        // One part.
        {"only the country code",
         "1 Main St\nSpringfield IL 62701",
         {{&Parts::countryCode, "US"}},
         book("1 Main St", "Springfield", "IL", "62701", "United States")},
        {"only the city of a London text",
         "12 High Street\nLondon N1 9GU",
         {{&Parts::city, "London"}},
         book("12 High Street", "London", "", "N1 9GU", "")},
        {"only the extended address",
         "Rose Cottage\nMain Street\nWitney\nOX28 6HA\nUK",
         {{&Parts::extendedAddress, "Rose Cottage"}},
         book("Rose Cottage\rMain Street", "Witney", "", "OX28 6HA", "UK")},
        // Two parts.
        {"city and postcode",
         "10 Downing Street\nLondon\nSW1A 2AA\nUnited Kingdom",
         {{&Parts::city, "London"}, {&Parts::postalCode, "SW1A 2AA"}},
         book("10 Downing Street", "London", "", "SW1A 2AA", "United Kingdom")},
        {"one of two street lines and the code",
         "Flat 3\n45 Station Road\nLondon N1 0PQ\nUK",
         {{&Parts::streetAddress, "45 Station Road"}, {&Parts::countryCode, "GB"}},
         book("Flat 3\r45 Station Road", "London", "", "N1 0PQ", "UK")},
        {"region spelt out beside the text's code",
         "1 Church St\nBurlington, VT 05401",
         {{&Parts::region, "Vermont"}, {&Parts::countryCode, "US"}},
         book("1 Church St", "Burlington", "Vermont", "05401", "United States")},
        // Parts that disagree with the text: Google's part is taken, and a line of the text that
        // no part holds then stays in the street.
        {"another street",
         "1 Main St\nSpringfield, IL 62704",
         {{&Parts::streetAddress, "2 Elm St"}},
         book("2 Elm St\r1 Main St", "Springfield", "IL", "62704", "United States")},
        {"another city on the line of the state",
         "1 Main St\nSpringfield, IL 62704",
         {{&Parts::city, "Shelbyville"}},
         book("1 Main St", "Shelbyville", "IL", "62704", "United States")},
        {"another town on a line of its own",
         "1 High Street\nHeadington\nOxford\nOX3 9DU",
         {{&Parts::city, "Headington"}, {&Parts::countryCode, "GB"}},
         book("1 High Street\rOxford", "Headington", "", "OX3 9DU", "United Kingdom")},
        {"another country",
         "24 Sussex Dr\nOttawa ON K1M 1M4\nCanada",
         {{&Parts::country, "United States"}, {&Parts::countryCode, "US"}},
         book("24 Sussex Dr\rCanada", "Ottawa", "ON", "K1M 1M4", "United States")},
        {"the same country named otherwise",
         "233 S Wacker Dr\nChicago IL 60606\nUSA",
         {{&Parts::country, "United States"}},
         book("233 S Wacker Dr", "Chicago", "IL", "60606", "United States")},
    };
    for (const PartialPartsCase &c : cases) {
        GDataPostalAddress address =
            GDataPostalAddress::postalAddressWithString(QString::fromUtf8(c.text));
        address.parts.emplace();
        for (const auto &[part, value] : c.parts)
            (*address.parts).*part = QString::fromUtf8(value);
        GDataEntryContact contact;
        contact.setPostalAddresses({address});
        const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        tolvane::googlizeAddressesFor(person, contact);
        const MultiValue downloaded = person->multiValueForProperty(kABAddressProperty);
        ASSERT_EQ(downloaded.count(), 1) << c.what;
        EXPECT_EQ(downloaded.valueAt(0).toMap(), c.book) << c.what;
    }
}

// People answers as Google records them: the formatted value in the lines Google writes for
// Spain, with any kind of line end, a street part of two lines, and the town and region given as
// parts. No line that is one of Google's parts, or made of them, comes back as a street line,
// whatever part is missing; a line no part holds stays.
TEST_F(PartialAddressPartsTest, NoLineThatIsAPartIsKeptAgainAsStreet)
{
    struct Shape
    {
        QStringList lines;
        // The reader places a town only beside its postcode: a text with the town and the
        // region on lines of their own needs their parts.
        bool needsTownParts;
        // The street without Google's street part: the text's line as it stands.
        QString streetWithoutPart;
    };
    const QString street = QStringLiteral("Calle Real 12\r3º A\nApartado 45");
    const Shape shapes[] = {
        {{"Calle Real 12", "3º A", "Apartado 45", "29600 Marbella", "Málaga", "España"},
         false,
         street},
        {{"Calle Real 12", "3º A", "Apartado 45", "Marbella", "Málaga", "29600", "España"},
         true,
         street},
        {{"Calle Real 12, 3º A", "Apartado 45", "29600 Marbella", "Málaga", "España"},
         false,
         QStringLiteral("Calle Real 12, 3º A\rApartado 45")},
    };
    const QString lineEnds[] = {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")};
    const Parts full{QStringLiteral("Calle Real 12\r3º A"),
                     QString(),
                     QStringLiteral("Apartado 45"),
                     QStringLiteral("Marbella"),
                     QStringLiteral("Málaga"),
                     QStringLiteral("29600"),
                     QStringLiteral("España"),
                     QStringLiteral("ES")};
    struct Without
    {
        const char *what;
        std::vector<QString Parts::*> parts;
        bool townPart;
    };
    const Without withouts[] = {
        {"every part", {}, false},
        {"no street", {&Parts::streetAddress}, false},
        {"no PO box", {&Parts::poBox}, false},
        {"no city", {&Parts::city}, true},
        {"no region", {&Parts::region}, true},
        {"no postcode", {&Parts::postalCode}, false},
        {"no country", {&Parts::country, &Parts::countryCode}, false},
        {"no city and no region", {&Parts::city, &Parts::region}, true},
    };
    // The book keeps the street's second line after a return, and the lines after it as they
    // are.
    QVariantMap expected;
    expected.insert(kABAddressCityKey, QStringLiteral("Marbella"));
    expected.insert(kABAddressStateKey, QStringLiteral("Málaga"));
    expected.insert(kABAddressZIPKey, QStringLiteral("29600"));
    expected.insert(kABAddressCountryKey, QStringLiteral("España"));
    for (const Shape &shape : shapes) {
        const QStringList &lines = shape.lines;
        for (const QString &textEnd : lineEnds) {
            for (const QString &streetEnd : lineEnds) {
                for (const Without &without : withouts) {
                    if (shape.needsTownParts && without.townPart)
                        continue;
                    expected.insert(kABAddressStreetKey,
                                    !without.parts.empty() &&
                                            without.parts.front() == &Parts::streetAddress
                                        ? shape.streetWithoutPart
                                        : street);
                    GDataPostalAddress address =
                        GDataPostalAddress::postalAddressWithString(lines.join(textEnd));
                    Parts parts = full;
                    parts.streetAddress.replace(u'\r', streetEnd);
                    for (QString Parts::*part : without.parts)
                        parts.*part = QString();
                    address.parts = parts;
                    GDataEntryContact contact;
                    contact.setPostalAddresses({address});
                    const PersonPtr person =
                        addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
                    tolvane::googlizeAddressesFor(person, contact);
                    const MultiValue downloaded = person->multiValueForProperty(kABAddressProperty);
                    ASSERT_EQ(downloaded.count(), 1) << without.what;
                    EXPECT_EQ(downloaded.valueAt(0).toMap(), expected)
                        << lines.join(u'/').toStdString() << ", " << without.what << ", text ends "
                        << textEnd.toUtf8().toHex().constData() << ", street ends "
                        << streetEnd.toUtf8().toHex().constData();
                }
            }
        }
    }
}

} // namespace
