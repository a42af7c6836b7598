// An address nobody edited goes back to Google as Google has it when the home country at the
// update is not the one of the download: the World pane changed, the factory default recomputed
// from another locale, two programs started under different locales. Over every address of the
// postal tables, as the People protocol gives it (text and parts) and as the Atom protocol does
// (text alone), under every pair of home countries, for a person downloaded now and for one
// downloaded before downloads kept what they read.

#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/downloadroad.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/homecountry.h"
#include "tests/support/postaladdresstables.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "google/download/addressreadings.h"
#include "google/download/multivaluemapping.h"
#include "google/upload/elementmapping.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/gdataconstants.h"

#include <QStringList>

namespace {

const QString kAsOfProperty = QStringLiteral("com.test.googleAsOf");

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

QString shown(const GDataPostalAddress &address)
{
    QString line = address.stringValue;
    if (address.parts) {
        const GDataAddressParts &p = *address.parts;
        line +=
            QStringLiteral(" [") +
            QStringList{p.streetAddress, p.city, p.region, p.postalCode, p.country, p.countryCode}
                .join(QStringLiteral(" | ")) +
            u']';
    }
    return line.replace(u'\n', QStringLiteral("\\n"));
}

class HomeCountryChangeTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        downloadroad::useDownloadOptions();
        UserDefaults::standard().setString(kAsOfProperty,
                                           abkeys::googleContactAsOfDatePropertyName);
        AddressBook::shared()->addPropertiesAndTypes(RecordClass::Person,
                                                     {{kAsOfProperty, PropertyType::String}});
    }
    void TearDown() override { resetHomeCountry(); }

    // Each address downloaded under one home country and the person updated under another; a
    // line for each address that went back otherwise than Google has it, of the count tried. The
    // home country changes once for all the addresses: a change makes the reader start over.
    QStringList sentChanged(bool downloadedBeforeReadingsWereKept, int &tried)
    {
        struct Road
        {
            const PostalAddressCase *source;
            bool withParts;
            GDataEntryContact contact;
            PersonPtr person;
        };
        std::vector<Road> roads;
        for (const PostalAddressCase *c : allPostalAddressCases()) {
            for (const bool withParts : {true, false}) {
                Road road{
                    c, withParts, {}, addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"))};
                road.contact.setPostalAddresses({googleHomeAddress(*c, withParts)});
                roads.push_back(std::move(road));
            }
        }
        QStringList changed;
        for (const HomeCountry &atDownload : kHomeCountries) {
            setHomeCountry(atDownload);
            for (const Road &road : roads) {
                tolvane::googlizeAddressesFor(road.person, road.contact);
                if (downloadedBeforeReadingsWereKept)
                    AddressBookTool::setLinkProperty(*road.person, addressreadings::propertyName(),
                                                     QString());
            }
            for (const HomeCountry &atUpdate : kHomeCountries) {
                if (&atDownload == &atUpdate)
                    continue;
                setHomeCountry(atUpdate);
                for (const Road &road : roads) {
                    ++tried;
                    const GDataPostalAddress &google = road.contact.postalAddresses().front();
                    GDataEntryContact updated = road.contact;
                    elementmapping::abPostalsFor(updated, road.person);
                    const std::vector<GDataPostalAddress> &sent = updated.postalAddresses();
                    if (sent.size() == 1 && sent[0].stringValue == google.stringValue &&
                        sent[0].parts == google.parts && sent[0].rel == google.rel &&
                        sent[0].label == google.label)
                        continue;
                    changed << QStringLiteral("%1 (%2), home %3 then %4: %5 sent as %6")
                                   .arg(text(road.source->what),
                                        road.withParts ? QStringLiteral("parts")
                                                       : QStringLiteral("text"),
                                        text(atDownload.code), text(atUpdate.code), shown(google),
                                        sent.empty() ? QStringLiteral("nothing") : shown(sent[0]));
                }
            }
        }
        return changed;
    }
};

TEST_F(HomeCountryChangeTest, AnAddressNobodyEditedGoesBackAsGoogleHasIt)
{
    int tried = 0;
    const QStringList changed = sentChanged(false, tried);
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << " of " << tried << " sent changed:\n"
                                   << changed.join(u'\n').toStdString();
}

TEST_F(HomeCountryChangeTest, ABookDownloadedBeforeReadingsWereKeptSendsNothingChanged)
{
    int tried = 0;
    const QStringList changed = sentChanged(true, tried);
    EXPECT_TRUE(changed.isEmpty()) << changed.size() << " of " << tried << " sent changed:\n"
                                   << changed.join(u'\n').toStdString();
}

} // namespace
