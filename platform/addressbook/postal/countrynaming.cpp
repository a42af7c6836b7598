#include "platform/addressbook/postal/countrynaming.h"

#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/defaults/userdefaults.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <unicode/locid.h>
#include <unicode/unistr.h>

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
    {"russia", "ru"},
};

QHash<QString, QString> buildNames()
{
    QHash<QString, QString> codes;
    const auto add = [&codes](const QString &name, const QString &code) {
        const QString key = folded(name);
        // Qt has locales whose own name of their country is empty.
        if (!key.isEmpty() && !code.isEmpty())
            codes.insert(key, code);
    };
    for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString code = QLocale::territoryToCode(locale.territory()).toLower();
        add(QLocale::territoryToString(locale.territory()), code);
        add(locale.nativeTerritoryName(), code);
    }
    for (const CountryFormat &country : countryFormats()) {
        const QString code = QString::fromLatin1(country.key).toLower();
        if (!isCountryCode(code))
            continue;
        add(QString::fromUtf8(country.name), code);
        // The name the book writes for a country it holds only the code of, of a territory that
        // has no locale of its own too ("South Georgia And South Sandwich Islands").
        add(QLocale::territoryToString(QLocale::codeToTerritory(code)), code);
        for (const QString &name : QString::fromUtf8(country.names).split(u'~'))
            add(name, code);
    }
    for (const auto &[name, code] : kWrittenForms)
        add(QString::fromUtf8(name), QString::fromLatin1(code));
    return codes;
}

// Every country's name in one language ("Frankreich" for German), from the locale data of the
// system's Unicode library, beside the names of every language (buildNames), which win. Where the
// library has no name in that language it answers the code itself, which is no name: a code is a
// country only on a line of its own, never in place of a state of the same letters.
struct LanguageNames
{
    QHash<QString, QString> codes;
    // Most texts asked for are lines that hold a postcode: where no name holds a digit, such a
    // line is answered without being looked up.
    bool digits = false;
    // The names' first characters and lengths: a line of ASCII that matches none is no name,
    // found without folding it.
    QSet<quint64> firstsAndLengths;
};

LanguageNames namesInLanguage(const QString &language)
{
    static const QHash<QString, QString> everyLanguage = buildNames();
    LanguageNames names{everyLanguage, false, {}};
    const icu::Locale in(language.toLatin1().constData());
    for (const CountryFormat &country : countryFormats()) {
        const QString code = QString::fromLatin1(country.key);
        if (!isCountryCode(code))
            continue;
        icu::UnicodeString text;
        icu::Locale("", country.key).getDisplayCountry(in, text);
        const QString name =
            folded(QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length()));
        if (!name.isEmpty() && name != code.toCaseFolded() && !names.codes.contains(name))
            names.codes.insert(name, code.toLower());
    }
    for (auto name = names.codes.keyBegin(); name != names.codes.keyEnd(); ++name) {
        names.digits = names.digits || holdsDigit(*name);
        names.firstsAndLengths.insert(firstAndLength(name->front(), name->size()));
    }
    return names;
}

// The names in the user's language, with those of every language.
const LanguageNames &currentNames()
{
    // The user's language, which may change while the program runs: each language's names are
    // made once, the first time they are asked for.
    static QHash<QString, LanguageNames> byLanguage;
    static QLocale lastLocale(QLocale::C);
    static const LanguageNames *names = nullptr;
    if (const QLocale now; !names || now != lastLocale) {
        lastLocale = now;
        const QString language = now.name().section(u'_', 0, 0);
        auto found = byLanguage.find(language);
        if (found == byLanguage.end())
            found = byLanguage.insert(language, namesInLanguage(language));
        names = &*found;
    }
    return *names;
}

} // namespace

QString countryCodeForName(const QString &name)
{
    const LanguageNames &names = currentNames();
    // Asked of the last line of every address read, which most often holds a postcode: folding
    // keeps digits. A line of ASCII without dots is its folding in small letters, and is no name
    // where no name starts and ends as it does.
    if ((!names.digits && holdsDigit(name)) ||
        (isSimplifiedAscii(name) && !name.contains(u'.') &&
         !names.firstsAndLengths.contains(firstAndLength(name.front().toLower(), name.size()))))
        return QString();
    const QString key = folded(name);
    if (key.isEmpty())
        return QString();
    const QString code = names.codes.value(key);
    if (!code.isEmpty())
        return code;
    // An abbreviation written with dots ("U.K.", "U.S.A.") is the one written without.
    QString undotted = key;
    undotted.remove(u'.');
    if (undotted != key)
        return names.codes.value(undotted);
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
