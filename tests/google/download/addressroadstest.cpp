// Every road an address takes between the book and Google, for the addresses of both tables
// (many countries as people and their post offices write them), under three home countries and
// under none: the text sent up, the fields brought down (from Google's text alone, and with
// Google's parts beside it), the same through the People JSON that Google sends and is sent, the
// browser's reading, the same text pasted, a street edit written back, and the book's address
// sent up and brought down again.

#include "tests/support/google/abpersontestbook.h"
#include "tests/support/homecountry.h"
#include "tests/support/phonetypedaddresses.h"
#include "tests/support/postaladdresscases.h"
#include "tests/support/worldaddresscases.h"

#include "foundation/parsers/addressparser.h"
#include "foundation/parsers/parserkeys.h"
#include "google/browser/browserdictionary.h"
#include "google/download/multivaluemapping.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/entryedits.h"
#include "google/entries/postaladdressparsing.h"
#include "google/upload/elementmapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/people/peoplereader.h"
#include "platform/gdata/people/peoplewriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <span>
#include <string>

// gtest uses this overload to print GDataAddressParts when a parts comparison fails. It shows the
// six fields that googleParts fills, separated by bars.
void PrintTo(const GDataAddressParts &parts, std::ostream *out)
{
    *out << "{" << parts.streetAddress.toStdString() << " | " << parts.city.toStdString() << " | "
         << parts.region.toStdString() << " | " << parts.postalCode.toStdString() << " | "
         << parts.country.toStdString() << " | " << parts.countryCode.toStdString() << "}";
}

namespace {

// How the browser names a country written as its code.
constexpr std::pair<const char *, const char *> kCodeNames[] = {
    {"US", "United States"}, {"CA", "Canada"}, {"GB", "United Kingdom"},
    {"DE", "Germany"},       {"FR", "France"}, {"AU", "Australia"}};

// The line that streetEdited puts in place of an address's first street line. The tests then look
// for it in Google's text, in the book's street and in Google's parts.
const QString kNewStreet = QStringLiteral("99 New Street");

// One table of address cases. Its name labels the test instantiation, and its cases are walked
// under every home country.
struct AddressTable
{
    const char *name;
    // A view over a static array of cases, so the table neither owns nor copies them.
    std::span<const PostalAddressCase> cases;
};

// Each table becomes one instantiation of every TEST_P below, named by its name field.
const AddressTable kTables[] = {{"PeopleWrite", kPostalAddressCases},
                                {"PostOfficesWrite", kWorldAddressCases},
                                {"PeopleTypeOnAPhone", kPhoneTypedAddressCases}};

// Lets gtest print a table parameter by its name instead of its bytes.
void PrintTo(const AddressTable &table, std::ostream *out)
{
    *out << table.name;
}

// The road, the case and the home country of a failure, as one line.
std::string where(const char *road, const PostalAddressCase &c, const HomeCountry &home)
{
    // where("upload", c, home) gives "upload: ", then the case's what, then " in " and the home's
    // code, or "no home" when that code is empty.
    return std::string(road) + ": " + c.what + " in " + (*home.code ? home.code : "no home");
}

QString text(const char *value)
{
    // Case fields are UTF-8 literals, so letters beyond ASCII keep their form.
    return QString::fromUtf8(value);
}

QString firstLine(const char *street)
{
    // The part before the first newline, or the whole text when there is no newline.
    return text(street).section(u'\n', 0, 0);
}

QString otherLines(const char *street)
{
    // Everything after the first newline, with any further newlines kept. It is empty for a
    // one-line street.
    return text(street).section(u'\n', 1);
}

// The book keeps a second street line after a carriage return.
QString bookStreet(const QString &first, const QString &others)
{
    // For example, "1 Main St" and "Apt 2" give "1 Main St\rApt 2", while a one-line street stays
    // as it is.
    return others.isEmpty() ? first : first + u'\r' + others;
}

QVariantMap bookAddress(const PostalAddressCase &c, const QString &street, const QString &country)
{
    QVariantMap address;
    const std::pair<const QString &, QString> parts[] = {{kABAddressStreetKey, street},
                                                         {kABAddressCityKey, text(c.city)},
                                                         {kABAddressStateKey, text(c.state)},
                                                         {kABAddressZIPKey, text(c.zip)},
                                                         {kABAddressCountryKey, country}};
    for (const auto &[key, value] : parts) {
        // Empty fields are left out rather than stored empty. Tests compare whole maps, so a
        // stored empty value would not match a missing key.
        if (!value.isEmpty())
            address.insert(key, value);
    }
    return address;
}

QVariantMap bookAddress(const PostalAddressCase &c)
{
    // The case as a person in the book holds it: street lines joined by a carriage return, and the
    // country as the case writes it, or none.
    return bookAddress(c, bookStreet(firstLine(c.street), otherLines(c.street)), text(c.country));
}

// The download gives an address the country it names, else the home country where the address
// is in it; one that names none and fits the home country's layout as well ("75001 Paris" under
// a German home) may take the home country too.
QVariantMap withDownloadedCountry(QVariantMap downloaded, const PostalAddressCase &c,
                                  const HomeCountry &home)
{
    // Only a case that names no country and belongs to a country other than the home loses the
    // home country's name. A case of the home country keeps it, as downloadedCountry expects.
    if (!*c.country && qstrcmp(c.code, home.code) != 0 &&
        downloaded.value(kABAddressCountryKey) == text(home.name))
        downloaded.remove(kABAddressCountryKey);
    return downloaded;
}

QString downloadedCountry(const PostalAddressCase &c, const HomeCountry &home)
{
    // A country the case names comes down exactly as written.
    if (*c.country)
        return text(c.country);
    // With no country named, the home country's name is expected only when the case's code equals
    // the home's code; otherwise no country is expected.
    return qstrcmp(c.code, home.code) == 0 ? text(home.name) : QString();
}

QString shownCountry(const PostalAddressCase &c)
{
    // Codes are compared without regard to case, so "us" and "US" both show as "United States".
    // Any other country is shown as the case writes it.
    for (const auto &[code, name] : kCodeNames) {
        if (qstricmp(c.country, code) == 0)
            return text(name);
    }
    return text(c.country);
}

GDataAddressParts googleParts(const PostalAddressCase &c)
{
    // The whole street, newlines included, two empty fields, then city, region, postal code,
    // country and country code. The code is upper-cased and given only when the case names a
    // country.
    return {text(c.street),
            {},
            {},
            text(c.city),
            text(c.state),
            text(c.zip),
            text(c.country),
            *c.country ? text(c.code).toUpper() : QString()};
}

// The API base given to the People reader and to the People writer in every test here.
const QString kPeopleAPI = QStringLiteral("http://127.0.0.1:9/people");

// Google's parts of the address under the People protocol's keys, as Google sends them and as
// they are sent to it.
QJsonObject peopleParts(const PostalAddressCase &c)
{
    // Built from googleParts, so the People road is held to the same parts as the GData road.
    const GDataAddressParts parts = googleParts(c);
    const std::pair<const char *, const QString &> keys[] = {{"streetAddress", parts.streetAddress},
                                                             {"city", parts.city},
                                                             {"region", parts.region},
                                                             {"postalCode", parts.postalCode},
                                                             {"country", parts.country},
                                                             {"countryCode", parts.countryCode}};
    QJsonObject json;
    for (const auto &[key, value] : keys) {
        // Empty parts get no key, so a case naming no country has neither a country nor a
        // countryCode key.
        if (!value.isEmpty())
            json.insert(QLatin1String(key), value);
    }
    return json;
}

// The address as the People reader hands it on from a page of connections holding one person
// with that address.
GDataPostalAddress peopleDownloaded(const QJsonObject &address)
{
    // Wraps the address in the smallest person given to the reader here: a resource name, one
    // contact source with an id and update time, and the address.
    const QJsonObject source{
        {QStringLiteral("type"), QStringLiteral("CONTACT")},
        {QStringLiteral("id"), QStringLiteral("c1")},
        {QStringLiteral("updateTime"), QStringLiteral("2026-01-02T03:04:05Z")}};
    const QJsonObject person{
        {QStringLiteral("resourceName"), QStringLiteral("people/c1")},
        {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("sources"), QJsonArray{source}}}},
        {QStringLiteral("addresses"), QJsonArray{address}}};
    const QJsonObject page{{QStringLiteral("connections"), QJsonArray{person}}};
    const auto read = peoplereader::readConnectionsPage(QJsonDocument(page).toJson(), kPeopleAPI,
                                                        PeopleProjection::full());
    // A failed parse, or anything but one entry with one address, gives an empty address. That
    // empty address then fails the test's comparison instead of being indexed past its end.
    if (!read || read->entries.size() != 1 || read->entries[0]->postalAddresses().size() != 1)
        return {};
    return read->entries[0]->postalAddresses().front();
}

// Parameterised by address table. Through forEveryCase, each TEST_P runs every case of its table
// under every home country.
class AddressRoadsTest : public ABPersonTest, public ::testing::WithParamInterface<AddressTable>
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        UserDefaults &defaults = UserDefaults::standard();
        // Sets the localized labels for city, state and ZIP under zeltor's three label keys before
        // any road runs.
        defaults.setObject(localizedPropertyOrLabel(kABAddressCityKey), zeltor::kLabel1Key);
        defaults.setObject(localizedPropertyOrLabel(kABAddressStateKey), zeltor::kLabel2Key);
        defaults.setObject(localizedPropertyOrLabel(kABAddressZIPKey), zeltor::kLabel3Key);
    }

    void TearDown() override
    {
        // Resets the home country so the next test does not inherit the last one forEveryCase set.
        resetHomeCountry();
        ABPersonTest::TearDown();
    }

    // The road taken by every case of the table under every home country.
    template <typename Road> static void forEveryCase(const Road &road)
    {
        // Home countries form the outer loop, so setHomeCountry runs once per home and every case
        // of the table runs under each.
        for (const HomeCountry &home : kHomeCountries) {
            setHomeCountry(home);
            for (const PostalAddressCase &c : GetParam().cases)
                road(c, home);
        }
    }

    static GDataPostalAddress uploaded(const QVariantMap &address)
    {
        // Each call adds a fresh person holding only this address, under the home label at index
        // 0.
        const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        setValues(person, kABAddressProperty, PropertyType::MultiDictionary,
                  {{kABAddressHomeLabel, address}}, 0);
        GDataEntryContact contact;
        elementmapping::abPostalsFor(contact, person);
        // Anything but exactly one address written gives an empty address, so a lost or duplicated
        // address fails the comparison.
        return contact.postalAddresses().size() == 1 ? contact.postalAddresses().front()
                                                     : GDataPostalAddress{};
    }

    static QVariantMap downloaded(const GDataPostalAddress &address)
    {
        const PersonPtr person = addPerson(QStringLiteral("Bo"), QStringLiteral("Lee"));
        GDataEntryContact contact;
        contact.setPostalAddresses({address});
        // googlizeAddressesFor writes the contact's addresses onto the person. Anything but one
        // value on the person gives an empty map.
        tolvane::googlizeAddressesFor(person, contact);
        const MultiValue values = person->multiValueForProperty(kABAddressProperty);
        return values.count() == 1 ? values.valueAt(0).toMap() : QVariantMap();
    }

    // The contact's home address after the editor changed its first street line alone.
    static GDataPostalAddress streetEdited(const GDataPostalAddress &address)
    {
        GDataEntryContact contact;
        // Forced to home and primary so that tolvaneHomeAddress picks this address. The editor's
        // dictionary of it then has street1 replaced before updateAddress writes it back.
        GDataPostalAddress home = address;
        home.rel = QString::fromLatin1(kGDataContactHome);
        home.primary = true;
        contact.setPostalAddresses({home});
        QVariantMap edited = tolvane::googleAddressDictionary(tolvane::tolvaneHomeAddress(contact));
        edited.insert(QStringLiteral("street1"), kNewStreet);
        tolvane::updateAddress(contact, edited, true);
        return contact.postalAddresses().size() == 1 ? contact.postalAddresses().front()
                                                     : GDataPostalAddress{};
    }
};

TEST_P(AddressRoadsTest, TheBooksAddressGoesUpInItsCountrysLayoutWithItsPartsBesideIt)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        const GDataPostalAddress sent = uploaded(bookAddress(c));
        // The sent text is read again with the postal reader under the home country's code, and
        // every field must come back. The text must therefore carry each part in a layout the
        // reader recognises.
        const postal::AddressParts read = postal::readAddress(sent.stringValue, text(home.code));
        const std::string at = where("upload", c, home) + " as " + sent.stringValue.toStdString();
        EXPECT_EQ(read.street, text(c.street)) << at;
        EXPECT_EQ(read.city, text(c.city)) << at;
        EXPECT_EQ(read.state, text(c.state)) << at;
        EXPECT_EQ(read.zip, text(c.zip)) << at;
        EXPECT_EQ(read.country, text(c.country)) << at;
        // The parts sent beside the text must equal googleParts, street lines joined by newline.
        EXPECT_EQ(sent.parts, googleParts(c)) << where("upload parts", c, home);
    });
}

// Australia Post and Canada Post write the town's line without punctuation, Canada Post with two
// spaces before the postal code: the table's texts of both countries are written so.
TEST_F(AddressRoadsTest, AustraliasAndCanadasAddressesGoUpAsTheirPostOfficesWriteThem)
{
    for (const HomeCountry &home : kHomeCountries) {
        setHomeCountry(home);
        for (const PostalAddressCase &c : kWorldAddressCases) {
            // Case codes are lowercase. Only Australian and Canadian cases are checked, and the
            // sent text must equal the case's text character for character under every home.
            if (qstrcmp(c.code, "au") != 0 && qstrcmp(c.code, "ca") != 0)
                continue;
            EXPECT_EQ(uploaded(bookAddress(c)).stringValue, text(c.text))
                << where("upload text", c, home);
        }
    }
}

TEST_P(AddressRoadsTest, GooglesAddressComesDownWithEachPartInItsField)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        // The case's fields, street lines joined by a carriage return, with the country chosen by
        // downloadedCountry.
        const QVariantMap expected = bookAddress(
            c, bookStreet(firstLine(c.street), otherLines(c.street)), downloadedCountry(c, home));
        EXPECT_EQ(
            withDownloadedCountry(
                downloaded(GDataPostalAddress::postalAddressWithString(text(c.text))), c, home),
            expected)
            << where("download", c, home);
        // The same text with Google's parts beside it must give the same fields as the text alone.
        GDataPostalAddress withParts = GDataPostalAddress::postalAddressWithString(text(c.text));
        withParts.parts = googleParts(c);
        EXPECT_EQ(withDownloadedCountry(downloaded(withParts), c, home), expected)
            << where("download with parts", c, home);
    });
}

TEST_P(AddressRoadsTest, PeoplesAddressComesDownWithEachPartInItsField)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        const QVariantMap expected = bookAddress(
            c, bookStreet(firstLine(c.street), otherLines(c.street)), downloadedCountry(c, home));
        // First a People address with only its formatted text, then with the parts as well. Both
        // are read by the People reader and brought into the book like a GData address.
        const QJsonObject textOnly{{QStringLiteral("formattedValue"), text(c.text)}};
        EXPECT_EQ(withDownloadedCountry(downloaded(peopleDownloaded(textOnly)), c, home), expected)
            << where("people download", c, home);
        QJsonObject withParts = peopleParts(c);
        withParts.insert(QStringLiteral("formattedValue"), text(c.text));
        EXPECT_EQ(withDownloadedCountry(downloaded(peopleDownloaded(withParts)), c, home), expected)
            << where("people download with parts", c, home);
    });
}

TEST_P(AddressRoadsTest, TheBooksAddressGoesUpToPeopleWithItsPartsBesideItsText)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        const GDataPostalAddress sent = uploaded(bookAddress(c));
        GDataEntryContact contact;
        contact.setPostalAddresses({sent});
        const QJsonArray addresses = peoplewriter::personFromContact(contact, kPeopleAPI)
                                         .value(QStringLiteral("addresses"))
                                         .toArray();
        ASSERT_EQ(addresses.size(), 1) << where("people upload", c, home);
        QJsonObject written = addresses.at(0).toObject();
        EXPECT_FALSE(sent.stringValue.isEmpty()) << where("people upload text", c, home);
        // take removes the text from the object. With type and metadata removed too, only the
        // parts remain to compare with peopleParts.
        EXPECT_EQ(written.take(QStringLiteral("formattedValue")).toString(), sent.stringValue)
            << where("people upload text", c, home);
        written.remove(QStringLiteral("type"));
        written.remove(QStringLiteral("metadata"));
        EXPECT_EQ(written, peopleParts(c))
            << where("people upload parts", c, home) << " as "
            << QJsonDocument(written).toJson(QJsonDocument::Compact).toStdString();
    });
}

TEST_P(AddressRoadsTest, TheBrowserReadsGooglesAddressAsTheDownloadDoes)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        // The browser splits the text alone. Its country is the one the case names, with codes
        // expanded by shownCountry, so the home country never enters the expected value.
        const zeltor::GoogleAddress expected{firstLine(c.street), otherLines(c.street),
                                             text(c.city),        text(c.state),
                                             text(c.zip),         shownCountry(c)};
        EXPECT_EQ(
            tolvane::tolvaneAddress(GDataPostalAddress::postalAddressWithString(text(c.text))),
            expected)
            << where("browser", c, home);
    });
}

TEST_P(AddressRoadsTest, PastedTextSplitsAsTheDownloadReadsIt)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        zeltor::GoogleAddress read = zeltor::unpackAddress(text(c.text));
        // Drops the home country's name from a case of another country that names none, by the
        // same rule as withDownloadedCountry.
        if (!*c.country && qstrcmp(c.code, home.code) != 0 && read.country == text(home.name))
            read.country.clear();
        const zeltor::GoogleAddress expected{firstLine(c.street), otherLines(c.street),
                                             text(c.city),        text(c.state),
                                             text(c.zip),         downloadedCountry(c, home)};
        EXPECT_EQ(read, expected) << where("pasted", c, home);
    });
}

TEST_P(AddressRoadsTest, AStreetEditChangesTheStreetAloneInGooglesText)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        const GDataPostalAddress edited =
            streetEdited(GDataPostalAddress::postalAddressWithString(text(c.text)));
        QString expectedText = text(c.text);
        // Replaces the first occurrence of the first street line and leaves the rest untouched.
        // For example, "10 Main St\nSpringfield" becomes "99 New Street\nSpringfield".
        expectedText.replace(expectedText.indexOf(firstLine(c.street)), firstLine(c.street).size(),
                             kNewStreet);
        EXPECT_EQ(edited.stringValue, expectedText) << where("edit", c, home);
        // Read back, the edited text must give the book address with the new first street line and
        // the old further lines.
        EXPECT_EQ(withDownloadedCountry(downloaded(edited), c, home),
                  bookAddress(c, bookStreet(kNewStreet, otherLines(c.street)),
                              downloadedCountry(c, home)))
            << where("edit read again", c, home);

        GDataPostalAddress withParts = GDataPostalAddress::postalAddressWithString(text(c.text));
        withParts.parts = googleParts(c);
        GDataAddressParts expectedParts = googleParts(c);
        // Google's parts join street lines with a newline, where the book uses a carriage return.
        expectedParts.streetAddress =
            otherLines(c.street).isEmpty() ? kNewStreet : kNewStreet + u'\n' + otherLines(c.street);
        EXPECT_EQ(streetEdited(withParts).parts, expectedParts) << where("edit parts", c, home);
    });
}

TEST_P(AddressRoadsTest, TheBooksAddressComesBackFromGoogleAsItWent)
{
    forEveryCase([](const PostalAddressCase &c, const HomeCountry &home) {
        const QVariantMap sent = bookAddress(c);
        // A book address without a country may come back with the home country.
        const auto cameBack = [&](const GDataPostalAddress &address) {
            QVariantMap back = downloaded(address);
            if (!*c.country && back.value(kABAddressCountryKey) == text(home.name))
                back.remove(kABAddressCountryKey);
            return back;
        };
        // With its parts dropped, the round trip rests on the uploaded text alone. The next check
        // repeats it with the parts kept.
        GDataPostalAddress asText = uploaded(sent);
        asText.parts.reset();
        EXPECT_EQ(cameBack(asText), sent)
            << where("round trip", c, home) << " as " << asText.stringValue.toStdString();
        EXPECT_EQ(cameBack(uploaded(sent)), sent) << where("round trip with parts", c, home);
    });
}

INSTANTIATE_TEST_SUITE_P(AddressTables, AddressRoadsTest, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<AddressTable> &info) {
                             // Names each instantiation by its table, such as PeopleWrite, so a
                             // failure shows which table it came from.
                             return std::string(info.param.name);
                         });

} // namespace
