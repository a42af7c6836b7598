// What a download kept of each Google address beside the person: given back exactly, through the
// book's file, for the very address it was read from; a person downloaded by the version that
// kept them as a JSON document still has them read; a damaged text keeps none.
#include "tests/support/google/abpersontestbook.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "google/download/addressreadings.h"
#include "google/upload/elementmapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/gdataconstants.h"

namespace {

const QString kAsOfProperty = QStringLiteral("com.test.googleAsOf");

GDataPostalAddress googleAddress(const QString &text, const char *rel = kGDataContactHome)
{
    GDataPostalAddress address = GDataPostalAddress::postalAddressWithString(text);
    address.rel = QString::fromLatin1(rel);
    return address;
}

GDataPostalAddress withParts(GDataPostalAddress address, const GDataAddressParts &parts)
{
    address.parts = parts;
    return address;
}

const GDataPostalAddress kParis =
    googleAddress(QStringLiteral("5 Avenue Anatole France\n75007 Paris\nFrance"));
const GDataPostalAddress kMountainView =
    withParts(googleAddress(QStringLiteral("1600 Amphitheatre Pkwy\nMountain View, CA 94043"),
                            kGDataContactWork),
              {QStringLiteral("1600 Amphitheatre Pkwy"),
               {},
               {},
               QStringLiteral("Mountain View"),
               QStringLiteral("CA"),
               QStringLiteral("94043"),
               QStringLiteral("United States"),
               QStringLiteral("US")});

// In the form the version before wrote (a JSON object keyed by the SHA-256 of each piece's UTF-8
// after its length), as it wrote it for a person with these two addresses. The Paris address is
// as a reader that found no layout for it kept it: every line but the country in the street.
const QString kKeptAsDocument = QStringLiteral(
    R"({"ay7+3FtyyWuRb5q4ltYrgmcofouNwcyM+ZN3av09140=":{"City":"Mountain View","Country":)"
    R"("United States","State":"CA","Street":"1600 Amphitheatre Pkwy","ZIP":"94043"},)"
    R"("j2ETcI7htQOnQHN2QM54jwgYviBA5RfyvTgl5z2Lzg4=":{"Country":"France",)"
    R"("Street":"5 Avenue Anatole France\n75007 Paris"}})");

QVariantMap parisAsReadBefore()
{
    return {{kABAddressStreetKey, QStringLiteral("5 Avenue Anatole France\n75007 Paris")},
            {kABAddressCountryKey, QStringLiteral("France")}};
}

class AddressReadingsTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        UserDefaults::standard().setString(kAsOfProperty,
                                           abkeys::googleContactAsOfDatePropertyName);
        AddressBook::shared()->addPropertiesAndTypes(
            RecordClass::Person, {{kAsOfProperty, PropertyType::String},
                                  {addressreadings::propertyName(), PropertyType::String}});
    }

    static void keepText(const PersonPtr &person, const QString &text)
    {
        AddressBookTool::setLinkProperty(*person, addressreadings::propertyName(), text);
    }
};

// Texts that a hand-made form could take for its own marks: colons, digits, line ends, empty
// parts, characters beyond the first plane.
TEST_F(AddressReadingsTest, EachReadingComesBackExactlyFromTheBooksFile)
{
    const std::vector<std::pair<GDataPostalAddress, QVariantMap>> taken = {
        {kParis, parisAsReadBefore()},
        {googleAddress(QStringLiteral("12:3 Rue 4:5\r\nBâtiment 2\n\n"), kGDataContactOther),
         {{kABAddressStreetKey, QStringLiteral("12:3 Rue 4:5\r\nBâtiment 2")},
          {kABAddressCityKey, QStringLiteral("3:")},
          {kABAddressZIPKey, QString()},
          {QStringLiteral("7:Key"), QStringLiteral("𝔘𝔫𝔦𝔠𝔬𝔡𝔢 :")}}},
        {kMountainView, {}},
    };
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    addressreadings::keep(ann, taken);
    const QString id = ann->uniqueId();
    ASSERT_TRUE(AddressBook::shared()->save());
    AddressBook::closeShared();
    const PersonPtr reread = AddressBook::shared()->personForUniqueId(id);
    ASSERT_TRUE(reread);

    const addressreadings::Readings readings = addressreadings::readingsOf(reread);
    for (const auto &[google, reading] : taken) {
        const std::optional<QVariantMap> kept = readings.of(google);
        ASSERT_TRUE(kept) << google.stringValue.toStdString();
        EXPECT_EQ(*kept, reading) << google.stringValue.toStdString();
    }
}

// A reading speaks only for the address as Google gave it: its text and each of its parts.
TEST_F(AddressReadingsTest, AnAddressGoogleChangedSinceHasNoReading)
{
    GDataAddressParts otherCity = *kMountainView.parts;
    otherCity.city = QStringLiteral("Palo Alto");
    const GDataPostalAddress changed[] = {
        googleAddress(QStringLiteral("7 Avenue Anatole France\n75007 Paris\nFrance")),
        withParts(kParis, GDataAddressParts{}),
        withParts(kMountainView, otherCity),
        googleAddress(kMountainView.stringValue, kGDataContactWork),
    };
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    addressreadings::keep(ann, {{kParis, parisAsReadBefore()}, {kMountainView, {}}});
    const addressreadings::Readings readings = addressreadings::readingsOf(ann);
    for (const GDataPostalAddress &google : changed)
        EXPECT_FALSE(readings.of(google)) << google.stringValue.toStdString();
}

// A person downloaded by the version that kept a JSON document: the address the book still holds
// as that download wrote it goes back to Google untouched, though today's reader splits Google's
// text otherwise.
TEST_F(AddressReadingsTest, ReadingsKeptAsADocumentBeforeStillTellAnUnchangedAddress)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    setValues(ann, kABAddressProperty, PropertyType::MultiDictionary,
              {{kABAddressHomeLabel, parisAsReadBefore()}}, 0);
    keepText(ann, kKeptAsDocument);
    GDataEntryContact contact;
    GDataPostalAddress paris = kParis;
    paris.primary = true;
    contact.setPostalAddresses({paris});
    elementmapping::abPostalsFor(contact, ann);
    ASSERT_EQ(contact.postalAddresses().size(), 1u);
    const GDataPostalAddress &sent = contact.postalAddresses().front();
    EXPECT_EQ(sent.stringValue, kParis.stringValue);
    EXPECT_EQ(sent.rel, kParis.rel);
    EXPECT_FALSE(sent.label);
    EXPECT_FALSE(sent.parts);

    const std::optional<QVariantMap> kept = addressreadings::readingsOf(ann).of(kMountainView);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->value(kABAddressCityKey), QStringLiteral("Mountain View"));
    EXPECT_EQ(kept->value(kABAddressZIPKey), QStringLiteral("94043"));
}

// A kept text cut short or otherwise spoiled gives no reading at all rather than a wrong one.
TEST_F(AddressReadingsTest, ADamagedTextKeepsNoReading)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    addressreadings::keep(ann, {{kParis, parisAsReadBefore()}});
    const QString whole = ann->valueForProperty(addressreadings::propertyName()).toString();
    ASSERT_TRUE(addressreadings::readingsOf(ann).of(kParis));
    const QString damaged[] = {
        whole.left(whole.size() - 1),       whole + QStringLiteral("9"),
        QString(whole).replace(u':', u';'), QStringLiteral("99999999999999999999:") + whole,
        QStringLiteral("{") + whole,        QStringLiteral("5:abcde2:-1"),
        QStringLiteral("5:abcde1:9"),
    };
    for (const QString &text : damaged) {
        keepText(ann, text);
        EXPECT_FALSE(addressreadings::readingsOf(ann).of(kParis)) << text.toStdString();
    }
}

} // namespace
