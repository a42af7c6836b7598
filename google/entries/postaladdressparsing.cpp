#include "google/entries/postaladdressparsing.h"

#include "foundation/parsers/countrynames.h"
#include "foundation/parsers/parserkeys.h"
#include "foundation/text/textpieces.h"
#include "foundation/text/zeltorstring.h"
#include "google/download/countryaddressreading.h"
#include "google/engine/googlekeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressformatter.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/defaults/userdefaults.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace tolvane {

namespace {

constexpr int kRawLineCount = 5;

// A country code becomes the country's name; without a country the preferred one, when the user
// asks for it.
QString countryOf(const QString &country)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (!country.isEmpty()) {
        const QString name = zeltor::countryNameForCode(country);
        return name.isEmpty() ? country : name;
    }
    if (!defaults.boolForKey(googlekeys::doDefaultCountry))
        return country;
    const QString preferred = defaults.stringForKey(zeltor::kDefaultCountryKey);
    return preferred.isEmpty() ? zeltor::localeCountryName() : preferred;
}

bool isLabelled(const QString &rel, const QString &label, const QString &word,
                const QString &localized)
{
    return rel.contains(word) || label.toLower() == localized.toLower();
}

} // namespace

std::optional<zeltor::GoogleAddress> tolvaneAddress(const GDataPostalAddress &postalAddress)
{
    GDataPostalAddress cleaned = postalAddress;
    cleaned.stringValue = zeltor::clean(postalAddress.stringValue);
    GoogleAddressReading reading = readGoogleAddress(cleaned);
    if (reading.address == zeltor::GoogleAddress{})
        return std::nullopt;
    // A country the text does not name is shown only where the address is written as at home.
    if (reading.countryNamed || reading.inHomeLayout)
        reading.address.country = countryOf(reading.address.country);
    return reading.address;
}

QMap<QString, QString> tolvaneRawAddress(const GDataPostalAddress &address)
{
    const QStringList lines = address.stringValue.split(u'\n');
    QMap<QString, QString> raw;
    for (int i = 0; i < kRawLineCount; ++i)
        raw.insert(QStringLiteral("gLine%1").arg(i + 1), lines.value(i, QStringLiteral("")));
    return raw;
}

QString tolvaneLabel(const GDataPostalAddress &address)
{
    const QString rel = address.rel.value_or(QString());
    const QString label = address.label.value_or(QString());
    const QString home = localizedPropertyOrLabel(kABHomeLabel);
    if (isLabelled(rel, label, QStringLiteral("home"), home))
        return home;
    const QString work = localizedPropertyOrLabel(kABWorkLabel);
    if (isLabelled(rel, label, QStringLiteral("work"), work))
        return work;
    if (!label.isEmpty())
        return label;
    if (rel.contains(QStringLiteral("other")))
        return localizedPropertyOrLabel(kABOtherLabel);
    return QStringLiteral("address");
}

} // namespace tolvane
