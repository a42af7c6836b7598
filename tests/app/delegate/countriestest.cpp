#include "app/appkeys.h"
#include "foundation/parsers/parserkeys.h"
#include "google/engine/googlekeys.h"
#include "model/refdata/region.h"
#include "model/tolvaneowner.h"
#include "platform/addressbook/abconstants.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/homecountry.h"
#include "tests/support/postaladdresscases.h"

#include <QLocale>

namespace {

class CountriesTest : public MainProgramTest
{
protected:
    QStringList preferredRegions() const
    {
        QStringList names;
        for (ManagedObject *object : delegate->owner()->menuPrefs())
            names << static_cast<Region *>(object)->name();
        return names;
    }
    static UserDefaults &defaults() { return UserDefaults::standard(); }

    // The system's time zone, as the TZ variable names it, for the test alone.
    void setTimeZone(const QByteArray &zone)
    {
        m_timeZone = qgetenv("TZ");
        m_hadTimeZone = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", zone);
    }

    void TearDown() override
    {
        if (m_hadTimeZone)
            qputenv("TZ", m_timeZone);
        else
            qunsetenv("TZ");
        MainProgramTest::TearDown();
    }

private:
    QByteArray m_timeZone;
    bool m_hadTimeZone = false;
};

TEST_F(CountriesTest, ALocaleWithoutACountryChoosesNoneAndSaysSo)
{
    QLocale::setDefault(QLocale::c());
    setTimeZone("UTC");
    ASSERT_TRUE(startProgram());
    EXPECT_TRUE(preferredRegions().isEmpty());
    EXPECT_FALSE(defaults().objectForKey(appkeys::defaultRegion).isValid());
    const QStringList log = lines();
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [](const QString &line) {
        return line.startsWith("No country of the store for the locale's country code");
    }));
}

TEST_F(CountriesTest, ALocaleWithoutACountryTakesTheCountryOfTheTimeZone)
{
    QLocale::setDefault(QLocale::c());
    setTimeZone("Europe/Berlin");
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(defaults().stringForKey(zeltor::kDefaultCountryKey), "Germany");
    EXPECT_EQ(defaults().stringForKey(appkeys::defaultGeoRegion), "Europe");
    EXPECT_EQ(delegate->defaultCountry(), "Germany");
}

TEST_F(CountriesTest, ALocalesCountryWinsOverTheTimeZones)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::Canada));
    setTimeZone("Europe/Berlin");
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(defaults().stringForKey(zeltor::kDefaultCountryKey), "Canada");
}

TEST_F(CountriesTest, AGermanLocaleChoosesGermanyItsRegionAndEurope)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(startProgram());
    EXPECT_EQ(defaults().stringForKey(zeltor::kDefaultCountryKey), "Germany");
    const QString region = defaults().stringForKey(appkeys::defaultRegion);
    EXPECT_FALSE(region.isEmpty());
    EXPECT_EQ(preferredRegions(), QStringList{region});
    EXPECT_TRUE(defaults().boolForKey(appkeys::useEurope));
    EXPECT_EQ(defaults().stringForKey(appkeys::defaultGeoRegion), "Europe");
    EXPECT_EQ(delegate->defaultCountry(), "Germany");
}

TEST_F(CountriesTest, TheListsFollowTheContinentsAndClearAHomeCountryNotOffered)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(startProgram());
    delegate->loadRegionData();
    ASSERT_FALSE(delegate->useRegionsArray().isEmpty());
    EXPECT_TRUE(delegate->countryNamesArray().contains("Germany"));
    EXPECT_FALSE(delegate->countryNamesArray().contains("Japan"));
    ASSERT_GE(delegate->countrySelection(), 0);
    EXPECT_EQ(delegate->countryNamesArray().at(delegate->countrySelection()), "Germany");
    EXPECT_GE(delegate->regionSelection(), 0);

    defaults().setString("Japan", zeltor::kDefaultCountryKey);
    defaults().setBool(true, googlekeys::doDefaultCountry);
    delegate->loadCountryData();
    EXPECT_EQ(defaults().stringForKey(zeltor::kDefaultCountryKey), "");
    EXPECT_FALSE(defaults().boolForKey(googlekeys::doDefaultCountry));
    EXPECT_EQ(delegate->countrySelection(), -1);

    defaults().setBool(false, appkeys::useEurope);
    delegate->loadRegionData();
    EXPECT_TRUE(delegate->useRegionsArray().isEmpty());
    EXPECT_TRUE(delegate->countryNamesArray().isEmpty());
}

TEST_F(CountriesTest, SwitchingTheHomeCountryOffClearsItAndTheSelection)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(startProgram());
    delegate->loadRegionData();
    ASSERT_GE(delegate->countrySelection(), 0);
    defaults().setBool(false, googlekeys::doDefaultCountry);
    delegate->toggleDefaultCountry();
    EXPECT_EQ(defaults().stringForKey(zeltor::kDefaultCountryKey), "");
    EXPECT_EQ(delegate->countrySelection(), -1);
    EXPECT_EQ(delegate->regionSelection(), -1);
}

TEST_F(CountriesTest, TheRegionsChosenAreStoredWithTheOwner)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(startProgram());
    defaults().setBool(true, appkeys::useAsia);
    delegate->loadRegionData();
    for (int row = 0; row < delegate->useRegionsArray().size(); ++row)
        delegate->setRegionOn(row, true);
    delegate->recordTolvaneRegions();
    EXPECT_EQ(preferredRegions().size(), delegate->useRegionsArray().size());
    delegate->loadRegionData();
    for (const AppDelegate::RegionChoice &choice : delegate->useRegionsArray())
        EXPECT_TRUE(choice.on) << choice.name.toStdString();
}

TEST_F(CountriesTest, TheLabelsAfterTheFirstFollowTheUsersChoice)
{
    ASSERT_TRUE(startProgram());
    const QStringList three = delegate->threeLabels();
    ASSERT_EQ(three.size(), 3);
    defaults().setString(three.at(1), zeltor::kLabel1Key);
    delegate->resetTwoLabels();
    EXPECT_EQ(defaults().stringForKey(zeltor::kLabel2Key), three.at(0));
    EXPECT_EQ(defaults().stringForKey(zeltor::kLabel3Key), three.at(2));
    defaults().setString(three.at(2), zeltor::kLabel2Key);
    delegate->resetLastLabel();
    EXPECT_EQ(defaults().stringForKey(zeltor::kLabel3Key), three.at(0));
}

TEST_F(CountriesTest, TheHomeCountryFallsBackToTheLocalesAndToNone)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(startProgram());
    defaults().removeObjectForKey(zeltor::kDefaultCountryKey);
    EXPECT_EQ(delegate->defaultCountry(), defaults().stringForKey(zeltor::kDefaultCountryKey));
    defaults().setString("", zeltor::kDefaultCountryKey);
    EXPECT_EQ(delegate->defaultCountry(), "");
}

TEST_F(CountriesTest, AnAddressTextSplitsUnderTheKeysOfTheLabels)
{
    ASSERT_TRUE(startProgram());
    UserDefaults &d = defaults();
    d.setString("United States", zeltor::kDefaultCountryKey);
    d.setString("ZIP", zeltor::kLabel1Key);
    d.setString("City", zeltor::kLabel2Key);
    d.setString("State", zeltor::kLabel3Key);
    const QString street = kABAddressStreetKey;
    const QString country = kABAddressCountryKey;
    struct Case
    {
        QString text;
        QVariantMap expected;
    };
    const Case cases[] = {
        {"12 Elm Street", {{street, "12 Elm Street"}, {country, "United States"}}},
        {"12 Elm Street\n\n\nSpringfield, IL 62704",
         {{street, "12 Elm Street"},
          {"City", "Springfield"},
          {"State", "IL"},
          {"ZIP", "62704"},
          {country, "United States"}}},
        {"12 Elm Street\rApt 4\rSpringfield, IL 62704",
         {{street, "12 Elm Street\rApt 4"},
          {"City", "Springfield"},
          {"State", "IL"},
          {"ZIP", "62704"},
          {country, "United States"}}},
        // Counting lines lost these: a city and state whose postcode is missing, and the street
        // lines beyond the second.
        {"12 Elm Street\nSpringfield, IL\nUSA",
         {{street, "12 Elm Street"}, {"City", "Springfield"}, {"State", "IL"}, {country, "USA"}}},
        {"Acme Corp\n12 Main St\nSuite 5\nSpringfield, IL 62704\nUSA",
         {{street, "Acme Corp\r12 Main St\rSuite 5"},
          {"City", "Springfield"},
          {"State", "IL"},
          {"ZIP", "62704"},
          {country, "USA"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(delegate->unpackAddress(c.text), c.expected) << c.text.toStdString();
}

TEST_F(CountriesTest, AnAddressTextWithoutLinesSplitsIntoNothingAndSaysSo)
{
    ASSERT_TRUE(startProgram());
    setLevel(1);
    for (const char *text : {"", "\n \n", "\r\r"})
        EXPECT_TRUE(delegate->unpackAddress(text).isEmpty()) << text;
    const QStringList log = lines();
    EXPECT_EQ(std::count(log.cbegin(), log.cend(),
                         "[AppDelegate unpackAddress:] - No Rows in googleAddress"),
              3);
}

// Each address of many countries splits as its post office writes it, under three home
// countries, as the download reads it.
TEST_F(CountriesTest, AnAddressTextSplitsInTheLayoutOfItsCountry)
{
    ASSERT_TRUE(startProgram());
    UserDefaults &d = defaults();
    d.setString("City", zeltor::kLabel1Key);
    d.setString("State", zeltor::kLabel2Key);
    d.setString("ZIP", zeltor::kLabel3Key);
    for (const HomeCountry &home : kHomeCountries) {
        setHomeCountry(home);
        for (const PostalAddressCase &c : kPostalAddressCases) {
            QVariantMap result = delegate->unpackAddress(QString::fromUtf8(c.text));
            // An address that names no country may fit the home country's layout as well
            // ("75001 Paris" under a German home) and take its country.
            const bool atHome = qstrcmp(c.code, home.code) == 0;
            if (!*c.country && !atHome &&
                result.value(kABAddressCountryKey) == QString::fromUtf8(home.name))
                result.remove(kABAddressCountryKey);
            QVariantMap expected;
            const std::pair<QString, QString> parts[] = {
                {kABAddressStreetKey, QString::fromUtf8(c.street).replace(u'\n', u'\r')},
                {"City", QString::fromUtf8(c.city)},
                {"State", QString::fromUtf8(c.state)},
                {"ZIP", QString::fromUtf8(c.zip)},
                {kABAddressCountryKey, *c.country
                                           ? QString::fromUtf8(c.country)
                                           : (atHome ? QString::fromUtf8(home.name) : QString())}};
            for (const auto &[key, value] : parts) {
                if (!value.isEmpty())
                    expected.insert(key, value);
            }
            EXPECT_EQ(result, expected) << c.what << " in " << home.code;
        }
    }
}

} // namespace
