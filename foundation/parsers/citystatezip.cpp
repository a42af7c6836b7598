#include "foundation/parsers/citystatezip.h"

#include "foundation/parsers/countrynames.h"
#include "foundation/parsers/parserkeys.h"
#include "foundation/text/textconversion.h"
#include "foundation/text/textpieces.h"
#include "foundation/text/zeltorstring.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/defaults/userdefaults.h"

#include <QStringList>

#include <span>

namespace zeltor {
namespace {

// Words first to last, counted from 1; a negative number counts from the end (-1 is the last
// word). {0, 0} takes no word.
struct Words
{
    int first = 0;
    int last = 0;
};

// One row of a table: the number of words it is for (or that number and more), the word whose
// digit the row asks for (0 when it asks for none), and the words of each position.
struct Row
{
    int count;
    bool orMore;
    int digitWord;
    Words p1, p2, p3, country;
};

constexpr Words kNone{};
constexpr Words w(int first, int last)
{
    return {first, last};
}
constexpr Words w(int only)
{
    return {only, only};
}

// A line without a comma, or with two or more: W1 ... Wn.
constexpr Row kNoCommaTable[] = {
    {1, false, 1, kNone, kNone, w(1), kNone},      {1, false, 0, w(1), kNone, kNone, kNone},
    {2, false, 1, kNone, kNone, w(1), w(2)},       {2, false, 2, w(1), kNone, w(2), kNone},
    {2, false, 0, w(1), w(2), kNone, kNone},       {3, false, 3, w(1), w(2), w(3), kNone},
    {3, false, 0, w(1, 2), w(3), kNone, kNone},    {4, false, 3, w(1), w(2), w(3), w(4)},
    {4, false, 4, w(1, 2), w(3), w(4), kNone},     {4, false, 2, w(1), kNone, w(2), w(3, 4)},
    {4, false, 0, w(1, 2), w(3, 4), kNone, kNone}, {5, false, 4, w(1, 2), w(3), w(4), w(5)},
    {5, false, 5, w(1, 2), w(3, 4), w(5), kNone},  {5, false, 3, w(1), w(2), w(3), w(4, 5)},
    {5, false, 0, w(1, 2), w(3), kNone, w(4, 5)},  {6, true, 0, w(1, -3), w(-2), w(-1), kNone},
};

// The words after a line's one comma: V1 ... Vm. The first position is the piece before the
// comma, so these rows leave it empty.
constexpr Row kCommaTable[] = {
    {1, false, 1, kNone, kNone, w(1), kNone},     {1, false, 0, kNone, w(1), kNone, kNone},
    {2, false, 2, kNone, w(1), w(2), kNone},      {2, false, 0, kNone, w(1, 2), kNone, kNone},
    {3, false, 3, kNone, w(1, 2), w(3), kNone},   {3, false, 2, kNone, w(1), w(2), w(3)},
    {3, false, 1, kNone, kNone, w(1), w(2, 3)},   {3, false, 0, kNone, w(1, 2), kNone, w(3)},
    {4, false, 3, kNone, w(1, 2), w(3), w(4)},    {4, false, 4, kNone, w(1, 3), w(4), kNone},
    {4, false, 2, kNone, w(1), w(2), w(3, 4)},    {4, false, 0, kNone, w(1, 2), kNone, w(3, 4)},
    {5, false, 3, kNone, w(1, 2), w(3), w(4, 5)}, {5, false, 4, kNone, w(1, 3), w(4), w(5)},
    {5, false, 5, kNone, w(1, 4), w(5), kNone},   {5, false, 0, kNone, w(1, 3), kNone, w(4, 5)},
    {6, true, 0, kNone, w(1, -2), w(-1), kNone},
};

// The three positions of the line and the country as it is written there.
struct Positions
{
    QString p1, p2, p3, country;
};

QString take(const QStringList &words, Words span)
{
    const auto position = [&](int number) {
        return number < 0 ? int(words.size()) + 1 + number : number;
    };
    if (span.first == 0)
        return QString();
    const int first = position(span.first);
    const int last = position(span.last);
    return words.mid(first - 1, last - first + 1).join(u' ');
}

bool hasDigit(const QStringList &words, int number)
{
    return countOfDigitsInString(words.at(number - 1)) > 0;
}

// The first row for this many words whose digit test holds; rows of one count are in order.
const Row *rowFor(std::span<const Row> table, const QStringList &words)
{
    const int count = int(words.size());
    for (const Row &row : table) {
        const bool fits = row.orMore ? count >= row.count : count == row.count;
        if (fits && (row.digitWord == 0 || hasDigit(words, row.digitWord)))
            return &row;
    }
    return nullptr;
}

Positions positionsOf(std::span<const Row> table, const QStringList &words)
{
    const Row *row = rowFor(table, words);
    if (!row)
        return {};
    return {take(words, row->p1), take(words, row->p2), take(words, row->p3),
            take(words, row->country)};
}

Positions readPositions(const QString &line)
{
    const QString squeezed = squeeze(line);
    const QStringList pieces = squeezed.split(u',');
    if (pieces.size() == 2) {
        Positions positions =
            positionsOf(kCommaTable, clean(pieces.at(1)).split(u' ', Qt::SkipEmptyParts));
        positions.p1 = pieces.at(0);
        return positions;
    }
    return positionsOf(kNoCommaTable, squeezed.split(u' ', Qt::SkipEmptyParts));
}

// The position whose preference names the field's label; "" when none does.
QString fieldAt(const Positions &positions, const QString &addressKey)
{
    const QString label = localizedPropertyOrLabel(addressKey);
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.stringForKey(kLabel1Key) == label)
        return positions.p1;
    if (defaults.stringForKey(kLabel2Key) == label)
        return positions.p2;
    if (defaults.stringForKey(kLabel3Key) == label)
        return positions.p3;
    return QString();
}

bool isKept(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u' ' || c == u'-';
}

// The value's leading run of letters, digits, spaces and hyphens ("Springfield." gives
// "Springfield"); a value that does not begin with one of them stays as it is.
QString leadingRun(const QString &value)
{
    qsizetype start = 0;
    while (start < value.size() && value.at(start).isSpace())
        ++start;
    if (start == value.size() || !isKept(value.at(start)))
        return value;
    qsizetype end = start;
    while (end < value.size() && isKept(value.at(end)))
        ++end;
    return value.mid(start, end - start);
}

QString stateSpelling(const QString &state)
{
    return state.size() == 2 ? state.toUpper() : capitalizedString(state);
}

QString countryOf(QString written)
{
    if (written.isEmpty()) {
        const QString preferred = UserDefaults::standard().stringForKey(kDefaultCountryKey);
        return preferred.isEmpty() ? localeCountryName() : preferred;
    }
    if (written == QStringLiteral("USA"))
        written = QStringLiteral("US");
    const QString name = countryNameForCode(written);
    return name.isEmpty() ? written : name;
}

} // namespace

CityStateZip parseCSZ(const QString &line)
{
    const Positions positions = readPositions(line);
    return {leadingRun(fieldAt(positions, kABAddressCityKey)),
            stateSpelling(leadingRun(fieldAt(positions, kABAddressStateKey))),
            leadingRun(fieldAt(positions, kABAddressZIPKey)),
            countryOf(leadingRun(positions.country))};
}

} // namespace zeltor
