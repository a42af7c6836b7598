// The postal addresses of an update against those the contact holds: what the person did not
// change goes back as Google has it, a changed street is written into Google's own text, and
// only an address Google does not hold is written anew.

#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/downloadroad.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/postaladdresstables.h"

#include "foundation/parsers/parserkeys.h"
#include "google/download/multivaluemapping.h"
#include "google/upload/elementmapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/gdataconstants.h"

#include <QRegularExpression>

namespace {

// The first street line the changed-street test writes over the old one. The expected text and
// parts are built by putting it where the case's first street line stood.
const QString kNewStreet = QStringLiteral("99 New Street");

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Google's address of the case, its primary one.
GDataPostalAddress googleAddress(const PostalAddressCase &c, bool withParts)
{
    // The contact is seeded from here and the unchanged-address test compares against another call
    // here, so both agree on parts and on primary.
    GDataPostalAddress address = googleHomeAddress(c, withParts);
    address.primary = true;
    return address;
}

class PostalElementsTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        // Runs after the base setup, so every person built through downloaded() is built under
        // these options.
        downloadroad::useDownloadOptions();
    }

    // The person the download makes of a contact holding these addresses.
    static PersonPtr downloaded(const GDataEntryContact &contact)
    {
        // Each call adds a new person, always named Ann Lee. Only the addresses differ from test
        // to test.
        const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        tolvane::googlizeAddressesFor(person, contact);
        return person;
    }

    // The person's first address with its street's first line replaced.
    static void changeFirstStreetLine(const PersonPtr &person, const QString &street)
    {
        MutableMultiValue addresses =
            person->multiValueForProperty(kABAddressProperty).mutableCopy();
        QVariantMap address = addresses.valueAt(0).toMap();
        QString lines = address.value(kABAddressStreetKey).toString();
        // The first CR or LF ends the first line. For "1 Main St\rApt 2", end is 9, so only "1
        // Main St" is replaced and "\rApt 2" stays. With no break, end is -1 and the whole street
        // is replaced.
        const qsizetype end = lines.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
        lines.replace(0, end < 0 ? lines.size() : end, street);
        address.insert(kABAddressStreetKey, lines);
        addresses.replaceValueAt(0, address);
        // The whole list is set back as the address property, with every address after the first
        // as it was.
        person->setValueForProperty(QVariant::fromValue(MultiValue(addresses)), kABAddressProperty);
    }
};

TEST_F(PostalElementsTest, AnAddressNobodyEditedGoesBackAsGoogleHasIt)
{
    // Each home country is the default country in turn, so the mapping is checked against every
    // case under every default. Cases are checked both without and with Google's structured parts.
    for (const HomeCountry &home : kHomeCountries) {
        UserDefaults::standard().setObject(text(home.name), zeltor::kDefaultCountryKey);
        for (const PostalAddressCase *each : allPostalAddressCases()) {
            const PostalAddressCase &c = *each;
            for (const bool withParts : {false, true}) {
                GDataEntryContact contact;
                const GDataPostalAddress google = googleAddress(c, withParts);
                contact.setPostalAddresses({google});
                const PersonPtr person = downloaded(contact);
                // The update is written into the same contact the person was downloaded from. At
                // most one address may come back for the one the contact held.
                elementmapping::abPostalsFor(contact, person);
                ASSERT_EQ(contact.postalAddresses().size(), 1u) << c.what;
                const GDataPostalAddress &sent = contact.postalAddresses().front();
                // The text must match to the character; a re-layout in the home country's format
                // would fail here.
                EXPECT_EQ(sent.stringValue, google.stringValue)
                    << c.what << " in " << home.code << (withParts ? " with parts" : "");
                EXPECT_EQ(sent.parts, google.parts) << c.what << " in " << home.code;
                EXPECT_EQ(sent.rel, google.rel) << c.what;
            }
        }
    }
}

TEST_F(PostalElementsTest, AChangedStreetIsWrittenIntoGooglesTextAlone)
{
    for (const HomeCountry &home : kHomeCountries) {
        UserDefaults::standard().setObject(text(home.name), zeltor::kDefaultCountryKey);
        for (const PostalAddressCase *each : allPostalAddressCases()) {
            const PostalAddressCase &c = *each;
            GDataEntryContact contact;
            // Only the with-parts form is used, because the test also checks that the change
            // reaches the structured parts.
            contact.setPostalAddresses({googleAddress(c, true)});
            const PersonPtr person = downloaded(contact);
            changeFirstStreetLine(person, kNewStreet);
            elementmapping::abPostalsFor(contact, person);
            ASSERT_EQ(contact.postalAddresses().size(), 1u) << c.what;
            const GDataPostalAddress &sent = contact.postalAddresses().front();
            QString expected = text(c.text);
            // The first line of the case's street, e.g. "1 Main St" from "1 Main St\nApt 2".
            // changeFirstStreetLine replaces that same line.
            const QString firstLine = text(c.street).section(u'\n', 0, 0);
            // The expected text is Google's own text with the first occurrence of that line
            // swapped, so the rest of the layout stays as Google wrote it.
            expected.replace(expected.indexOf(firstLine), firstLine.size(), kNewStreet);
            EXPECT_EQ(sent.stringValue, expected) << c.what << " in " << home.code;
            GDataAddressParts parts = *googleAddress(c, true).parts;
            // Google's structured street begins with the same first line, which is swapped in the
            // same way.
            parts.streetAddress.replace(0, firstLine.size(), kNewStreet);
            EXPECT_EQ(sent.parts, parts) << c.what << " in " << home.code;
        }
    }
}

// A street the person shortens, by its last line or else its last word, is written into Google's
// text without leaving an empty line where the words were.
TEST_F(PostalElementsTest, AShortenedStreetLeavesNoEmptyLine)
{
    // Matches a line holding nothing but spaces or tabs, whether at the start, between two breaks
    // or at the end: "a\n\nb", "a\n \nb" and a trailing "\n" all match.
    const QRegularExpression emptyLine(QStringLiteral("(^|\\n)[ \\t]*(\\n|$)"));
    QStringList found;
    // The number of cases actually shortened. Single-word streets are skipped, and this count is
    // printed beside the failures.
    int edits = 0;
    for (const HomeCountry &home : kHomeCountries) {
        UserDefaults::standard().setObject(text(home.name), zeltor::kDefaultCountryKey);
        for (const PostalAddressCase *c : allPostalAddressCases()) {
            GDataEntryContact contact;
            contact.setPostalAddresses({googleAddress(*c, true)});
            const PersonPtr person = downloaded(contact);
            MutableMultiValue addresses =
                person->multiValueForProperty(kABAddressProperty).mutableCopy();
            QVariantMap address = addresses.valueAt(0).toMap();
            QStringList lines = address.value(kABAddressStreetKey)
                                    .toString()
                                    .split(QRegularExpression(QStringLiteral("\r\n?|\n")));
            // A street of several lines loses its last line. A single line loses its last word,
            // e.g. "12 High Street" becomes "12 High". A single word cannot be shortened, so that
            // case is left out.
            if (lines.size() > 1)
                lines.removeLast();
            else if (lines.front().contains(u' '))
                lines.front() = lines.front().section(u' ', 0, -2);
            else
                continue;
            ++edits;
            // The lines are joined with CR, the break changeFirstStreetLine also looks for.
            address.insert(kABAddressStreetKey, lines.join(u'\r'));
            addresses.replaceValueAt(0, address);
            person->setValueForProperty(QVariant::fromValue(MultiValue(addresses)),
                                        kABAddressProperty);
            elementmapping::abPostalsFor(contact, person);
            const QString sent = contact.postalAddresses().front().stringValue;
            // A case fails if the sent text has an empty line, or if it lacks the shortened first
            // line, which catches a shortening that was dropped rather than written.
            if (sent.contains(emptyLine) || !sent.contains(lines.front()))
                found << QStringLiteral("%1 in %2: %3")
                             .arg(text(c->what), text(home.code),
                                  QString(sent).replace(u'\n', QStringLiteral("\\n")));
        }
    }
    // Every failing case is gathered before reporting, so one run shows them all, out of the edits
    // made.
    EXPECT_TRUE(found.isEmpty()) << found.size() << " of " << edits << " edits:\n"
                                 << found.join(u'\n').toStdString();
}

// Addresses are held against Google's by their parts, whatever their order; a label changed
// alone changes the rel and keeps the text; an address Google does not hold is written in its
// country's layout, and one the person removed is gone.
TEST_F(PostalElementsTest, ReorderedRelabelledAddedAndRemovedAddresses)
{
    UserDefaults::standard().setObject(QStringLiteral("United States"), zeltor::kDefaultCountryKey);
    // Three Google addresses, one each with the home, work and other rels. The third is the one
    // the person will remove.
    GDataPostalAddress home = GDataPostalAddress::postalAddressWithString(
        QStringLiteral("1 Main St\nSpringfield IL 62701"));
    home.rel = QString::fromLatin1(kGDataContactHome);
    GDataPostalAddress work = GDataPostalAddress::postalAddressWithString(
        QStringLiteral("12 High Street\nLondon N1 9GU"));
    work.rel = QString::fromLatin1(kGDataContactWork);
    GDataPostalAddress gone =
        GDataPostalAddress::postalAddressWithString(QStringLiteral("5 Elm Road\nDover DE 19901"));
    gone.rel = QString::fromLatin1(kGDataContactOther);
    GDataEntryContact contact;
    contact.setPostalAddresses({home, work, gone});
    // The download is asserted to give three addresses in Google's order, so index 0 is home and
    // index 1 is work.
    const PersonPtr person = downloaded(contact);
    MutableMultiValue addresses = person->multiValueForProperty(kABAddressProperty).mutableCopy();
    ASSERT_EQ(addresses.count(), 3);
    const QVariantMap homeAddress = addresses.valueAt(0).toMap();
    const QVariantMap workAddress = addresses.valueAt(1).toMap();
    // The new list puts work first, then home under the custom label "Cottage", then a new US
    // address labelled home. The other-rel address is left out.
    MutableMultiValue changed(PropertyType::MultiDictionary);
    changed.addValue(workAddress, kABAddressWorkLabel);
    changed.addValue(homeAddress, QStringLiteral("Cottage"));
    changed.addValue(QVariantMap{{kABAddressStreetKey, QStringLiteral("2 Oak Ave")},
                                 {kABAddressCityKey, QStringLiteral("Portland")},
                                 {kABAddressStateKey, QStringLiteral("OR")},
                                 {kABAddressZIPKey, QStringLiteral("97201")}},
                     kABAddressHomeLabel);
    person->setValueForProperty(QVariant::fromValue(MultiValue(changed)), kABAddressProperty);

    elementmapping::abPostalsFor(contact, person);
    const std::vector<GDataPostalAddress> &sent = contact.postalAddresses();
    ASSERT_EQ(sent.size(), 3u);
    // Work moved from second to first yet keeps Google's text and rel, since it is matched by its
    // parts and not its position.
    EXPECT_EQ(sent[0].stringValue, work.stringValue);
    EXPECT_EQ(sent[0].rel, work.rel);
    EXPECT_EQ(sent[1].stringValue, home.stringValue);
    // A custom label has no rel, so the rel is cleared and the label carries "Cottage", while the
    // text stays Google's.
    EXPECT_EQ(sent[1].rel, std::nullopt);
    EXPECT_EQ(sent[1].label, QStringLiteral("Cottage"));
    // Reading the new text back with the US reader must give exactly the four fields given and the
    // us country, with the empty slot empty. This shows it was laid out as a US address.
    const postal::AddressParts added =
        postal::readAddress(sent[2].stringValue, QStringLiteral("us"));
    EXPECT_EQ(added, (postal::AddressParts{QStringLiteral("2 Oak Ave"),
                                           QStringLiteral("Portland"),
                                           QStringLiteral("OR"),
                                           QStringLiteral("97201"),
                                           {},
                                           QStringLiteral("us")}))
        << sent[2].stringValue.toStdString();
    // The home label maps to Google's home rel. Three addresses in all means the removed one was
    // not sent.
    EXPECT_EQ(sent[2].rel, QString::fromLatin1(kGDataContactHome));
}

} // namespace
