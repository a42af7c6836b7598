// Writes the tables of the names a text may give a country by, and of the scripts each country
// writes, for the postal reader:
//   build-refdata/tolvane-countrynames /usr/share/iso-codes/json/iso_3166-1.json
//       platform/addressbook/postal
// (countrynames.inc and countryscripts.inc there).
// From ICU's copy of the Unicode common locale data (CLDR): each country's name in every
// language and script that CLDR has a locale of that country for ("Србија" and "Srbija", "Suisse",
// "Svizra"), with the short and other forms CLDR gives beside it ("UK", "Ivory Coast", "Czech
// Republic"), and its English names; from Debian's iso-codes, the ISO 3166 names ("Korea, Republic
// of", "Viet Nam") with their official and common forms; and the forms people write that neither
// spells ("USA", "Holland"). English names written with "&" are also taken with "and", and
// "St." with "Saint" and "St". Every name is kept simplified and case-folded, as the reader folds
// the text it looks up, so that the program needs neither ICU nor folding to make its table at
// its start; sorted, so that the file changes only where names do. Two-letter and three-letter
// codes are no names here: a code is a country only on a line of its own, which the reader tells
// itself.
// The scripts are those of CLDR's locales of each country, with the script each locale's language
// is written in where the locale does not name one ("ru_KZ" Cyrillic), Latin left out: a text in
// a script of its own is read in the layouts of the countries that write it.

#include "textfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <unicode/locid.h>
#include <unicode/udata.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/ures.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Forms people write that neither CLDR nor ISO 3166 spell; they win over any other country's
// name of the same letters.
constexpr std::pair<const char *, const char *> kWrittenForms[] = {
    {"usa", "us"},
    {"us", "us"},
    {"united states of america", "us"},
    {"america", "us"},
    {"uk", "gb"},
    {"great britain", "gb"},
    {"england", "gb"},
    {"scotland", "gb"},
    {"wales", "gb"},
    {"northern ireland", "gb"},
    {"holland", "nl"},
    {"republic of ireland", "ie"},
    {"éire", "ie"},
    {"eire", "ie"},
    {"south korea", "kr"},
    {"russia", "ru"},
};

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString folded(const QString &name)
{
    return name.simplified().toCaseFolded();
}

// The same name as English writes it otherwise: "and" for "&", "Saint" and "St" for "St.".
QStringList writtenOtherwise(const QString &name)
{
    QStringList forms{name};
    if (name.contains(QStringLiteral(" & ")))
        forms.append(QString(name).replace(QStringLiteral(" & "), QStringLiteral(" and ")));
    for (const QString &form : QStringList(forms)) {
        if (form.startsWith(QStringLiteral("St. "))) {
            forms.append(QStringLiteral("Saint ") + form.mid(4));
            forms.append(QStringLiteral("St ") + form.mid(4));
        } else if (form.startsWith(QStringLiteral("St "))) {
            forms.append(QStringLiteral("Saint ") + form.mid(3));
            forms.append(QStringLiteral("St. ") + form.mid(3));
        }
    }
    for (const QString &form : QStringList(forms)) {
        if (form.contains(u'’'))
            forms.append(QString(form).replace(u'’', u'\''));
    }
    return forms;
}

// Two or three Latin letters, as a code is written.
bool isCodeLike(const QString &key)
{
    return key.size() <= 3 &&
           std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

class Names
{
public:
    explicit Names(QSet<QString> countries)
        : m_countries(std::move(countries))
    {}

    // The first country a name is given for keeps it.
    void add(const QString &name, const QString &code)
    {
        const QString lower = code.toLower();
        if (!m_countries.contains(lower))
            return;
        for (const QString &form : writtenOtherwise(name)) {
            const QString key = folded(form);
            // ICU answers a code where a locale has no name; codes are told apart by the reader.
            if (isCodeLike(key) && !m_written.contains(key))
                continue;
            if (key.isEmpty() || m_codes.contains(key))
                continue;
            m_codes.insert(key, lower);
        }
    }

    void addWritten(const QString &name, const QString &code)
    {
        m_written.insert(folded(name));
        add(name, code);
    }

    const QMap<QString, QString> &codes() const { return m_codes; }

private:
    QSet<QString> m_countries;
    QSet<QString> m_written;
    QMap<QString, QString> m_codes; // QString's order is by UTF-16 code unit
};

// The short and other forms CLDR gives a country's name beside its own in the locale.
QStringList otherForms(const char *locale, const char *country)
{
    QStringList forms;
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *bundle =
        ures_open(U_ICUDATA_NAME U_TREE_SEPARATOR_STRING "region", locale, &status);
    for (const char *key : {"Countries%short", "Countries%variant"}) {
        UErrorCode found = U_ZERO_ERROR;
        UResourceBundle *table = ures_getByKey(bundle, key, nullptr, &found);
        if (U_SUCCESS(found)) {
            int32_t length = 0;
            const UChar *text = ures_getStringByKey(table, country, &length, &found);
            if (U_SUCCESS(found))
                forms.append(QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length));
        }
        ures_close(table);
    }
    ures_close(bundle);
    return forms;
}

// The scripts other than Latin that each country writes, by CLDR's locales of it, as ISO 15924
// codes.
QMap<QString, QSet<QString>> scriptsOf(const QList<icu::Locale> &locales)
{
    QMap<QString, QSet<QString>> scripts;
    for (const icu::Locale &locale : locales) {
        icu::Locale likely(locale);
        UErrorCode status = U_ZERO_ERROR;
        likely.addLikelySubtags(status);
        const QString script = QString::fromLatin1(likely.getScript());
        if (U_SUCCESS(status) && !script.isEmpty() && script != u"Latn")
            scripts[QString::fromLatin1(locale.getCountry())].insert(script);
    }
    return scripts;
}

QString cString(const QString &text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <iso_3166-1.json> <output folder>\n", argv[0]);
        return 2;
    }
    QFile iso(QString::fromLocal8Bit(argv[1]));
    if (!iso.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const QJsonArray countries =
        QJsonDocument::fromJson(iso.readAll()).object().value(QStringLiteral("3166-1")).toArray();
    // The countries of ISO 3166 and those CLDR has locales of beside them (Kosovo's "XK").
    QSet<QString> codes;
    for (const QJsonValue &country : countries)
        codes.insert(country.toObject().value(QStringLiteral("alpha_2")).toString().toLower());
    QList<icu::Locale> ownLocales;
    for (int32_t i = 0; i < uloc_countAvailable(); ++i) {
        const icu::Locale locale(uloc_getAvailable(i));
        if (std::strlen(locale.getCountry()) == 2) {
            ownLocales.append(locale);
            codes.insert(QString::fromLatin1(locale.getCountry()).toLower());
        }
    }
    Names names(codes);

    for (const auto &[name, code] : kWrittenForms)
        names.addWritten(QString::fromUtf8(name), QString::fromLatin1(code));
    // English first, then each country's own languages, then the other forms.
    const icu::Locale english("en");
    for (const QString &code : codes) {
        icu::UnicodeString name;
        icu::Locale("", code.toUpper().toLatin1().constData()).getDisplayCountry(english, name);
        names.add(fromIcu(name), code);
    }
    for (const icu::Locale &locale : ownLocales) {
        icu::UnicodeString name;
        icu::Locale("", locale.getCountry()).getDisplayCountry(locale, name);
        names.add(fromIcu(name), QString::fromLatin1(locale.getCountry()));
    }
    for (const QJsonValue &value : countries) {
        const QJsonObject country = value.toObject();
        const QString code = country.value(QStringLiteral("alpha_2")).toString();
        for (const char *key : {"name", "official_name", "common_name"})
            names.add(country.value(QLatin1StringView(key)).toString(), code);
    }
    for (const QString &code : codes) {
        for (const QString &form : otherForms("en", code.toUpper().toLatin1().constData()))
            names.add(form, code);
    }
    for (const icu::Locale &locale : ownLocales) {
        for (const QString &form : otherForms(locale.getName(), locale.getCountry()))
            names.add(form, QString::fromLatin1(locale.getCountry()));
    }

    const QString folder = QString::fromLocal8Bit(argv[2]);
    QStringList lines{
        QStringLiteral(
            "// Generated by tools/refdata/countrynames.cpp from ICU %1's Unicode common "
            "locale data")
            .arg(QString::fromLatin1(U_ICU_VERSION)),
        QStringLiteral("// (CLDR), Debian's iso-codes (ISO 3166-1) and the forms people write. Do "
                       "not edit."),
        QStringLiteral("// Each name simplified and case-folded, in sorted order; the country's "
                       "ISO code."),
    };
    for (auto it = names.codes().cbegin(); it != names.codes().cend(); ++it)
        lines.append(QStringLiteral("    {u%1, \"%2\"},").arg(cString(it.key()), it.value()));
    QStringList scriptLines{
        QStringLiteral(
            "// Generated by tools/refdata/countrynames.cpp from ICU %1's Unicode common "
            "locale data")
            .arg(QString::fromLatin1(U_ICU_VERSION)),
        QStringLiteral("// (CLDR). Do not edit. A country's ISO code; the scripts other than Latin "
                       "it writes, ISO 15924."),
    };
    const QMap<QString, QSet<QString>> scripts = scriptsOf(ownLocales);
    for (auto it = scripts.cbegin(); it != scripts.cend(); ++it) {
        QStringList codes = it.value().values();
        codes.sort();
        scriptLines.append(QStringLiteral("    {\"%1\", \"%2\"},").arg(it.key(), codes.join(u' ')));
    }
    if (!writeLines(folder + QStringLiteral("/countrynames.inc"), lines) ||
        !writeLines(folder + QStringLiteral("/countryscripts.inc"), scriptLines))
        return 1;
    std::printf("%lld names\n", static_cast<long long>(names.codes().size()));
    return 0;
}
