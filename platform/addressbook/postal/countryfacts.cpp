#include "platform/addressbook/postal/countryfacts.h"

#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postcodeexpression.h"
#include "platform/addressbook/postal/postcodeshape.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace postal {

bool isSimplified(const QString &text)
{
    const qsizetype size = text.size();
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        // Asked of every line read: a printable ASCII character other than the space, most of
        // any address, is passed by one comparison before Unicode's white space is weighed.
        const char16_t c = chars[i].unicode();
        if (c > u' ' && c < u'\x7f')
            continue;
        if (chars[i].isSpace() && (c != u' ' || i == 0 || i + 1 == size || chars[i + 1].isSpace()))
            return false;
    }
    return true;
}

bool isSimplifiedAscii(const QString &text)
{
    // Asked of most lines read, in one pass: of ASCII, only a space and the controls from tab to
    // carriage return are white space.
    const qsizetype size = text.size();
    if (size == 0)
        return false;
    const QChar *chars = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80 || (c >= 0x09 && c <= 0x0d))
            return false;
        if (c == u' ' && (i == 0 || i + 1 == size || chars[i + 1] == u' ' ||
                          (chars[i + 1] >= u'\x09' && chars[i + 1] <= u'\x0d')))
            return false;
    }
    return true;
}

namespace {

// The folding of each character of the Latin alphabets (Latin-1 and Latin Extended), in which
// most addresses are written, made once with Qt's own; 0 where it is not one character.
constexpr char16_t kLatinEnd = 0x250;

const std::array<char16_t, kLatinEnd> &latinFoldings()
{
    static const std::array<char16_t, kLatinEnd> foldings = [] {
        std::array<char16_t, kLatinEnd> made{};
        for (char16_t c = 0; c < kLatinEnd; ++c) {
            const QString folded = QString(QChar(c)).toCaseFolded();
            made[c] = folded.size() == 1 ? folded.front().unicode() : 0;
        }
        return made;
    }();
    return foldings;
}

} // namespace

QString caseFolded(const QString &text)
{
    // Found without looking each character up in Unicode's tables where every character is a
    // Latin one, and without a copy where none changes.
    const std::array<char16_t, kLatinEnd> &foldings = latinFoldings();
    qsizetype changed = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= kLatinEnd || foldings[c] == 0)
            return text.toCaseFolded();
        if (changed < 0 && foldings[c] != c)
            changed = i;
    }
    if (changed < 0)
        return text;
    QString folded = text;
    QChar *data = folded.data();
    for (qsizetype i = changed; i < folded.size(); ++i)
        data[i] = QChar(foldings[data[i].unicode()]);
    return folded;
}

quint64 firstAndLength(QChar first, qsizetype length)
{
    return (quint64(first.unicode()) << 32) | quint64(length);
}

// Every part the reader asks about is simplified already: no copy is made for it.
QString folded(const QString &text)
{
    return caseFolded(isSimplified(text) ? text : text.simplified());
}

bool holdsDigit(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

namespace {

// Former postal counties that Royal Mail no longer needs but people still write; any county
// ending in "shire" counts too.
constexpr const char *kBritishCounties[] = {
    "Kent",
    "Essex",
    "Surrey",
    "Sussex",
    "East Sussex",
    "West Sussex",
    "Devon",
    "Cornwall",
    "Norfolk",
    "Suffolk",
    "Dorset",
    "Somerset",
    "Middlesex",
    "Cumbria",
    "County Durham",
    "Northumberland",
    "Merseyside",
    "Tyne and Wear",
    "Greater London",
    "Greater Manchester",
    "West Midlands",
    "Rutland",
    "Isle of Wight",
    "Avon",
    "Cleveland",
    "Fife",
    "Midlothian",
    "East Lothian",
    "West Lothian",
    "Highland",
    "Powys",
    "Gwynedd",
    "Dyfed",
    "Clwyd",
    "Gwent",
    "Mid Glamorgan",
    "South Glamorgan",
    "West Glamorgan",
    "Isle of Anglesey",
    "County Antrim",
    "County Armagh",
    "County Down",
    "County Fermanagh",
    "County Londonderry",
    "County Tyrone",
};

// The signs a country writes before its postcode, and the codes beside its ISO code that
// European mail once wrote before a postcode for another country ("A-1010 Wien").
constexpr std::pair<const char *, const char *> kPostcodeLabels[] = {
    {"JP", "〒"}, {"BR", "CEP"},  {"MX", "C.P."}, {"AT", "A-"},  {"DE", "D-"},  {"FR", "F-"},
    {"BE", "B-"}, {"IT", "I-"},   {"LU", "L-"},   {"ES", "E-"},  {"PT", "P-"},  {"SE", "S-"},
    {"NO", "N-"}, {"FI", "FIN-"}, {"HU", "H-"},   {"LI", "FL-"}, {"SM", "RSM-"}};

constexpr const char *kLikelyCountries[] = {"US", "GB", "CA", "AU", "IE", "DE", "FR", "IT",
                                            "ES", "NL", "BE", "CH", "AT", "SE", "NO", "DK",
                                            "FI", "PT", "JP", "BR", "IN", "NZ", "MX"};

bool isIdeograph(QChar c)
{
    return c.unicode() >= 0x2e80;
}

// Asked of every country weighed for every text: known by its place, not by comparing its code.
bool isBritish(const CountryFormat &country)
{
    static const CountryFormat *const british = &countryFormat(QStringLiteral("GB"));
    return &country == british;
}

// "Co. Cork" is "County Cork" as An Post lists the counties.
QString withCountyWritten(const QString &name)
{
    return name.startsWith(QStringLiteral("Co. ")) ? QStringLiteral("County ") + name.mid(4) : name;
}

struct StateNames
{
    QStringList names;
    QStringList caseFolded;
    QSet<QString> folded;
    QHash<quint64, QStringList> byFirstAndLength; // the folded names by first character and length
    QList<QList<qsizetype>> caseFoldedByLength;   // places in caseFolded, longest first
};

// Asked for every line of every reading: found by the country's place in the table.
const StateNames &statesOf(const CountryFormat &country)
{
    static const QList<StateNames> all = [] {
        QList<StateNames> made;
        for (const CountryFormat &each : countryFormats()) {
            const Subdivisions &subdivisions = subdivisionsOf(each);
            StateNames states;
            states.names = subdivisions.keys + subdivisions.names + subdivisions.latinNames;
            for (const QString &name : subdivisions.names) {
                if (withCountyWritten(name) != name)
                    states.names.append(withCountyWritten(name));
            }
            if (isBritish(each)) {
                for (const char *county : kBritishCounties)
                    states.names.append(QString::fromUtf8(county));
            }
            states.names.removeDuplicates();
            for (const QString &name : states.names) {
                states.caseFolded.append(name.toCaseFolded());
                states.folded.insert(folded(name));
            }
            std::map<qsizetype, QList<qsizetype>, std::greater<>> byLength;
            for (qsizetype i = 0; i < states.caseFolded.size(); ++i) {
                if (!states.caseFolded[i].isEmpty())
                    byLength[states.caseFolded[i].size()].append(i);
            }
            for (const auto &[length, places] : byLength)
                states.caseFoldedByLength.append(places);
            for (const QString &name : std::as_const(states.folded)) {
                if (name.isEmpty())
                    continue;
                states.byFirstAndLength[firstAndLength(name.front(), name.size())].append(name);
            }
            made.append(states);
        }
        return made;
    }();
    return all[placeOf(country)];
}

// Each country's number among the table's distinct postcode patterns, and what each allows.
struct PostcodePatterns
{
    QList<qsizetype> index; // by the country's place in the table
    QList<PostcodeShape> shapes;
    QList<QChar> foldedFirstLetters; // of the shapes, case-folded as the runs' first letters are
    // Each pattern's number among the distinct weighings of a text's runs: patterns of one shape
    // and first letter allow the same lengths, so a text weighs them once.
    QList<qsizetype> weighing;
    qsizetype weighings = 0;
    QList<qsizetype> weighed; // by weighing, a pattern weighed so
    // By weighing, the places among the likely countries of those whose pattern is weighed so, as
    // sets of likelyWords words of bits.
    QList<quint64> likelyByWeighing;
    qsizetype likelyWords = 0;
};

const PostcodePatterns &postcodePatterns()
{
    static const PostcodePatterns patterns = [] {
        PostcodePatterns made;
        QHash<QByteArray, qsizetype> byPattern;
        for (const CountryFormat &country : countryFormats()) {
            auto found = byPattern.constFind(QByteArray(country.zip));
            if (found == byPattern.cend()) {
                found = byPattern.insert(country.zip, made.shapes.size());
                made.shapes.append(postcodeShape(QString::fromUtf8(country.zip)));
                made.foldedFirstLetters.append(made.shapes.last().firstLetter.toCaseFolded());
                made.weighing.append(made.weighings);
                for (qsizetype earlier = 0; earlier + 1 < made.shapes.size(); ++earlier) {
                    const PostcodeShape &a = made.shapes[earlier];
                    const PostcodeShape &b = made.shapes.last();
                    if (a.longest == b.longest && a.fewestDigits == b.fewestDigits &&
                        a.oneWord == b.oneWord &&
                        made.foldedFirstLetters[earlier] == made.foldedFirstLetters.last()) {
                        made.weighing.last() = made.weighing[earlier];
                        break;
                    }
                }
                if (made.weighing.last() == made.weighings) {
                    made.weighed.append(made.shapes.size() - 1);
                    ++made.weighings;
                }
            }
            made.index.append(*found);
        }
        const QList<const CountryFormat *> &likely = likelyCountries();
        made.likelyWords = (likely.size() + 63) / 64;
        made.likelyByWeighing.fill(0, made.weighings * made.likelyWords);
        for (qsizetype rank = 0; rank < likely.size(); ++rank) {
            const qsizetype weighing = made.weighing[made.index[placeOf(*likely[rank])]];
            made.likelyByWeighing[weighing * made.likelyWords + rank / 64] |= quint64(1)
                                                                              << (rank % 64);
        }
        return made;
    }();
    return patterns;
}

bool isPostcodeCharacter(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u' ' || c == u'-';
}

qsizetype patternOf(const CountryFormat &country)
{
    // Asked of every country for every text: the table and its patterns are found once.
    static const QList<qsizetype> &index = postcodePatterns().index;
    return index[placeOf(country)];
}

// The country's labels, made once: every postcode line read asks for them.
const QStringList &postcodeLabelsOf(const CountryFormat &country)
{
    static const QList<QStringList> all = [] {
        QList<QStringList> made;
        for (const CountryFormat &each : countryFormats()) {
            QStringList labels{QString::fromLatin1(each.key) + u'-'};
            for (const auto &[key, label] : kPostcodeLabels) {
                if (qstrcmp(key, each.key) == 0)
                    labels.append(QString::fromUtf8(label));
            }
            made.append(labels);
        }
        return made;
    }();
    return all[placeOf(country)];
}

} // namespace

PostcodeLengths::PostcodeLengths(const QString &text)
    : m_text(text)
    , m_validUtf16(QStringView(text).isValidUtf16())
    , m_mosts(postcodePatterns().weighings, -1)
    , m_lengths(postcodePatterns().shapes.size(), -1)
{
    Run run;
    Run word;
    qsizetype at = 0;
    // Ended at every character that is none of a postcode's: only a run begun is kept or reset.
    const auto end = [this, &at](Run &ended, QVarLengthArray<Run, 8> &kept) {
        if (ended.length == 0)
            return;
        ended.end = at;
        if (ended.digits > 0)
            kept.append(ended);
        ended = Run();
    };
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (!isPostcodeCharacter(c) || c == u' ' || c == u'-')
            end(word, m_words);
        if (!isPostcodeCharacter(c)) {
            end(run, m_runs);
            continue;
        }
        if (run.length++ == 0)
            run.firstLettersFrom = run.firstLettersTo = m_firstLetters.size();
        if (c == u' ' || c == u'-')
            continue;
        if (word.length == 0) {
            word.firstLettersFrom = m_firstLetters.size();
            word.firstLettersTo = word.firstLettersFrom + 1;
            m_firstLetters.append(c.toCaseFolded());
            run.firstLettersTo = m_firstLetters.size();
        }
        ++word.length;
        word.digits += c.isDigit() ? 1 : 0;
        run.digits += c.isDigit() ? 1 : 0;
    }
    end(word, m_words);
    end(run, m_runs);
    for (const Run &each : std::as_const(m_words))
        m_mostWordDigits = std::max(m_mostWordDigits, each.digits);
    for (const Run &each : std::as_const(m_runs))
        m_mostRunDigits = std::max(m_mostRunDigits, each.digits);
}

bool PostcodeLengths::startsAWordWith(const Run &run, QChar letter) const
{
    const QChar *from = m_firstLetters.cbegin() + run.firstLettersFrom;
    const QChar *to = m_firstLetters.cbegin() + run.firstLettersTo;
    return std::find(from, to, letter) != to;
}

qsizetype PostcodeLengths::atMost(const CountryFormat &country)
{
    // The country's own row is not read, as the empty pattern of a country without postcodes
    // allows none.
    return atMostOfWeighing(postcodePatterns().weighing[patternOf(country)]);
}

qsizetype PostcodeLengths::atMostOfWeighing(qsizetype weighing)
{
    if (const qsizetype known = std::as_const(m_mosts)[weighing]; known >= 0)
        return known;
    const PostcodePatterns &patterns = postcodePatterns();
    const qsizetype pattern = patterns.weighed[weighing];
    qsizetype &most = m_mosts[weighing];
    most = 0;
    const PostcodeShape &shape = patterns.shapes[pattern];
    const QChar first = patterns.foldedFirstLetters[pattern];
    // A postcode stands as a word of its own: one without spaces or hyphens is a whole word.
    if (shape.fewestDigits > (shape.oneWord ? m_mostWordDigits : m_mostRunDigits))
        return most;
    for (const Run &run : shape.oneWord ? m_words : m_runs) {
        if (run.digits < shape.fewestDigits || (!first.isNull() && !startsAWordWith(run, first)))
            continue;
        if (!shape.oneWord)
            most = std::max(most, std::min(run.length, shape.longest));
        else if (run.length <= shape.longest)
            most = std::max(most, run.length);
    }
    return most;
}

QVarLengthArray<PostcodeLengths::OfLength, 8> PostcodeLengths::candidatesByLength()
{
    // Asked for every text that names no country: each weighing is made once, and the likely
    // countries of each length are found as a set of their places, in order.
    const PostcodePatterns &patterns = postcodePatterns();
    const qsizetype words = patterns.likelyWords;
    QVarLengthArray<OfLength, 8> lengths;
    for (qsizetype weighing = 0; weighing < patterns.weighings; ++weighing) {
        const qsizetype most = atMostOfWeighing(weighing);
        if (most == 0)
            continue;
        auto at = std::find_if(lengths.begin(), lengths.end(),
                               [most](const OfLength &each) { return each.length <= most; });
        if (at == lengths.end() || at->length != most)
            at = lengths.insert(at, OfLength{most, QVarLengthArray<quint64, 4>(words, 0)});
        for (qsizetype word = 0; word < words; ++word)
            at->ranks[word] |= patterns.likelyByWeighing[weighing * words + word];
    }
    return lengths;
}

qsizetype PostcodeLengths::of(const CountryFormat &country)
{
    if (atMost(country) == 0)
        return 0;
    qsizetype &length = m_lengths[patternOf(country)];
    if (length < 0) {
        length = 0;
        // A postcode is written with the characters of a run alone and holds as many digits as
        // its pattern asks: the text is searched from the first run that holds them to the
        // character after the last, which the pattern's look beside it needs.
        const qsizetype fewestDigits = postcodePatterns().shapes[patternOf(country)].fewestDigits;
        qsizetype from = -1;
        qsizetype to = 0;
        for (const Run &run : std::as_const(m_runs)) {
            if (run.digits < fewestDigits)
                continue;
            if (from < 0)
                from = run.end - run.length;
            to = run.end;
        }
        if (from < 0)
            return length;
        const QStringView searched = QStringView(m_text).first(std::min(to + 1, m_text.size()));
        // Cut before the low half of a pair, the part searched is no whole UTF-16: the search
        // checks it, and finds nothing in it.
        const bool validUtf16 = m_validUtf16 && !searched.back().isHighSurrogate();
        postcodeExpression(country).forEachMatch(
            searched, from,
            [&](PostcodeExpression::Match match) {
                if (holdsDigit(searched.sliced(match.start, match.length)))
                    length = std::max(length, match.length);
                return true;
            },
            validUtf16);
    }
    return length;
}

const PostcodeExpression &postcodeExpression(const CountryFormat &country)
{
    // Countries that write their postcodes alike share one; each thread searches with its own.
    thread_local std::vector<std::unique_ptr<PostcodeExpression>> made(
        size_t(postcodePatterns().shapes.size()));
    std::unique_ptr<PostcodeExpression> &expression = made[size_t(patternOf(country))];
    if (!expression) {
        // "20011" is no postcode of its own inside "20011-000".
        expression = std::make_unique<PostcodeExpression>(
            QStringLiteral("(?<![\\p{L}\\p{N}]|\\p{N}-)(?:%1)(?![\\p{L}\\p{N}]|-\\p{N})")
                .arg(QString::fromUtf8(country.zip)));
    }
    return *expression;
}

bool mayHoldPostcode(const CountryFormat &country, QStringView text)
{
    const qsizetype fewest =
        std::max<qsizetype>(1, postcodePatterns().shapes[patternOf(country)].fewestDigits);
    qsizetype digits = 0;
    for (const QChar c : text) {
        if (c.isDigit() && ++digits >= fewest)
            return true;
    }
    return false;
}

bool isPostcode(const CountryFormat &country, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!*country.zip || trimmed.isEmpty())
        return false;
    bool whole = false;
    postcodeExpression(country).forEachMatch(trimmed, 0, [&](PostcodeExpression::Match match) {
        whole = match.start == 0 && match.length == trimmed.size();
        return false;
    });
    return whole && holdsDigit(trimmed);
}

QString withoutPostcodeLabel(const CountryFormat &country, const QString &text)
{
    const QStringList &labels = postcodeLabelsOf(country);
    const QString trimmed = text.trimmed();
    for (const QString &label : labels) {
        // A label stands as a word of its own ("CEP 01310-200"), never as the end of one.
        if (trimmed.endsWith(label, Qt::CaseInsensitive) &&
            (trimmed.size() == label.size() ||
             trimmed.at(trimmed.size() - label.size() - 1) == u' '))
            return trimmed.chopped(label.size()).trimmed();
    }
    return trimmed;
}

const QStringList &stateNamesOf(const CountryFormat &country)
{
    return statesOf(country).names;
}

const QStringList &caseFoldedStateNamesOf(const CountryFormat &country)
{
    return statesOf(country).caseFolded;
}

const QList<QList<qsizetype>> &caseFoldedStateNamesByLength(const CountryFormat &country)
{
    return statesOf(country).caseFoldedByLength;
}

namespace {

// Every country's states' names, folded, in one tree of their characters: the names that start
// at a place in a text are found by walking the text from there.
struct StateNameTree
{
    QHash<quint64, qint32> children; // by a node and the character that leads on from it
    QList<qint32> ends;              // by node: its set of countries where a name ends, or -1
    QList<bool> ideographic;         // by node: whether the name ending there holds an ideograph
    QList<quint64> countries;        // sets of words words of bits, by the countries' places
    qsizetype words = 0;
    std::bitset<128> asciiIdeographicFirsts; // ASCII characters an ideographic name starts with

    std::array<qint32, 128> asciiRoots; // the root's children by ASCII character, or -1

    static quint64 edge(qint32 node, QChar c) { return (quint64(node) << 16) | c.unicode(); }

    // Walked from every word of every text: the root's ASCII children are found without hashing.
    qint32 child(qint32 node, QChar c) const
    {
        return node == 0 && c.unicode() < asciiRoots.size() ? asciiRoots[c.unicode()]
                                                            : children.value(edge(node, c), -1);
    }
};

const StateNameTree &stateNameTree()
{
    static const StateNameTree tree = [] {
        StateNameTree made;
        made.asciiRoots.fill(-1);
        const std::span<const CountryFormat> countries = countryFormats();
        made.words = (qsizetype(countries.size()) + 63) / 64;
        made.ends.append(-1);
        made.ideographic.append(false);
        for (qsizetype place = 0; place < qsizetype(countries.size()); ++place) {
            for (const QString &name : statesOf(countries[size_t(place)]).folded) {
                if (name.isEmpty())
                    continue;
                qint32 node = 0;
                for (const QChar c : name) {
                    qint32 next = made.child(node, c);
                    if (next < 0) {
                        next = qint32(made.ends.size());
                        made.children.insert(StateNameTree::edge(node, c), next);
                        if (node == 0 && c.unicode() < made.asciiRoots.size())
                            made.asciiRoots[c.unicode()] = next;
                        made.ends.append(-1);
                        made.ideographic.append(false);
                    }
                    node = next;
                }
                if (made.ends[node] < 0) {
                    made.ends[node] = qint32(made.countries.size());
                    made.countries.resize(made.countries.size() + made.words);
                }
                made.countries[made.ends[node] + place / 64] |= quint64(1) << (place % 64);
                made.ideographic[node] = std::any_of(name.cbegin(), name.cend(), isIdeograph);
                if (made.ideographic[node] && name.front().unicode() < 0x80)
                    made.asciiIdeographicFirsts.set(name.front().unicode());
            }
        }
        return made;
    }();
    return tree;
}

} // namespace

StatesNamed::StatesNamed(const QString &original)
{
    const StateNameTree &tree = stateNameTree();
    m_countries.resize(tree.words);
    std::fill(m_countries.begin(), m_countries.end(), 0);
    const QString text = caseFolded(original);
    m_shire = text.contains(u"shire");
    for (qsizetype at = 0; at < text.size(); ++at) {
        const bool wordStart =
            at == 0 || !text.at(at - 1).isLetterOrNumber() || isIdeograph(text.at(at - 1));
        // Inside a word only an ideographic name can start.
        const char16_t first = text.at(at).unicode();
        if (!wordStart && first < 0x80 && !tree.asciiIdeographicFirsts.test(first))
            continue;
        qint32 node = 0;
        for (qsizetype next = at; next < text.size(); ++next) {
            node = tree.child(node, text.at(next));
            if (node < 0)
                break;
            if (tree.ends[node] >= 0 && (wordStart || tree.ideographic[node])) {
                for (qsizetype word = 0; word < tree.words; ++word)
                    m_countries[word] |= tree.countries[tree.ends[node] + word];
            }
        }
    }
}

bool StatesNamed::holds(const CountryFormat &country) const
{
    if (isBritish(country) && m_shire)
        return true;
    const qsizetype place = placeOf(country);
    return m_countries[place / 64] & (quint64(1) << (place % 64));
}

bool isState(const CountryFormat &country, const QString &text)
{
    const StateNames &states = statesOf(country);
    // A British county may be any name that ends in "shire".
    if (isSimplifiedAscii(text)) {
        // Asked of most lines of every reading: folded, such a text is its small letters, so it
        // is weighed against the names of its first letter and length without a copy.
        if (isBritish(country) && text.endsWith(u"shire", Qt::CaseInsensitive) &&
            !text.contains(u' '))
            return true;
        const auto names =
            states.byFirstAndLength.constFind(firstAndLength(text.front().toLower(), text.size()));
        return names != states.byFirstAndLength.cend() &&
               std::any_of(names->cbegin(), names->cend(), [&text](const QString &name) {
                   return name.compare(text, Qt::CaseInsensitive) == 0;
               });
    }
    const QString wanted = folded(text);
    if (isBritish(country) && wanted.endsWith(u"shire") && !wanted.contains(u' '))
        return true;
    return states.folded.contains(wanted);
}

const QList<const CountryFormat *> &likelyCountries()
{
    static const QList<const CountryFormat *> ordered = [] {
        QList<const CountryFormat *> countries;
        for (const char *key : kLikelyCountries)
            countries.append(&countryFormat(QString::fromLatin1(key)));
        for (const CountryFormat &country : countryFormats()) {
            if (!countries.contains(&country) && isCountryCode(QString::fromLatin1(country.key)))
                countries.append(&country);
        }
        return countries;
    }();
    return ordered;
}

} // namespace postal
