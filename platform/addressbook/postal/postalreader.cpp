#include "platform/addressbook/postal/postalreader.h"

#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countryscripts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postcodeexpression.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>
#include <tuple>

namespace postal {

namespace {

// A line of the text, or a part of a one-line text between commas.
struct Segment
{
    QString text;
    bool afterComma = false; // joined to the one before by ", " rather than a line end
    bool town = false;       // a town written on the line of a postcode that has a line of its own
};
using Segments = QList<Segment>;

// The states whose codes are also country codes or names: a line holding one alone is no
// country.
constexpr const char *kStateCountries[] = {"US", "CA", "AU"};

Segments segmentsOf(const QString &text)
{
    QString unified = text;
    if (text.contains(u'\r')) {
        unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        unified.replace(u'\r', u'\n');
    }
    Segments segments;
    segments.reserve(unified.count(u'\n') + 1);
    // Each row is copied once, and simplified in that copy where it is not already.
    for (const QStringView row : QStringView(unified).tokenize(u'\n')) {
        QString simplified = row.toString();
        if (!isSimplified(simplified))
            simplified = std::move(simplified).simplified();
        if (!simplified.isEmpty())
            segments.append({std::move(simplified)});
    }
    // "1 Main St, Springfield, IL 62704": the parts of a one-line text stand between commas.
    if (segments.size() == 1 && segments[0].text.contains(u',')) {
        const QString line = segments[0].text;
        segments.clear();
        for (const QStringView part : QStringView(line).tokenize(u',')) {
            const QStringView trimmed = part.trimmed();
            if (!trimmed.isEmpty())
                segments.append({trimmed.toString(), true});
        }
    }
    return segments;
}

// The segments from first to last as street lines, each joined as it was written.
QString joined(const Segments &segments, qsizetype first = 0, qsizetype last = -1)
{
    QString text;
    for (qsizetype i = first; i <= (last < 0 ? segments.size() - 1 : last); ++i) {
        if (!text.isEmpty())
            text += segments[i].afterComma ? u", " : u"\n";
        text += segments[i].text;
    }
    return text;
}

bool hasIdeographs(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x2e80)
            return true;
    }
    return false;
}

// The ideographic script a text is written in, where it is: Korea's, or the Chinese characters
// (with Japan's kana).
enum class Ideographic { None, Hangul, Han };

Ideographic ideographicOf(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x1100 && u <= 0x11ff) || (u >= 0x3130 && u <= 0x318f) ||
            (u >= 0xac00 && u <= 0xd7af))
            return Ideographic::Hangul;
        if (u >= 0x2e80 && u < 0xa000)
            return Ideographic::Han;
    }
    return Ideographic::None;
}

// The ideographic script the country writes, by its layouts and its states' names.
Ideographic ideographicOf(const CountryFormat &country)
{
    static const QList<Ideographic> scripts = [] {
        QList<Ideographic> made;
        for (const CountryFormat &each : countryFormats())
            made.append(ideographicOf(QString::fromUtf8(each.fmt) +
                                      QString::fromUtf8(each.subKeys) +
                                      QString::fromUtf8(each.subNames)));
        return made;
    }();
    return scripts[placeOf(country)];
}

QString trimmedPart(const QString &text)
{
    const auto isSeparator = [](QChar c) {
        return c == u' ' || c == u',' || c == u'-' || c == u'–' || c == u'/';
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSeparator(text.at(start)))
        ++start;
    while (end > start && isSeparator(text.at(end - 1)))
        --end;
    return start == 0 && end == text.size() ? text : text.sliced(start, end - start);
}

// "Assago (MI)": the text before a last part in brackets, without the spaces before them, and
// that part; none where the text does not end in one.
std::optional<std::pair<QString, QString>> bracketedAtEnd(const QString &text)
{
    if (text.size() < 4 || !text.endsWith(u')'))
        return std::nullopt;
    const qsizetype open = text.lastIndexOf(u'(', text.size() - 2);
    if (open < 1)
        return std::nullopt;
    const QStringView inside = QStringView(text).sliced(open + 1, text.size() - open - 2);
    if (inside.isEmpty() || inside.contains(u')'))
        return std::nullopt;
    qsizetype end = open;
    while (end > 1 && text.at(end - 1).isSpace())
        --end;
    return std::pair{text.left(end), inside.toString()};
}

// A state's short form in capitals ("IL", "NSW", "RM"), or one of the country's typed in small
// letters ("il", "vic").
bool isStateCode(const CountryFormat &country, const QString &text)
{
    if (text.size() > 3)
        return false;
    if (text == text.toUpper())
        return true;
    const QStringList &keys = subdivisionsOf(country).keys;
    return std::any_of(keys.cbegin(), keys.cend(), [&text](const QString &key) {
        return key.compare(text, Qt::CaseInsensitive) == 0;
    });
}

// Where a state's name starts at the end of the text (atEnd), or ends at its start; the longest
// name the country has wins. Ideographic names need no space beside them.
std::optional<std::pair<qsizetype, qsizetype>> stateIn(const CountryFormat &country,
                                                       const QString &text, bool atEnd)
{
    // A text of ASCII is compared without case where it may hold a name, without a folded copy.
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c < u'\x80'; });
    const QString folded = ascii ? text : caseFolded(text);
    const auto firstAt = [&](qsizetype at) {
        const QChar c = folded.at(at);
        return ascii && c >= u'A' && c <= u'Z' ? QChar(char16_t(c.unicode() + (u'a' - u'A'))) : c;
    };
    const QStringList &names = stateNamesOf(country);
    const QStringList &foldedNames = caseFoldedStateNamesOf(country);
    // The longest name wins, the first of its length where several are.
    for (const QList<qsizetype> &ofLength : caseFoldedStateNamesByLength(country)) {
        const qsizetype length = foldedNames[ofLength.front()].size();
        if (length >= folded.size())
            continue;
        const qsizetype start = atEnd ? folded.size() - length : 0;
        const QChar first = firstAt(start);
        const QStringView part = QStringView(folded).mid(start, length);
        const QChar beside = atEnd ? text.at(start - 1) : text.at(length);
        for (const qsizetype i : ofLength) {
            const QString &wanted = foldedNames[i];
            // Most names differ at their first character: weighed there before the whole name.
            if (first != wanted.front() ||
                (ascii ? part.compare(wanted, Qt::CaseInsensitive) != 0 : part != wanted))
                continue;
            if (beside == u' ' || beside == u',' || beside == u'-' || beside == u'/' ||
                (hasIdeographs(names[i]) && hasIdeographs(QString(beside))))
                return std::pair{start, length};
        }
    }
    return std::nullopt;
}

// Where the municipality (city, ward, town or village) ends at the start of an ideographic text
// that follows its prefecture: at its suffix. A county (郡) runs on to its town or village; a
// city's ward (札幌市中央区) is part of it; a name holds a character before its suffix (市川市),
// and a suffix may close a name that ends in the same character (四日市市). -1 where none ends.
qsizetype municipalityEnd(const QString &text)
{
    static const QString kCitySuffixes = QStringLiteral("市区");
    static const QString kTownSuffixes = QStringLiteral("町村");
    const auto firstOf = [&text](const QString &suffixes, qsizetype from) -> qsizetype {
        for (qsizetype i = from; i < text.size(); ++i) {
            if (suffixes.contains(text.at(i)))
                return i;
        }
        return -1;
    };
    const qsizetype county = text.indexOf(u'郡', 1);
    qsizetype end = firstOf(kCitySuffixes, 1);
    if (county > 0 && (end < 0 || county < end))
        end = firstOf(QStringLiteral("市町村"), county + 2);
    if (end < 0)
        end = firstOf(kTownSuffixes, 1);
    if (end < 0)
        return -1;
    ++end;
    while (end < text.size() && text.at(end) == text.at(end - 1))
        ++end;
    if (text.at(end - 1) == u'市') {
        const qsizetype ward = text.indexOf(u'区', end);
        if (ward > end && ward - end <= 4 && !holdsDigit(QStringView(text).sliced(end, ward - end)))
            end = ward + 1;
    }
    return end;
}

// An ideographic text of prefecture, municipality and street written without a break
// ("東京都千代田区千代田1-1") as the line of prefecture and municipality, and the street.
std::optional<std::pair<QString, QString>> placeAndStreet(const CountryFormat &country,
                                                          const QString &text)
{
    if (!hasIdeographs(text))
        return std::nullopt;
    const auto state = stateIn(country, text, false);
    if (!state)
        return std::nullopt;
    const QString rest = text.mid(state->second);
    const qsizetype end = municipalityEnd(rest);
    if (end <= 0 || end >= rest.size())
        return std::nullopt;
    return std::pair{text.left(state->second + end), rest.mid(end).trimmed()};
}

// "Unter den Linden 77", "12 MG Road": a house number and a street's name in Latin letters,
// which no state's line holds.
bool isNumberedStreet(const QString &text)
{
    bool number = false;
    bool name = false;
    for (const QStringView word : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts)) {
        if (holdsDigit(word))
            number = true;
        else if (word.size() > 1 && std::all_of(word.cbegin(), word.cend(),
                                                [](QChar c) { return c.isLetter() || c == u'.'; }))
            name = true;
    }
    return number && name && isLatinText(text);
}

// Whether the word is one to three digits.
bool isUnitNumber(QStringView word)
{
    return !word.isEmpty() && word.size() <= 3 &&
           std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// Ghana's digital address: the region's two letters, the district's number and the place's
// ("GA-107-2193").
bool isDigitalAddress(QStringView word)
{
    const QList<QStringView> parts = word.split(u'-');
    return parts.size() == 3 && parts[0].size() == 2 && parts[0][0].isLetter() &&
           parts[0][1].isLetter() && !parts[1].isEmpty() && parts[1].size() <= 4 &&
           parts[2].size() == 4 &&
           std::all_of(parts[1].cbegin(), parts[1].cend(), [](QChar c) { return c.isDigit(); }) &&
           std::all_of(parts[2].cbegin(), parts[2].cend(), [](QChar c) { return c.isDigit(); });
}

// A line of the street that holds no place's name: Ghana's national digital address
// ("GA-107-2193") or an Indonesian neighbourhood unit ("RT 005/RW 003", "RT.05": the rukun
// tetangga and rukun warga).
bool isStreetCode(const CountryFormat &country, const QString &text)
{
    static const CountryFormat *const ghana = &countryFormat(QStringLiteral("GH"));
    static const CountryFormat *const indonesia = &countryFormat(QStringLiteral("ID"));
    if ((&country != ghana && &country != indonesia) || !holdsDigit(text))
        return false;
    QVarLengthArray<QStringView, 8> words;
    for (const QStringView word : QStringView(text).tokenize(u' ', Qt::SkipEmptyParts)) {
        for (const QStringView part : word.tokenize(u'/', Qt::SkipEmptyParts))
            words.append(part);
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QStringView word = words[i];
        if (&country == ghana) {
            if (isDigitalAddress(word))
                return true;
            continue;
        }
        if (word.size() < 2 || word[0].toUpper() != u'R' ||
            (word[1].toUpper() != u'T' && word[1].toUpper() != u'W'))
            continue;
        QStringView number = word.sliced(2);
        if (number.startsWith(u'.'))
            number = number.sliced(1);
        if (number.isEmpty() && i + 1 < words.size())
            number = words[i + 1];
        if (isUnitNumber(number))
            return true;
    }
    return false;
}

// "10400", "100-0001": a postcode as a number is written, three digits or more and a hyphen
// between two runs of them at most.
bool isNumber(QStringView word)
{
    qsizetype digits = 0;
    qsizetype hyphens = 0;
    for (const QChar c : word) {
        if (c.isDigit())
            ++digits;
        else if (c == u'-' && digits > 0 && hyphens == 0)
            ++hyphens;
        else
            return false;
    }
    return digits >= 3 && !word.endsWith(u'-') && word.size() <= 10;
}

struct Postcode
{
    qsizetype segment = -1;
    qsizetype start = 0;
    qsizetype length = 0;
};

// The last postcode of a segment (the first where it stands first).
std::optional<Postcode> postcodeIn(const CountryFormat &country, const Segments &segments,
                                   qsizetype index, bool first)
{
    std::optional<Postcode> found;
    const QString &text = segments[index].text;
    if (!mayHoldPostcode(country, text))
        return found;
    postcodeExpression(country).forEachMatch(text, 0, [&](PostcodeExpression::Match match) {
        // Every postcode holds a digit; a word of letters ("Cork") is none, whatever a pattern
        // read without case allows.
        if (!holdsDigit(QStringView(text).sliced(match.start, match.length)))
            return true;
        found = Postcode{index, match.start, match.length};
        return !first;
    });
    return found;
}

struct Reading
{
    AddressParts parts;
    bool zipFound = false;
    bool placed = false;
    bool stateKnown = false;
    bool linesLeftBelow = false; // lines below the postcode's that the layout has no place for
    bool stateAsTown = false;    // a state's name, where the layout writes town and state, read as
                                 // the town ("28013 Madrid")

    bool fits() const { return zipFound && placed; }
};

// What a reading is wanted for: the parts it reads whatever they are, or those of a text that
// fits the layout alone, so that a reading that cannot fit is given up as soon as that shows
// (the home country's, or another's); or the parts of a text that names its country, whose
// layout then tells where the town stands without a postcode.
enum class Wanted { AnyReading, FittingOnly, HomeFittingOnly, CountryNamed };

// Whether the country's addresses name a state: its layout writes one.
bool namesState(const CountryFormat &country)
{
    return std::strstr(country.fmt, "%S") != nullptr;
}

// One reading of the segments in one layout: the lines above the street's read from the top,
// those below it from the bottom, anchored at the postcode wherever it stands.
class LayoutReading
{
public:
    LayoutReading(const Segments &segments, const CountryFormat &country,
                  const QList<LayoutLine> &lines, Wanted wanted, bool writtenLayout = true)
        : m_segments(segments)
        , m_country(country)
        , m_lines(lines)
        , m_bottom(segments.size() - 1)
        , m_oneLine(segments.size() > 1 && segments[1].afterComma)
        , m_fittingOnly(wanted == Wanted::FittingOnly || wanted == Wanted::HomeFittingOnly)
        , m_countryNamed(wanted == Wanted::CountryNamed)
        // The country named, or the home country where no other's postcode fits the text or
        // where it has no pattern of its own; in the layout the text is written in, as only
        // there does the postcode's place tell a number from a house number ("세종대로 209").
        , m_numberAsPostcode(writtenLayout &&
                             (wanted == Wanted::AnyReading || wanted == Wanted::CountryNamed ||
                              (wanted == Wanted::HomeFittingOnly && !*country.zip)))
    {}

    Reading read()
    {
        qsizetype street = 0;
        while (street < m_lines.size() && !m_lines[street].has(Field::Street))
            ++street;
        std::optional<Postcode> zip = findPostcode(street);
        if (zip)
            zip = withStreetParted(*zip, street);
        m_reading.zipFound = zip.has_value();
        m_reading.placed = !*m_country.zip;
        // A reading fits only where it finds the postcode, and places what stands beside it.
        if (m_fittingOnly && !zip)
            return m_reading;
        for (qsizetype i = 0; i < street && !cannotFit(); ++i)
            readFromTop(i, zip);
        for (qsizetype i = m_lines.size() - 1; i > street && !cannotFit(); --i)
            readFromBottom(i, zip);
        if (cannotFit())
            return m_reading;
        if (street < m_lines.size())
            readAfterStreet(m_lines[street]);
        takeRegionBelow();
        // "12 Le Loi\nPhuong Ben Nghe\nQuan 1\nHo Chi Minh City 70000": in a layout of no
        // sub-locality, a state's name read as the town, with no state read and two lines left
        // below the street's, may be the state of an order that writes sub-district, district
        // and province in three parts.
        if (m_reading.parts.state.isEmpty() && !m_reading.parts.city.isEmpty() &&
            m_bottom - m_top + 1 + m_extras.size() >= 3 &&
            std::none_of(m_lines.cbegin(), m_lines.cend(),
                         [](const LayoutLine &line) { return line.has(Field::Locality); }) &&
            isState(m_country, m_reading.parts.city))
            m_reading.stateAsTown = true;
        // "Jakarta 10310": beside the code where the layout writes the state, a name that is no
        // state the country knows, with no town read elsewhere, is the town.
        AddressParts &parts = m_reading.parts;
        if (m_stateBesideCode && parts.city.isEmpty() && !m_reading.stateKnown &&
            !stateNamesOf(m_country).isEmpty() &&
            std::any_of(m_lines.cbegin(), m_lines.cend(),
                        [](const LayoutLine &line) { return line.has(Field::City); }))
            std::swap(parts.city, parts.state);
        // Without the postcode its country writes, a text that names its country has its lines
        // where the country's layout places them ("Cheapside Road\nBridgetown\nBarbados"); one
        // that does not is in the home country's layout only where a state the country knows
        // tells where the town stands, or a town of no digit beside a street that holds its
        // number ("12 Harbour Road\nLindhaven"); else every line stays in the street ("Rose
        // Cottage\nThe Green\nLittle Snoring").
        if (*m_country.zip && !zip && !m_countryNamed && !m_reading.stateKnown &&
            !townBesideNumberedStreet()) {
            m_reading.parts = AddressParts{};
            m_top = 0;
            m_bottom = m_segments.size() - 1;
            m_extras.clear();
        }
        QString streetText = m_bottom >= m_top ? joined(m_segments, m_top, m_bottom) : QString();
        for (const QString &extra : m_extras)
            streetText += (streetText.isEmpty() ? QString() : QStringLiteral("\n")) + extra;
        m_reading.parts.street = streetText;
        return m_reading;
    }

private:
    bool cannotFit() const { return m_fittingOnly && m_zipRead && !m_reading.placed; }

    // "FO100 Tórshavn": a fixed word the layout writes against the code is parted from it, so
    // that the code stands as a word of its own.
    void partFixedWord(const LayoutLine &line)
    {
        const QString &fixed = line.texts[line.fields.indexOf(Field::Zip)];
        if (fixed.isEmpty() || !fixed.back().isLetterOrNumber())
            return;
        // Each segment is copied once where it holds such a word: a text of many holds them all.
        for (Segment &segment : m_segments) {
            const QString &text = segment.text;
            QString parted;
            qsizetype copied = 0;
            for (qsizetype at = text.indexOf(fixed, 0, Qt::CaseInsensitive); at >= 0;
                 at = text.indexOf(fixed, at + 1, Qt::CaseInsensitive)) {
                const qsizetype end = at + fixed.size();
                if ((at == 0 || !text.at(at - 1).isLetterOrNumber()) && end < text.size() &&
                    text.at(end).isDigit()) {
                    parted += QStringView(text).sliced(copied, end - copied);
                    parted += u' ';
                    copied = end;
                }
            }
            if (copied > 0) {
                parted += QStringView(text).sliced(copied);
                segment.text = std::move(parted);
            }
        }
    }

    std::optional<Postcode> findPostcode(qsizetype streetLine)
    {
        qsizetype zipLine = 0;
        while (zipLine < m_lines.size() && !m_lines[zipLine].has(Field::Zip))
            ++zipLine;
        std::optional<Postcode> found;
        if (*m_country.zip)
            found = postcodeOfPattern(zipLine, streetLine);
        if (!found && m_numberAsPostcode && zipLine < m_lines.size())
            found = numberWherePostcodeStands(zipLine, streetLine);
        return found;
    }

    // "heidestraße 19 51147 köln": a text of one line, without commas, holds the street before the
    // postcode where the layout writes the postcode first on the line below the street's, and the
    // street holds its house number.
    Postcode withStreetParted(Postcode zip, qsizetype streetLine)
    {
        if (m_segments.size() != 1 || zip.start == 0 || streetLine + 1 >= m_lines.size())
            return zip;
        const LayoutLine &below = m_lines[streetLine + 1];
        const QString text = m_segments.at(0).text;
        const QString street = text.left(zip.start).trimmed();
        if (below.fields.value(0) != Field::Zip || !below.texts.value(0).trimmed().isEmpty() ||
            !holdsDigit(street))
            return zip;
        m_segments = {{street}, {text.mid(zip.start)}};
        m_bottom = 1;
        return Postcode{1, 0, zip.length};
    }

    // "Havana, 10400", "11114 Khartoum": where the country's pattern finds no postcode (it has
    // none, or an older one than its post office's), a number standing where its layout writes
    // the postcode is the postcode: the last line's first word where the postcode starts its line,
    // its last where the postcode ends it (the first line's where the postcode stands above the
    // street). A postcode the layout writes on a line of its own stands alone, or with the town
    // where the town's line is next to it; a line is kept for the street.
    std::optional<Postcode> numberWherePostcodeStands(qsizetype zipLine, qsizetype streetLine) const
    {
        const qsizetype count = m_segments.size();
        if (count < 2)
            return std::nullopt;
        const bool aboveStreet = zipLine < streetLine;
        const qsizetype index = aboveStreet ? 0 : count - 1;
        const QString &text = m_segments[index].text;
        const LayoutLine &line = m_lines[zipLine];
        if (line.fields.size() == 1 && !townLineNext(zipLine, aboveStreet ? 1 : -1))
            return isNumber(text) ? std::optional<Postcode>(Postcode{index, 0, text.size()})
                                  : std::nullopt;
        const qsizetype at = line.fields.indexOf(Field::Zip);
        if (at == 0) {
            const qsizetype end = text.indexOf(u' ');
            const qsizetype length = end < 0 ? text.size() : end;
            if (isNumber(QStringView(text).first(length)))
                return Postcode{index, 0, length};
        }
        if (at == line.fields.size() - 1) {
            const qsizetype start = text.lastIndexOf(u' ') + 1;
            if (isNumber(QStringView(text).sliced(start)))
                return Postcode{index, start, text.size() - start};
        }
        return std::nullopt;
    }

    // Whether the layout's next line that holds a part, going by step, holds the town or the
    // state.
    bool townLineNext(qsizetype lineIndex, qsizetype step) const
    {
        for (qsizetype i = lineIndex + step; i >= 0 && i < m_lines.size(); i += step) {
            if (!m_lines[i].fields.isEmpty())
                return m_lines[i].has(Field::City) || m_lines[i].has(Field::State);
        }
        return false;
    }

    // The last postcode of the country's pattern in the segments below the street, or the first
    // above it.
    std::optional<Postcode> postcodeOfPattern(qsizetype zipLine, qsizetype streetLine)
    {
        if (zipLine < m_lines.size())
            partFixedWord(m_lines[zipLine]);
        const qsizetype count = m_segments.size();
        // The street's first line may start with a house number that looks like a postcode.
        if (zipLine < streetLine) {
            for (qsizetype i = 0; i < std::max<qsizetype>(1, count - 1); ++i) {
                if (const auto found = postcodeIn(m_country, m_segments, i, true))
                    return found;
            }
        } else {
            for (qsizetype i = count - 1; i >= (count > 1 ? 1 : 0); --i) {
                if (const auto found = postcodeIn(m_country, m_segments, i, false))
                    return found;
            }
        }
        return std::nullopt;
    }

    // Taken apart for every line of every reading: held without the heap.
    using Fields = QVarLengthArray<Field, 4>;

    template <typename Range> static Fields namedFields(const Range &fields)
    {
        Fields named;
        for (const Field field : fields) {
            if (field == Field::City || field == Field::State)
                named.append(field);
        }
        return named;
    }

    void setField(Field field, const QString &value)
    {
        QString text = trimmedPart(value);
        if (text.isEmpty())
            return;
        if (field == Field::City && m_reading.parts.city.isEmpty()) {
            // "Assago (MI)", "Majadahonda (Madrid)": the province in brackets after the town.
            const auto bracketed = bracketedAtEnd(text);
            if (bracketed && m_reading.parts.state.isEmpty() &&
                isState(m_country, bracketed->second)) {
                setField(Field::State, bracketed->second);
                text = bracketed->first;
            }
            m_reading.parts.city = text;
        }
        if (field == Field::State && m_reading.parts.state.isEmpty()) {
            m_reading.parts.state = text;
            m_reading.stateKnown = m_reading.stateKnown || isState(m_country, text);
        }
    }

    // A text holding the city and the state: split at a state the country knows, else at a
    // comma, else it is the city. A state's name alone is the town ("28013 Madrid"), unless the
    // town stands on a line of its own above (townAbove: "chicago, il 60606", "Toronto\nOntario
    // M5H 2N2").
    void assign(const QString &text, const Fields &fields, bool townAbove = false)
    {
        const Fields named = namedFields(fields);
        if (named.size() == 1) {
            setField(named[0], text);
            return;
        }
        if (named.isEmpty()) {
            m_extras.append(text);
            return;
        }
        const bool cityFirst = named[0] == Field::City;
        // "IL 62704" holds a state; "28013 Madrid" a city named as its province.
        if (isState(m_country, text)) {
            const bool town = !townAbove && !isStateCode(m_country, text);
            if (town && m_reading.parts.city.isEmpty())
                m_reading.stateAsTown = true;
            setField(town ? Field::City : Field::State, text);
            return;
        }
        if (const auto state = stateIn(m_country, text, cityFirst)) {
            setField(Field::State, text.mid(state->first, state->second));
            setField(Field::City,
                     cityFirst ? text.left(state->first) : text.mid(state->first + state->second));
            return;
        }
        const qsizetype comma = cityFirst ? text.lastIndexOf(u',') : text.indexOf(u',');
        if (comma > 0) {
            setField(cityFirst ? Field::City : Field::State, text.left(comma));
            setField(cityFirst ? Field::State : Field::City, text.mid(comma + 1));
            return;
        }
        setField(Field::City, text);
    }

    bool allFilled(const Fields &named) const
    {
        return std::all_of(named.cbegin(), named.cend(), [this](Field field) {
            return !(field == Field::City ? m_reading.parts.city : m_reading.parts.state).isEmpty();
        });
    }

    // Whether the next line of the layout that holds a part, going by step, holds the town and
    // not the state, and the town is not read yet.
    bool townLineBeside(qsizetype lineIndex, qsizetype step) const
    {
        for (qsizetype i = lineIndex + step; i >= 0 && i < m_lines.size(); i += step) {
            const LayoutLine &line = m_lines[i];
            // The postcode's line has the town beside the code, where the text holds a code.
            if (line.has(Field::City))
                return !line.has(Field::State) && (!line.has(Field::Zip) || !m_reading.zipFound) &&
                       m_reading.parts.city.isEmpty();
            if (!line.fields.isEmpty())
                return false;
        }
        return false;
    }

    // Whether the text at the state's line is rather the town, where the town's line comes next
    // (going by step): it is no state the country knows and holds no number, and the line left
    // for the town is none ("375010\nLindhaven", "040900\nLindhaven\n12 Harbour Road") or holds
    // a number, as a street does and a town's name does not ("平安区\n中山路12号\n3号楼").
    bool isTownRather(qsizetype lineIndex, qsizetype step, qsizetype at, qsizetype next,
                      bool nextLeft) const
    {
        const QString &text = m_segments.at(at).text;
        return townLineBeside(lineIndex, step) && !isState(m_country, text) && !holdsDigit(text) &&
               (!nextLeft || holdsDigit(m_segments.at(next).text));
    }

    // "Cali 760001\nValle del Cauca": a line of no number alone below the town and its
    // postcode, where the layout has no place for it, is the region of a country whose addresses
    // name one.
    void takeRegionBelow()
    {
        if (m_lineBelow.isEmpty() || m_reading.parts.city.isEmpty() ||
            !m_reading.parts.state.isEmpty() || holdsDigit(m_lineBelow) || !namesState(m_country))
            return;
        m_extras.removeOne(m_lineBelow);
        setField(Field::State, m_lineBelow);
        m_reading.linesLeftBelow = false;
    }

    bool placeAlone() const
    {
        return m_countryNamed && m_top == m_bottom && m_segments.size() == 1 &&
               !holdsDigit(m_segments.at(m_top).text);
    }

    bool townBesideNumberedStreet() const
    {
        const AddressParts &parts = m_reading.parts;
        if (parts.city.isEmpty() || !parts.state.isEmpty() || holdsDigit(parts.city))
            return false;
        for (qsizetype i = m_top; i <= m_bottom; ++i) {
            if (holdsDigit(m_segments.at(i).text))
                return true;
        }
        return std::any_of(m_extras.cbegin(), m_extras.cend(),
                           [](const QString &extra) { return holdsDigit(extra); });
    }

    bool cityAbove(qsizetype lineIndex) const
    {
        for (qsizetype i = 0; i < lineIndex; ++i) {
            if (m_lines[i].has(Field::City))
                return m_reading.parts.city.isEmpty();
        }
        return false;
    }

    // The town and the state of the lines below the layout's line that are not read yet.
    Fields emptyFieldsBelow(qsizetype lineIndex) const
    {
        Fields empty;
        for (qsizetype i = lineIndex + 1; i < m_lines.size(); ++i) {
            for (const Field field : namedFields(m_lines[i].fields)) {
                if (!allFilled(Fields{field}))
                    empty.append(field);
            }
        }
        return empty;
    }

    // "Poblacion, Tagbilaran City": where the layout writes the sub-locality before the town on
    // one line, what stands before the comma is the sub-locality, which the book keeps as the
    // street's last line; the rest is the town's.
    QString withoutLocality(const LayoutLine &line, const QString &text)
    {
        const qsizetype locality = line.fields.indexOf(Field::Locality);
        if (locality < 0 || locality + 1 >= line.fields.size() ||
            line.fields[locality + 1] != Field::City)
            return text;
        const qsizetype comma = text.indexOf(u',');
        if (comma <= 0 || comma + 1 >= text.size())
            return text;
        m_extras.append(text.left(comma).trimmed());
        return text.mid(comma + 1).trimmed();
    }

    // "12 Rizal Street, Poblacion, Tagbilaran City": the parts a layout writes after the street on
    // its line, each after a comma, are the last of the street's line, or of a one-line text;
    // the sub-locality stays the street's last line, as the book keeps it.
    void readAfterStreet(const LayoutLine &line)
    {
        const qsizetype first = line.fields.indexOf(Field::Street) + 1;
        if (first == line.fields.size() || allFilled(namedFields(line.fields)))
            return;
        for (qsizetype i = first; i < line.fields.size(); ++i) {
            if (!line.texts[i].contains(u','))
                return;
        }
        for (qsizetype i = line.fields.size() - 1; i >= first && m_bottom >= m_top; --i) {
            QString &text = m_segments[m_bottom].text;
            const qsizetype comma = text.lastIndexOf(u',');
            QString part;
            if (comma > 0) {
                part = text.mid(comma + 1).trimmed();
                text = text.left(comma).trimmed();
            } else if (m_oneLine && m_bottom > m_top) {
                part = m_segments.at(m_bottom--).text;
            } else {
                return;
            }
            if (line.fields[i] == Field::Locality)
                m_extras.prepend(part);
            else
                setField(line.fields[i], part);
        }
    }

    // The fields before the postcode that its line does not hold: the lines above
    // ("Springfield\nIL\n62704", "Springfield, IL\n62704"); a first line that starts with a
    // house number stays the street.
    template <typename Range> void takeAbove(const Range &fields)
    {
        Fields wanted;
        for (const Field field : namedFields(fields)) {
            if ((field == Field::City && m_reading.parts.city.isEmpty()) ||
                (field == Field::State && m_reading.parts.state.isEmpty()))
                wanted.append(field);
        }
        const auto available = [this] {
            return m_bottom > m_top ||
                   (m_bottom == m_top && !m_segments.at(m_top).text.front().isDigit());
        };
        if (wanted.isEmpty() || !available())
            return;
        const QString text = m_segments.at(m_bottom).text;
        if (isState(m_country, text) && wanted.contains(Field::State) &&
            !m_segments.at(m_bottom).town) {
            setField(Field::State, text);
            --m_bottom;
            if (wanted.contains(Field::City) && available())
                setField(Field::City, m_segments.at(m_bottom--).text);
            return;
        }
        if (!wanted.contains(Field::City))
            return;
        assign(text, wanted);
        --m_bottom;
    }

    // The named fields, and the state where the town stands alone on the postcode's line and the
    // layout writes the state on the line below, which holds none: "15401 Ferrol A Coruña" as
    // the layouts of Spain wrote it before the province had a line of its own.
    Fields withStateBelow(qsizetype lineIndex, std::span<const Field> fields) const
    {
        Fields named = namedFields(fields);
        if (named == Fields{Field::City} && m_reading.parts.state.isEmpty() &&
            lineIndex + 1 < m_lines.size() &&
            namedFields(m_lines[lineIndex + 1].fields) == Fields{Field::State})
            named.append(Field::State);
        return named;
    }

    // The postcode's own line: what stands before the postcode and after it are the line's
    // other parts, and the fixed words of the layout ("CH-", "〒") are no part.
    void readPostcodeLine(qsizetype lineIndex, const Postcode &zip, bool fromBottom)
    {
        const LayoutLine &line = m_lines[lineIndex];
        const QString &text = m_segments.at(zip.segment).text;
        const qsizetype index = line.fields.indexOf(Field::Zip);
        QString before = text.left(zip.start).trimmed();
        const QString fixed = line.texts[index].trimmed();
        if (!fixed.isEmpty() && before.endsWith(fixed, Qt::CaseInsensitive))
            before.chop(fixed.size());
        before = trimmedPart(withoutPostcodeLabel(m_country, before));
        QString after = trimmedPart(text.mid(zip.start + zip.length));
        const std::span<const Field> fields(line.fields.cbegin(), line.fields.cend());
        const Fields beforeFields = withStateBelow(lineIndex, fields.first(size_t(index)));
        const Fields afterFields = withStateBelow(lineIndex, fields.subspan(size_t(index) + 1));
        m_reading.parts.zip = text.mid(zip.start, zip.length);
        if (fromBottom && line.fields.size() == 1 && !(before.isEmpty() && after.isEmpty())) {
            // A postcode of a line of its own written on the town's line: after the town (and
            // its county: "Canterbury, Kent CT1 2AA") or before it ("SW1A 2AA London"). The
            // town's parts stay together where the layout writes them on one line ("Chuo-ku,
            // Tokyo 100-8994"). Where the town follows the code and the layout writes it on a line
            // below the code's, those lines are read already: it is theirs ("0010 Yerevan",
            // "170517 - Quito").
            if (const Fields below = emptyFieldsBelow(lineIndex);
                !after.isEmpty() && !below.isEmpty()) {
                assign(after, below);
                after.clear();
            }
            m_reading.placed = true;
            if (before.isEmpty() && after.isEmpty())
                return;
            const QString town = before.isEmpty() || after.isEmpty()
                                     ? before + after
                                     : before + QStringLiteral(", ") + after;
            const bool oneLineAbove =
                lineIndex > 0 && namedFields(m_lines[lineIndex - 1].fields).size() > 1;
            m_segments.removeAt(zip.segment);
            qsizetype at = zip.segment;
            const QStringList parts =
                oneLineAbove ? QStringList{town} : town.split(u',', Qt::SkipEmptyParts);
            for (const QString &part : parts) {
                // A town written whole with its code is the town, never the state ("SEOUL
                // 03187", "Daegu 42007" below two street lines).
                m_segments.insert(at++, {part.trimmed(), false, parts.size() == 1});
                ++m_bottom;
            }
            return;
        }
        // "〒100-0001 東京都千代田区千代田1-1": the lines below the postcode's written on its line.
        if (!fromBottom && afterFields.isEmpty() && zip.segment == m_segments.size() - 1) {
            if (const auto split = placeAndStreet(m_country, after)) {
                m_segments.append({split->first});
                m_segments.append({split->second});
                m_bottom += 2;
                after.clear();
            }
        }
        m_reading.placed = (after.isEmpty() || !afterFields.isEmpty()) &&
                           (before.isEmpty() || !beforeFields.isEmpty());
        if (cannotFit())
            return;
        m_stateBesideCode = (!after.isEmpty() && afterFields == Fields{Field::State}) ||
                            (!before.isEmpty() && beforeFields == Fields{Field::State});
        // Where the layout writes the state right beside the postcode, a town may stand above.
        const auto stateBeside = [&](qsizetype at) {
            return fromBottom && m_bottom > m_top && at >= 0 && at < line.fields.size() &&
                   line.fields[at] == Field::State;
        };
        if (!after.isEmpty())
            assign(after, afterFields, stateBeside(index + 1));
        if (!before.isEmpty())
            assign(before, beforeFields, stateBeside(index - 1));
        takeAbove(fields.first(size_t(index)));
    }

    void readFromBottom(qsizetype lineIndex, const std::optional<Postcode> &zip)
    {
        const LayoutLine &line = m_lines[lineIndex];
        if (line.has(Field::Zip) && zip) {
            // Lines written below the postcode's that the layout has no place for stay.
            for (qsizetype i = m_bottom; i > zip->segment; --i) {
                m_extras.prepend(m_segments.at(i).text);
                m_reading.linesLeftBelow = true;
            }
            // Where the town stands with the postcode, one line below them may be the region.
            if (m_bottom == zip->segment + 1 &&
                m_segments.at(zip->segment).text.size() > zip->length)
                m_lineBelow = m_segments.at(m_bottom).text;
            m_bottom = zip->segment - 1;
            m_zipRead = true;
            readPostcodeLine(lineIndex, *zip, true);
            return;
        }
        const Fields named = namedFields(line.fields);
        // Keep a line for the street, and the postcode's line for its own; but a text of one
        // line of no number above the country it names is a place ("Berlin\nGermany").
        const qsizetype lowest = zip && !m_zipRead ? zip->segment + 1
                                 : placeAlone()    ? m_top
                                                   : m_top + 1;
        if (named.isEmpty() || m_bottom < lowest)
            return;
        const QString &text = m_segments.at(m_bottom).text;
        // "1-1 Chiyoda, Chiyoda-ku, Tokyo 100-0001": on one line the comma of the layout's
        // "town, state" parts them, so the state stands alone and the town is the part above.
        if (m_oneLine && named.size() > 1 && named.last() == Field::State && m_bottom > lowest &&
            isState(m_country, text)) {
            setField(Field::State, text);
            --m_bottom;
            takeAbove(named);
            return;
        }
        if (named == Fields{Field::State}) {
            // Below the postcode the state has its own place ("Mumbai 400020\nMaharashtra");
            // above it, a line is a county only where the country has one of that name, and
            // a town written with its code is the town's.
            if (m_segments.at(m_bottom).town && cityAbove(lineIndex))
                return;
            if (isTownRather(lineIndex, -1, m_bottom, m_bottom - 1, m_bottom - 1 >= lowest))
                return;
            if (isState(m_country, text) ||
                (zip && !m_zipRead && !isNumberedStreet(text) && !isStreetCode(m_country, text))) {
                setField(Field::State, text);
                --m_bottom;
            }
            return;
        }
        // A line whose parts are read already, or that holds no place, is the street's.
        if (allFilled(named) || isStreetCode(m_country, text))
            return;
        // "1 Main St\nSacramento\nCalifornia": a state's name alone below a place's line that
        // leaves a line for the street is the state, and the place the town.
        const bool townAbove = named.size() > 1 && m_bottom - 1 > m_top &&
                               isState(m_country, text) &&
                               !isNumberedStreet(m_segments.at(m_bottom - 1).text);
        assign(withoutLocality(line, text), named, townAbove);
        --m_bottom;
        // "Dover\nDE": a line that held the state alone leaves the town to the line above.
        takeAbove(named);
    }

    void readFromTop(qsizetype lineIndex, const std::optional<Postcode> &zip)
    {
        const LayoutLine &line = m_lines[lineIndex];
        if (line.has(Field::Zip) && zip) {
            for (qsizetype i = m_top; i < zip->segment; ++i)
                m_extras.append(m_segments.at(i).text);
            m_top = zip->segment + 1;
            m_zipRead = true;
            readPostcodeLine(lineIndex, *zip, false);
            return;
        }
        // The lines above the postcode's hold none of its line's text.
        if (zip && !m_zipRead && m_top >= zip->segment)
            return;
        const Fields named = namedFields(line.fields);
        // "〒100-8994\n東京都中央区八重洲1-5-3": the place and the street written together on the
        // last line.
        if (!named.isEmpty() && m_top == m_bottom) {
            if (const auto split = placeAndStreet(m_country, m_segments.at(m_top).text)) {
                m_segments[m_top].text = split->second;
                m_segments.insert(m_top, {split->first});
                ++m_bottom;
            }
        }
        if (named.isEmpty() || m_top >= m_bottom || allFilled(named) ||
            isStreetCode(m_country, m_segments.at(m_top).text))
            return;
        if (named == Fields{Field::State} &&
            (isNumberedStreet(m_segments.at(m_top).text) ||
             isTownRather(lineIndex, 1, m_top, m_top + 1, m_top + 1 < m_bottom)))
            return;
        assign(withoutLocality(line, m_segments.at(m_top++).text), named);
    }

    Segments m_segments;
    const CountryFormat &m_country;
    const QList<LayoutLine> &m_lines;
    qsizetype m_top = 0;
    qsizetype m_bottom;
    bool m_oneLine; // the parts of a one-line text between commas
    bool m_fittingOnly;
    bool m_countryNamed;
    bool m_numberAsPostcode;
    bool m_zipRead = false;
    bool m_stateBesideCode = false; // the state read from the postcode's line
    QStringList m_extras;
    QString m_lineBelow; // the one line below the postcode's the layout has no place for
    Reading m_reading;
};

// The best of the country's readings in its own script's layout, in Latin script's and in the
// orders people still write, the layout of the text's script first: Japan, Korea and China write
// Latin letters small to big ("Chuo-ku, Tokyo 100-8994"), their own script big to small. Without
// a postcode to tell, the layout that places a state the country knows is the better ("KOWLOON\n
// TSIM SHA TSUI\n88 Nathan Road", Hong Kong's in Latin letters in its Chinese order).
bool isLatin(const Segments &segments)
{
    return std::all_of(segments.cbegin(), segments.cend(),
                       [](const Segment &segment) { return isLatinText(segment.text); });
}

Reading readInCountry(const Segments &segments, const CountryFormat &country, bool latin,
                      Wanted wanted = Wanted::AnyReading)
{
    const QList<const QList<LayoutLine> *> &layouts = readingLayouts(country, latin);
    Reading reading = LayoutReading(segments, country, *layouts.front(), wanted).read();
    // A reading that fits is the one, unless it leaves lines below the postcode unread or reads
    // a state the country knows as the town ("6300 Bohol" where the layout writes the town
    // there): another of the country's orders may place them. Without a postcode, the order that
    // finds a town is the better ("Boulevard de Marseille\nTreichville", where the layout
    // writes the town beside the street).
    const auto weigh = [](const Reading &each) {
        return std::make_tuple(each.fits(),
                               each.fits() && !each.linesLeftBelow && !each.stateAsTown,
                               each.stateKnown, !each.parts.city.isEmpty());
    };
    const auto settled = [&weigh](const Reading &each) {
        return std::get<1>(weigh(each));
    };
    auto weight = weigh(reading);
    for (qsizetype i = 1; i < layouts.size() && !settled(reading); ++i) {
        Reading inOther = LayoutReading(segments, country, *layouts[i], wanted, false).read();
        if (const auto otherWeight = weigh(inOther); otherWeight > weight) {
            reading = inOther;
            weight = otherWeight;
        }
    }
    reading.parts.countryCode = lowerCodeOf(country);
    return reading;
}

// Whether a country's name or code is also a state's of a country whose states share them
// ("CA", "Puerto Rico", "Georgia").
bool isAlsoAState(const QString &text)
{
    static const std::array<const CountryFormat *, std::size(kStateCountries)> stateCountries = [] {
        std::array<const CountryFormat *, std::size(kStateCountries)> made{};
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = &countryFormat(QString::fromLatin1(kStateCountries[i]));
        return made;
    }();
    return std::any_of(stateCountries.cbegin(), stateCountries.cend(),
                       [&text](const CountryFormat *country) { return isState(*country, text); });
}

// Whether a last line that could name a country is rather the state of the address above it:
// "CA" below "Toronto ON M5V 3L9" is Canada, below "Los Angeles" California; below "Majuro, MH
// 96060", which names its state already, "Marshall Islands" is the country.
bool isCountryLine(const Segments &segments, const QString &code)
{
    if (!isAlsoAState(segments.last().text))
        return true;
    const Segments above = segments.mid(0, segments.size() - 1);
    if (above.isEmpty())
        return false;
    const bool latin = isLatin(above);
    if (readInCountry(above, countryFormat(code), latin, Wanted::FittingOnly).fits())
        return true;
    return std::any_of(
        std::cbegin(kStateCountries), std::cend(kStateCountries), [&](const char *stateCountry) {
            const Reading reading =
                readInCountry(above, countryFormat(QString::fromLatin1(stateCountry)), latin,
                              Wanted::FittingOnly);
            return reading.fits() && reading.stateKnown;
        });
}

// How well a reading fits, the home country's winning where the rest is equal. Readings of two
// countries other than home that weigh the same tell no country between them.
auto scoreOf(const Reading &reading, bool isHome)
{
    return std::make_tuple(reading.fits(), reading.stateKnown, reading.parts.zip.size(),
                           !reading.parts.city.isEmpty(), isHome);
}

// Whether the home country's reading is plainly right: a state the country knows, or a town of
// one word ("Berlin", not "Kadıköy/İSTANBUL", nor no town at all).
bool isPlain(const Reading &reading)
{
    const QString &city = reading.parts.city;
    return reading.fits() && (reading.stateKnown ||
                              (!city.isEmpty() && !city.contains(u' ') && !city.contains(u'/')));
}

// The home country's reading (homeReading) where the text fits it plainly, else the reading of
// the country whose postcode and states the text holds best; where several countries' layouts
// fit it as well and the text names none, the reading of the likeliest with no country, as
// the text does not tell which it is ("75001 Paris": Germany's, France's, Italy's layout).
// Reading an address in a layout
// costs far more than finding its postcode, so a country is read only where its reading could
// beat the best so far: a reading fits only where it finds the country's postcode, and knows a
// state only where the text names one. Latin tells whether every segment is in Latin script.
// Where no reading fits and there is a home country, homeReading comes back as it was given.
Reading readWithoutCountry(const Segments &segments, bool latin, const QString &defaultCode,
                           const Reading &homeReading)
{
    const CountryFormat &home = countryFormat(defaultCode);
    // A text in a script of its own ("ул. Тверская") is of a country that writes it.
    OwnScripts scripts;
    for (qsizetype i = 0; !latin && i < segments.size(); ++i)
        scripts.add(segments[i].text);
    const bool ownScript = scripts.any();
    Reading best = !ownScript || scripts.writtenBy(home) ? homeReading : Reading();
    if (isPlain(best))
        return best;
    auto bestScore = scoreOf(best, true);
    qsizetype bestRank = -1; // the home country's
    bool tied = false;
    qsizetype size = 0;
    for (const Segment &segment : segments)
        size += segment.text.size() + 1;
    QString text;
    text.reserve(size);
    for (const Segment &segment : segments) {
        text += segment.text;
        text += u'\n';
    }
    std::optional<StatesNamed> states;
    PostcodeLengths postcodes(text);
    // A text of ideographs or Hangul is written in the layout of a country that writes them:
    // "세종대로 209" holds no postcode of a country of three-digit codes.
    const Ideographic script = ideographicOf(text);
    const auto inScript = [script, ownScript, &scripts](const PostcodeCandidate &candidate) {
        return (script == Ideographic::None || ideographicOf(*candidate.country) == script) &&
               (!ownScript || scripts.writtenBy(*candidate.country));
    };
    postcodes.forEachCandidate(home, [&](const PostcodeCandidate &candidate) {
        if (!inScript(candidate))
            return true;
        const auto beaten = [&](qsizetype zipLength, bool stateKnown) {
            const auto bound = std::make_tuple(true, stateKnown, zipLength, true, false);
            return bound < bestScore || (bound == bestScore && candidate.rank > bestRank);
        };
        // The candidates come best bound first: none after this one can win either.
        if (beaten(candidate.zipLength, true))
            return false;
        // Weighing a country's states costs less than searching the text for its postcode: a
        // country that could win only by naming a state is weighed first.
        const auto namesAState = [&] {
            if (!states)
                states.emplace(text);
            return states->holds(*candidate.country);
        };
        if (beaten(candidate.zipLength, false) && !namesAState())
            return true;
        const qsizetype zipLength = postcodes.of(*candidate.country);
        if (zipLength == 0 || beaten(zipLength, true))
            return true;
        if (beaten(zipLength, false) && !namesAState())
            return true;
        const Reading reading =
            readInCountry(segments, *candidate.country, latin, Wanted::FittingOnly);
        const auto score = scoreOf(reading, false);
        if (!reading.fits() || score < bestScore)
            return true;
        // Of two that weigh the same, the parts of the likelier are kept.
        tied = score == bestScore && !reading.stateKnown;
        if (score > bestScore || candidate.rank < bestRank) {
            best = reading;
            bestScore = score;
            bestRank = candidate.rank;
        }
        return true;
    });
    // Where no likelier country weighs the same, a less likely one may: read only where the text
    // names no state that tells the country, and the postcode found is as long.
    const qsizetype zipLength = best.parts.zip.size();
    if (best.fits() && !tied && bestRank >= 0 && !best.stateKnown) {
        postcodes.forEachCandidate(home, [&](const PostcodeCandidate &candidate) {
            if (candidate.zipLength < zipLength)
                return false;
            if (candidate.rank == bestRank || !inScript(candidate) ||
                postcodes.of(*candidate.country) != zipLength)
                return true;
            const Reading reading =
                readInCountry(segments, *candidate.country, latin, Wanted::FittingOnly);
            tied = reading.fits() && scoreOf(reading, false) == bestScore;
            return !tied;
        });
    }
    if (best.fits()) {
        if (tied)
            best.parts.countryCode.clear();
        return best;
    }
    // Without a home country no layout tells the town from a street line ("9 Dock Rd\nOslo").
    if (!isCountryCode(defaultCode)) {
        Reading unplaced;
        unplaced.parts.street = joined(segments);
        return unplaced;
    }
    return homeReading;
}

// Whether the country writes its addresses big to small in the script's layout: its postcode or
// its state above the street.
bool writesBigToSmall(const CountryFormat &country, bool latin)
{
    for (const LayoutLine &line : countryLayout(country, latin)) {
        if (line.has(Field::Street))
            return false;
        if (line.has(Field::Zip) || line.has(Field::State))
            return true;
    }
    return false;
}

// The first line's postcode, where it has one, and the country it names, where the country
// writes its addresses big to small in one of its scripts and names itself first ("Belarus",
// "200120 China"); never where the text has one line only.
std::optional<std::pair<QString, QString>> countryFirst(const Segments &segments)
{
    if (segments.size() < 2)
        return std::nullopt;
    const QString &line = segments.first().text;
    std::pair<QString, QString> named{QString(), line};
    if (holdsDigit(line)) {
        const qsizetype space = line.indexOf(u' ');
        if (space <= 0 || !isNumber(QStringView(line).first(space)))
            return std::nullopt;
        named = {line.left(space), line.mid(space + 1)};
    }
    const QString code = countryCodeForName(named.second);
    if (code.isEmpty() || (!writesBigToSmall(countryFormat(code), false) &&
                           !writesBigToSmall(countryFormat(code), true)))
        return std::nullopt;
    return named;
}

// The line's part before its last comma and the country named after it ("Mayotte, France");
// only a country's name, never a code of two letters that may be a state ("Dover, DE").
std::optional<std::pair<QString, QString>> countryAfterComma(const QString &line)
{
    const qsizetype comma = line.lastIndexOf(u',');
    if (comma <= 0)
        return std::nullopt;
    // Most last lines with a comma end in a postcode ("Springfield, IL 62704"): no name has a
    // digit.
    const QStringView after = QStringView(line).sliced(comma + 1).trimmed();
    if (after.isEmpty() || holdsDigit(after))
        return std::nullopt;
    const QString before = line.left(comma).trimmed();
    const QString name = after.toString();
    if (before.isEmpty() || countryCodeForName(name).isEmpty() || isAlsoAState(name))
        return std::nullopt;
    return std::pair{before, name};
}

// The line without the country named after its postcode, and that country; up to three words
// of a name ("75001 Paris France", "10115 DE", "2000 New South Wales Australia").
std::optional<std::pair<QString, QString>> countryAfterPostcode(const QString &line)
{
    // Asked of the last line of most addresses: its words are looked at in place, and joined
    // only where the word before them holds a digit.
    QVarLengthArray<QStringView, 16> words;
    for (const QStringView word : QStringView(line).tokenize(u' ', Qt::SkipEmptyParts))
        words.append(word);
    const auto joinedWords = [&words](qsizetype from, qsizetype to) {
        QString text;
        for (qsizetype i = from; i < to; ++i) {
            if (i > from)
                text += u' ';
            text += words[i];
        }
        return text;
    };
    for (qsizetype count = 1; count <= 3 && count < words.size(); ++count) {
        if (!holdsDigit(words[words.size() - count - 1]))
            continue;
        const QString name = joinedWords(words.size() - count, words.size());
        if (!countryCodeForNameOrCode(name).isEmpty())
            return std::pair{joinedWords(0, words.size() - count), name};
    }
    return std::nullopt;
}

} // namespace

AddressParts readAddress(const QString &text, const QString &defaultCode)
{
    Segments segments = segmentsOf(text);
    if (segments.isEmpty())
        return {};
    QString country;
    QString code = countryCodeForNameOrCode(segments.last().text);
    QString territory;
    if (!code.isEmpty() && (segments.size() == 1 || isCountryLine(segments, code))) {
        country = segments.takeLast().text;
    } else if (const auto named = countryAfterPostcode(segments.last().text)) {
        // "10115 Germany": the country written after the postcode on its line.
        segments.last().text = named->first;
        country = named->second;
        code = countryCodeForNameOrCode(country);
    } else if (const auto first = countryFirst(segments)) {
        // "Belarus\n220030 Minsk\nулица Ленина, 20": big to small, the country first.
        country = first->second;
        code = countryCodeForName(country);
        if (first->first.isEmpty())
            segments.removeFirst();
        else
            segments.first().text = first->first;
    } else if (const auto named = countryAfterComma(segments.last().text)) {
        // "75001 Paris, France"; "Mayotte, France", "Åland, Finland": a territory written before
        // the country it belongs to is the address's state, in the territory's own layout.
        country = named->second;
        code = countryCodeForName(named->first);
        if (code.isEmpty()) {
            segments.last().text = named->first;
            code = countryCodeForName(country);
        } else {
            territory = named->first;
            segments.removeLast();
        }
    }
    const bool latin = isLatin(segments);
    // A reading that fits is the same whether or not a reading is given up as soon as it cannot
    // fit: a country's reading is made in full only where no reading fits, and it is kept.
    if (country.isEmpty()) {
        // The rest of the world's layout has neither postcode nor state: without a home country
        // its reading is never kept, and it weighs as no reading at all.
        if (!isCountryCode(defaultCode))
            return readWithoutCountry(segments, latin, defaultCode, Reading()).parts;
        const CountryFormat &home = countryFormat(defaultCode);
        const Reading best =
            readWithoutCountry(segments, latin, defaultCode,
                               readInCountry(segments, home, latin, Wanted::HomeFittingOnly));
        return (best.fits() ? best : readInCountry(segments, home, latin)).parts;
    }
    AddressParts parts;
    if (!segments.isEmpty()) {
        // A text written in another country's layout ("Springfield IL 62704\nFR", "SW1A
        // 2AA London\nUK") is read in the layout it fits; the country stays the one named.
        const CountryFormat &named = countryFormat(code);
        Reading reading = readInCountry(segments, named, latin, Wanted::FittingOnly);
        if (!reading.fits()) {
            const Reading other =
                *named.zip ? readWithoutCountry(segments, latin, code, reading) : Reading();
            reading =
                other.fits() ? other : readInCountry(segments, named, latin, Wanted::CountryNamed);
        }
        parts = reading.parts;
    }
    if (!territory.isEmpty()) {
        if (parts.state.isEmpty())
            parts.state = territory;
        else
            parts.street += (parts.street.isEmpty() ? QString() : QStringLiteral("\n")) + territory;
    }
    parts.country = country;
    parts.countryCode = code;
    return parts;
}

} // namespace postal
