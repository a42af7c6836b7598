#include "platform/addressbook/postal/countrynaming.h"

#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/defaults/userdefaults.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QStringList>

#include <iterator>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace postal {

namespace {

struct CountryName
{
    const char16_t *name; // simplified and case-folded
    const char *code;
};

// Every country's name in each of its own languages and scripts, in English, in ISO 3166 and as
// people write it ("USA", "Holland"), from the Unicode common locale data, generated already
// folded: the program makes its table of them without asking the Unicode library at its start.
constexpr CountryName kCountryNames[] = {
#include "platform/addressbook/postal/countrynames.inc"
};

// The generated names, then those of the country table (Google's metadata's, its post office's
// and the UPU's), and those the book writes for a country it holds only the code of, of a
// territory that has no locale of its own too ("South Georgia And South Sandwich Islands").
QHash<QString, QString> everyLanguagesNames()
{
    QHash<QString, QString> codes;
    codes.reserve(qsizetype(std::size(kCountryNames)) * 2);
    for (const CountryName &entry : kCountryNames)
        codes.insert(QString::fromUtf16(entry.name), QString::fromLatin1(entry.code));
    const auto add = [&codes](const QString &name, const QString &code) {
        const QString key = folded(name);
        if (!key.isEmpty() && !codes.contains(key))
            codes.insert(key, code);
    };
    for (const CountryFormat &country : countryFormats()) {
        const QString code = QString::fromLatin1(country.key).toLower();
        if (!isCountryCode(code))
            continue;
        add(QString::fromUtf8(country.name), code);
        add(QLocale::territoryToString(QLocale::codeToTerritory(code)), code);
        for (const QString &name : QString::fromUtf8(country.names).split(u'~'))
            add(name, code);
    }
    return codes;
}

// Every country's name in one locale's language and script ("Frankreich" for German, "法國" for
// Chinese in Taiwan), from the system's Unicode library. Where the library has no name in that
// language it answers the code itself, which is no name: a code is a country only on a line of
// its own, never in place of a state of the same letters.
void addNamesIn(const QString &locale, QHash<QString, QString> &codes)
{
    const icu::Locale in(QString(locale).replace(u'-', u'_').toLatin1().constData());
    for (const CountryFormat &country : countryFormats()) {
        const QString code = QString::fromLatin1(country.key);
        if (!isCountryCode(code))
            continue;
        icu::UnicodeString text;
        icu::Locale("", country.key).getDisplayCountry(in, text);
        const QString name =
            folded(QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length()));
        if (!name.isEmpty() && name != code.toCaseFolded() && !codes.contains(name))
            codes.insert(name, code.toLower());
    }
}

// A name's first and last characters and its length, as one key.
quint64 endsOf(QChar first, QChar last, qsizetype length)
{
    return (quint64(first.unicode()) << 48) | (quint64(last.unicode()) << 32) | quint64(length);
}

// The names made while the program runs: the table's, and every country's in each language the
// user runs the program in (its first and its others, LANGUAGE's list), each made once.
struct RunTimeNames
{
    QHash<QString, QString> codes;
    // Most texts asked for are lines that hold a postcode: where no name holds a digit, such a
    // line is answered without being looked up.
    bool digits = false;
    // The names' first and last characters and lengths: a line of ASCII that matches none is no
    // name, found without folding it.
    QSet<quint64> ends;
};

RunTimeNames namesForLanguages(const QStringList &languages)
{
    static const QHash<QString, QString> everyLanguage = everyLanguagesNames();
    RunTimeNames names{everyLanguage, false, {}};
    for (const QString &language : languages)
        addNamesIn(language, names.codes);
    for (auto name = names.codes.keyBegin(); name != names.codes.keyEnd(); ++name) {
        names.digits = names.digits || holdsDigit(*name);
        names.ends.insert(endsOf(name->front(), name->back(), name->size()));
    }
    return names;
}

// The names in the user's languages, with every other.
const RunTimeNames &currentNames()
{
    // The user's languages, which may change while the program runs: the names of each list of
    // them are made once, the first time they are asked for.
    static QHash<QStringList, RunTimeNames> byLanguages;
    static QLocale lastLocale(QLocale::C);
    static const RunTimeNames *names = nullptr;
    if (const QLocale now; !names || now != lastLocale) {
        lastLocale = now;
        const QStringList languages = now.uiLanguages();
        auto found = byLanguages.find(languages);
        if (found == byLanguages.end())
            found = byLanguages.insert(languages, namesForLanguages(languages));
        names = &*found;
    }
    return *names;
}

} // namespace

QString countryCodeForName(const QString &name)
{
    const RunTimeNames &names = currentNames();
    // Asked of the last line of every address read, which most often holds a postcode: folding
    // keeps digits. A line of ASCII without dots is its folding in small letters, and is no name
    // where no name starts and ends as it does.
    const auto startsNoName = [&names](QStringView text) {
        return !names.ends.contains(
            endsOf(text.front().toLower(), text.back().toLower(), text.size()));
    };
    if (!names.digits && holdsDigit(name))
        return QString();
    // "The Bahamas": the words after the article may be a name.
    if (isSimplifiedAscii(name) && !name.contains(u'.') && startsNoName(name) &&
        (name.size() <= 4 || !name.startsWith(QLatin1StringView("the "), Qt::CaseInsensitive) ||
         startsNoName(QStringView(name).sliced(4))))
        return QString();
    const QString key = folded(name);
    if (key.isEmpty())
        return QString();
    const QString code = names.codes.value(key);
    if (!code.isEmpty())
        return code;
    // "The Bahamas", "the Gambia": the name with its article.
    if (key.startsWith(QStringLiteral("the ")))
        return names.codes.value(key.mid(4));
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
