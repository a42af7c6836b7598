#include "platform/addressbook/postal/countrynaming.h"

#include "platform/addressbook/postal/countrytable.h"
#include "platform/defaults/userdefaults.h"

#include <QHash>
#include <QLocale>

namespace postal {

namespace {

// Forms people write that neither the metadata nor the locale data spell.
constexpr std::pair<const char *, const char *> kWrittenForms[] = {
    {"usa", "us"},
    {"us", "us"},
    {"united states of america", "us"},
    {"the united states", "us"},
    {"america", "us"},
    {"uk", "gb"},
    {"great britain", "gb"},
    {"england", "gb"},
    {"scotland", "gb"},
    {"wales", "gb"},
    {"northern ireland", "gb"},
    {"the netherlands", "nl"},
    {"holland", "nl"},
    {"republic of ireland", "ie"},
    {"éire", "ie"},
    {"eire", "ie"},
    {"the czech republic", "cz"},
    {"czech republic", "cz"},
    {"south korea", "kr"},
    {"republic of korea", "kr"},
    {"russia", "ru"},
};

QString folded(const QString &name)
{
    return name.simplified().toCaseFolded();
}

QHash<QString, QString> buildNames()
{
    QHash<QString, QString> codes;
    const auto add = [&codes](const QString &name, const QString &code) {
        const QString key = folded(name);
        // Qt has locales whose own name of their country is empty.
        if (!key.isEmpty() && !code.isEmpty())
            codes.insert(key, code);
    };
    const QLocale user;
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString code = QLocale::territoryToCode(locale.territory()).toLower();
        add(QLocale::territoryToString(locale.territory()), code);
        add(locale.nativeTerritoryName(), code);
    }
    // The user's own language where it is spoken in the country ("Schweiz" for a German user).
    for (const QLocale &locale :
         QLocale::matchingLocales(user.language(), QLocale::AnyScript, QLocale::AnyTerritory))
        add(locale.nativeTerritoryName(), QLocale::territoryToCode(locale.territory()).toLower());
    for (const CountryFormat &country : countryFormats()) {
        if (isCountryCode(QString::fromLatin1(country.key)))
            add(QString::fromUtf8(country.name), QString::fromLatin1(country.key).toLower());
    }
    for (const auto &[name, code] : kWrittenForms)
        add(QString::fromUtf8(name), QString::fromLatin1(code));
    return codes;
}

} // namespace

QString countryCodeForName(const QString &name)
{
    static const QHash<QString, QString> codes = buildNames();
    const QString key = folded(name);
    if (key.isEmpty())
        return QString();
    const auto found = codes.constFind(key);
    if (found != codes.cend())
        return *found;
    // An abbreviation written with dots ("U.K.", "U.S.A.") is the one written without.
    QString undotted = key;
    undotted.remove(u'.');
    if (undotted != key)
        return codes.value(undotted);
    return QString();
}

QString countryCodeForNameOrCode(const QString &text)
{
    const QString byName = countryCodeForName(text);
    if (!byName.isEmpty())
        return byName;
    const QString trimmed = text.trimmed();
    return isCountryCode(trimmed) ? trimmed.toLower() : QString();
}

QString defaultCountryCode()
{
    const QString preferred =
        countryCodeForNameOrCode(UserDefaults::standard().stringForKey(kDefaultCountryKey));
    if (!preferred.isEmpty())
        return preferred;
    const QLocale::Territory territory = QLocale().territory();
    return territory == QLocale::AnyTerritory ? QString()
                                              : QLocale::territoryToCode(territory).toLower();
}

} // namespace postal
