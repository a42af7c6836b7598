#include "app/delegate/appdelegate.h"

#include "app/appkeys.h"
#include "app/apptexts.h"
#include "app/prefs/sortdescriptors.h"
#include "foundation/log.h"
#include "foundation/parsers/addressparser.h"
#include "foundation/parsers/parserkeys.h"
#include "google/engine/googlekeys.h"
#include "model/refdata/country.h"
#include "model/refdata/region.h"
#include "model/tolvaneowner.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/defaults/userdefaults.h"
#include "platform/store/managedobjectcontext.h"

#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <array>

namespace {

const QString kClass = QStringLiteral("AppDelegate");

struct Continent
{
    const QString &preference;
    QString name;
};

// The continents of the pickers, in the order the region list is built.
const std::array<Continent, 5> &continents()
{
    static const std::array<Continent, 5> list = {{
        {appkeys::useAmericas, QStringLiteral("Americas")},
        {appkeys::useAfrica, QStringLiteral("Africa")},
        {appkeys::useEurope, QStringLiteral("Europe")},
        {appkeys::useAsia, QStringLiteral("Asia")},
        {appkeys::useOceania, QStringLiteral("Oceania")},
    }};
    return list;
}

// The country the locale names, else the country of the system's time zone (from the time zone
// database's zone table): a locale without a country ("C.UTF-8" of containers and minimal
// installs) still gives a home country where the machine's clock says where it is.
QString localeCountryCode()
{
    const QLocale::Territory territory = QLocale().territory();
    if (territory != QLocale::AnyTerritory && territory != QLocale::World)
        return QLocale::territoryToCode(territory);
    const QLocale::Territory zone = QTimeZone::systemTimeZone().territory();
    return zone == QLocale::AnyTerritory ? QString() : QLocale::territoryToCode(zone);
}

} // namespace

QString AppDelegate::defaultCountry() const
{
    const QVariant stored = UserDefaults::standard().objectForKey(zeltor::kDefaultCountryKey);
    if (stored.isValid())
        return stored.toString();
    if (!m_context)
        return QString();
    const Country *const country = Country::lookupByISO(localeCountryCode(), *m_context);
    return country ? country->name() : QString();
}

Country *AppDelegate::countryNamed(const QString &name) const
{
    return m_context ? Country::lookup(name, *m_context) : nullptr;
}

void AppDelegate::loadRegionData()
{
    m_useRegionsArray.clear();
    if (!m_context)
        return;
    UserDefaults &defaults = UserDefaults::standard();
    for (const Continent &continent : continents()) {
        if (!defaults.boolForKey(continent.preference))
            continue;
        const auto regions = Region::regionsForGeoRegion(continent.name, *m_context);
        for (const Region *region : regions.value_or(QList<Region *>()))
            m_useRegionsArray.append({region->name(), false});
    }
    sortdescriptors::sortRows(
        m_useRegionsArray, nameSort(), [](const RegionChoice &row, const QString &key) {
            return key == QStringLiteral("name") ? QVariant(row.name) : QVariant(row.on);
        });
    loadTolvaneRegions();
    loadCountryData();
}

void AppDelegate::loadTolvaneRegions()
{
    if (!m_owner)
        return;
    QSet<QString> preferred;
    for (ManagedObject *object : m_owner->menuPrefs())
        preferred.insert(static_cast<Region *>(object)->name());
    for (RegionChoice &choice : m_useRegionsArray)
        if (preferred.contains(choice.name))
            choice.on = true;
}

void AppDelegate::setRegionOn(int row, bool on)
{
    if (row >= 0 && row < m_useRegionsArray.size())
        m_useRegionsArray[row].on = on;
}

void AppDelegate::loadCountryData()
{
    m_useCountriesArray.clear();
    m_countryNamesArray.clear();
    if (m_context) {
        QSet<Country *> seen;
        for (const RegionChoice &choice : std::as_const(m_useRegionsArray)) {
            if (!choice.on)
                continue;
            Region *const region = Region::lookup(choice.name, *m_context);
            if (!region)
                continue;
            for (ManagedObject *object :
                 region->allCountries().value_or(QList<ManagedObject *>())) {
                auto *const country = static_cast<Country *>(object);
                if (!seen.contains(country)) {
                    seen.insert(country);
                    m_useCountriesArray.append(country);
                }
            }
        }
    }
    sortdescriptors::sortRows(
        m_useCountriesArray, nameSort(),
        [](const Country *country, const QString &key) { return country->value(key); });
    for (const Country *country : std::as_const(m_useCountriesArray))
        m_countryNamesArray << country->name();
    std::stable_sort(
        m_countryNamesArray.begin(), m_countryNamesArray.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    UserDefaults &defaults = UserDefaults::standard();
    const QString stored = defaults.stringForKey(zeltor::kDefaultCountryKey);
    if (m_useCountriesArray.isEmpty() || !m_countryNamesArray.contains(stored)) {
        defaults.setBool(false, googlekeys::doDefaultCountry);
        defaults.setString(QString(""), zeltor::kDefaultCountryKey);
    }
    selectCountryAndRegionRows();
}

void AppDelegate::selectCountryAndRegionRows()
{
    const QString country = UserDefaults::standard().stringForKey(zeltor::kDefaultCountryKey);
    m_countrySelection = -1;
    m_regionSelection = -1;
    if (country.isEmpty())
        return;
    m_countrySelection = int(m_countryNamesArray.lastIndexOf(country));
    Country *const found = countryNamed(country);
    Region *const region = found ? found->region() : nullptr;
    if (!region) {
        // A home country the store does not know selects no region, and the start goes on.
        tlog::write(apptexts::noSuchCountry.arg(country));
        return;
    }
    for (int row = 0; row < m_useRegionsArray.size(); ++row)
        if (m_useRegionsArray.at(row).name == region->name())
            m_regionSelection = row;
}

void AppDelegate::toggleDefaultCountry()
{
    UserDefaults &defaults = UserDefaults::standard();
    if (!defaults.boolForKey(googlekeys::doDefaultCountry))
        defaults.setString(QString(""), zeltor::kDefaultCountryKey);
    selectCountryAndRegionRows();
}

QStringList AppDelegate::countryMenuItems() const
{
    QStringList names;
    for (const Country *country : m_useCountriesArray)
        names << country->name();
    return names;
}

void AppDelegate::recordTolvaneRegions()
{
    if (!m_owner || !m_context)
        return;
    for (ManagedObject *object : m_owner->menuPrefs())
        m_owner->removeMenuPrefsObject(static_cast<Region *>(object));
    for (const RegionChoice &choice : std::as_const(m_useRegionsArray)) {
        if (!choice.on)
            continue;
        if (Region *const region = Region::lookup(choice.name, *m_context))
            m_owner->addMenuPrefsObject(region);
    }
}

void AppDelegate::initializeTolvaneRegion()
{
    if (!m_context)
        return;
    Country *const country = Country::lookupByISO(localeCountryCode(), *m_context);
    const Region *const region = country ? country->region() : nullptr;
    if (!region)
        return;
    for (RegionChoice &choice : m_useRegionsArray)
        if (choice.name == region->name())
            choice.on = true;
}

void AppDelegate::initializeTolvaneGeoRegion()
{
    if (!m_context || !m_owner)
        return;
    const QString code = localeCountryCode();
    Country *const country = Country::lookupByISO(code, *m_context);
    Region *const region = country ? country->region() : nullptr;
    if (!region) {
        // A locale without a territory ("C") or a code the reference data lacks: nothing is
        // chosen, and the start goes on.
        tlog::write(apptexts::noLocaleCountry.arg(code));
        return;
    }
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(country->name(), zeltor::kDefaultCountryKey);
    defaults.setString(region->name(), appkeys::defaultRegion);
    m_owner->addMenuPrefsObject(region);
    m_useCountriesArray.clear();
    for (ManagedObject *object : region->allCountries().value_or(QList<ManagedObject *>()))
        m_useCountriesArray.append(static_cast<Country *>(object));
    const QString geoRegion = region->geoRegion();
    defaults.setString(geoRegion, appkeys::defaultGeoRegion);
    for (const Continent &continent : continents())
        if (continent.name == geoRegion)
            defaults.setBool(true, continent.preference);
}

void AppDelegate::resetTwoLabels()
{
    UserDefaults &defaults = UserDefaults::standard();
    m_twoLabels = m_threeLabels;
    m_twoLabels.removeAll(defaults.stringForKey(zeltor::kLabel1Key));
    if (!m_twoLabels.isEmpty())
        defaults.setString(m_twoLabels.at(0), zeltor::kLabel2Key);
    if (m_twoLabels.size() > 1)
        defaults.setString(m_twoLabels.at(1), zeltor::kLabel3Key);
}

void AppDelegate::resetLastLabel()
{
    UserDefaults &defaults = UserDefaults::standard();
    QStringList remaining = m_twoLabels;
    remaining.removeAll(defaults.stringForKey(zeltor::kLabel2Key));
    if (!remaining.isEmpty())
        defaults.setString(remaining.at(0), zeltor::kLabel3Key);
}

// The address read as the download and the address parser read it, under the keys the sheets
// use: the street (its lines parted by carriage returns, as the book keeps them), the user's
// three labels, each for the field it names, and the country.
QVariantMap AppDelegate::unpackAddress(const QString &text) const
{
    QVariantMap result;
    if (text.trimmed().isEmpty()) {
        tlog::message(kClass, QStringLiteral("unpackAddress:"), apptexts::noRowsInGoogleAddress);
        return result;
    }
    const zeltor::GoogleAddress address = zeltor::unpackAddress(text);
    QString street = address.street1;
    if (!address.street2.isEmpty())
        street += u'\r' + QString(address.street2).replace(u'\n', u'\r');
    const std::pair<const QString &, const QString &> fields[] = {
        {kABAddressCityKey, address.city},
        {kABAddressStateKey, address.state},
        {kABAddressZIPKey, address.postal}};
    UserDefaults &defaults = UserDefaults::standard();
    for (const QString &labelKey : {zeltor::kLabel1Key, zeltor::kLabel2Key, zeltor::kLabel3Key}) {
        const QString label = defaults.stringForKey(labelKey);
        for (const auto &[key, value] : fields) {
            if (label == localizedPropertyOrLabel(key) && !value.isEmpty())
                result.insert(label, value);
        }
    }
    if (!street.isEmpty())
        result.insert(kABAddressStreetKey, street);
    if (!address.country.isEmpty())
        result.insert(kABAddressCountryKey, address.country);
    return result;
}
