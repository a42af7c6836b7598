#include "platform/addressbook/postal/countryscripts.h"

#include "platform/addressbook/postal/countrytable.h"

#include <QList>
#include <QStringList>

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace postal {

namespace {

struct CountryScripts
{
    const char *key;
    const char *scripts; // ISO 15924, " " separated
};

constexpr CountryScripts kCountryScripts[] = {
#include "platform/addressbook/postal/countryscripts.inc"
};

// The scripts a text of a locale's script is written in: Japanese in Chinese characters and both
// kana, Korean in Hangul and Chinese characters, simplified and traditional Chinese in Chinese
// characters.
QList<UScriptCode> scriptsWrittenFor(UScriptCode script)
{
    switch (script) {
    case USCRIPT_JAPANESE:
        return {USCRIPT_HAN, USCRIPT_HIRAGANA, USCRIPT_KATAKANA};
    case USCRIPT_KOREAN:
        return {USCRIPT_HANGUL, USCRIPT_HAN};
    case USCRIPT_SIMPLIFIED_HAN:
    case USCRIPT_TRADITIONAL_HAN:
        return {USCRIPT_HAN};
    default:
        return script >= 0 && script < 256 ? QList<UScriptCode>{script} : QList<UScriptCode>();
    }
}

// The scripts each country of the table writes beside Latin, by its place in the table.
const QList<std::bitset<256>> &scriptsByCountry()
{
    static const QList<std::bitset<256>> scripts = [] {
        QList<std::bitset<256>> made(countryFormats().size());
        for (const CountryScripts &each : kCountryScripts) {
            const CountryFormat &country = countryFormat(QString::fromLatin1(each.key));
            if (QLatin1StringView(country.key) != QLatin1StringView(each.key))
                continue;
            for (const QString &code : QString::fromLatin1(each.scripts).split(u' ')) {
                const auto script =
                    UScriptCode(u_getPropertyValueEnum(UCHAR_SCRIPT, code.toLatin1().constData()));
                for (const UScriptCode written : scriptsWrittenFor(script))
                    made[placeOf(country)].set(size_t(written));
            }
        }
        return made;
    }();
    return scripts;
}

// Latin and the characters of every script tell no country.
bool tellsNoCountry(UScriptCode script)
{
    return script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN ||
           script == USCRIPT_LATIN;
}

} // namespace

void OwnScripts::add(QStringView text)
{
    // A line is written in one script beside Latin: its first letter of another tells it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80 || c.script() == QChar::Script_Latin ||
            c.script() == QChar::Script_Common || c.script() == QChar::Script_Inherited)
            continue;
        const char32_t point = c.isHighSurrogate() && i + 1 < text.size()
                                   ? QChar::surrogateToUcs4(c, text.at(i + 1))
                                   : c.unicode();
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(point), &status);
        if (U_SUCCESS(status) && !tellsNoCountry(script) && script >= 0 && script < 256) {
            m_scripts.set(size_t(script));
            return;
        }
    }
}

bool OwnScripts::writtenBy(const CountryFormat &country) const
{
    return m_scripts.none() || (m_scripts & scriptsByCountry()[placeOf(country)]).any();
}

} // namespace postal
