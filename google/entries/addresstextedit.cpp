#include "google/entries/addresstextedit.h"

#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/postal/postalwriter.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace tolvane {

namespace {

using postal::Field;

// Characters of the text, from start to end.
struct Span
{
    qsizetype start = -1;
    qsizetype end = -1;

    bool found() const { return start >= 0; }
    bool overlaps(const Span &other) const
    {
        return found() && other.found() && start < other.end && other.start < end;
    }
};

struct Splice
{
    qsizetype start;
    qsizetype length;
    QString text;
};

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isBlank(QChar c)
{
    return c.isSpace() && !isLineEnd(c);
}

QString lineEndOf(const QString &text)
{
    if (text.contains(QStringLiteral("\r\n")))
        return QStringLiteral("\r\n");
    if (!text.contains(u'\n') && text.contains(u'\r'))
        return QStringLiteral("\r");
    return QStringLiteral("\n");
}

// What parts a new line from the line before: a line end, or in an address written on one line
// of parts between commas, a comma.
QString partBreakOf(const QString &text)
{
    const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r');
    return oneLine && text.contains(u',') ? QStringLiteral(", ") : lineEndOf(text);
}

// What parts the text at `end` from the next word on its line ("", ", "); none where the line
// ends there or a word follows at once.
QString lineGoesOnWith(const QString &text, qsizetype end)
{
    qsizetype next = end;
    while (next < text.size() && !text.at(next).isLetterOrNumber() && text.at(next) != u'\n' &&
           text.at(next) != u'\r')
        ++next;
    if (next >= text.size() || !text.at(next).isLetterOrNumber())
        return {};
    return text.mid(end, next - end);
}

// Ideographic scripts write their parts without a space between them ("東京都千代田区千代田1-1"),
// so an ideograph ends no word of the part beside it.
bool isWordCharacter(const QString &text, qsizetype index)
{
    return index >= 0 && index < text.size() && text.at(index).isLetterOrNumber() &&
           text.at(index).unicode() < 0x2e80;
}

// Where the value, as the reading gives it, ends when it is written at `at`: the reading makes one
// blank of each run of blanks, and a comma that parts a line's pieces may have none after it in
// the text. -1 where it is not written there.
qsizetype endOfValueAt(const QString &text, qsizetype at, const QString &value)
{
    qsizetype t = at;
    for (qsizetype v = 0; v < value.size();) {
        if (isBlank(value.at(v))) {
            const bool afterComma = v > 0 && value.at(v - 1) == u',';
            while (v < value.size() && isBlank(value.at(v)))
                ++v;
            const qsizetype blanks = t;
            while (t < text.size() && isBlank(text.at(t)))
                ++t;
            if (t == blanks && !afterComma)
                return -1;
            continue;
        }
        if (t >= text.size() || text.at(t) != value.at(v))
            return -1;
        ++t;
        ++v;
    }
    return t;
}

// Where the value stands in the text, from `from` on, clear of the spans already taken: as a part
// of its own (not inside a longer word) where it stands so, else inside a word ("FO100" holds the
// Faroese postcode "100").
Span partAt(const QString &text, const QString &value, qsizetype from, const QList<Span> &taken)
{
    if (value.isEmpty())
        return {};
    Span inWord;
    for (qsizetype at = text.indexOf(value.front(), from); at >= 0;
         at = text.indexOf(value.front(), at + 1)) {
        const qsizetype end = endOfValueAt(text, at, value);
        if (end < 0)
            continue;
        const Span span{at, end};
        if (std::any_of(taken.cbegin(), taken.cend(),
                        [&span](const Span &t) { return t.overlaps(span); }))
            continue;
        if (!isWordCharacter(text, at - 1) && !isWordCharacter(text, end))
            return span;
        if (!inWord.found())
            inWord = span;
    }
    return inWord;
}

// The first place of the value from `from` on, else from the text's start.
Span partFrom(const QString &text, const QString &value, qsizetype from, const QList<Span> &taken)
{
    const Span after = partAt(text, value, from, taken);
    return after.found() ? after : partAt(text, value, 0, taken);
}

// Where the line that holds the span starts, and where it ends (before its line end).
Span lineAround(const QString &text, const Span &span)
{
    qsizetype start = span.start;
    while (start > 0 && !isLineEnd(text.at(start - 1)))
        --start;
    qsizetype end = span.end;
    while (end < text.size() && !isLineEnd(text.at(end)))
        ++end;
    return {start, end};
}

// The line with the line end before it, else (the first line) the one after it: a line taken out
// of the text, so that lines taken out one after the other share none.
Span withLineEnd(const QString &text, const Span &line)
{
    qsizetype start = line.start;
    if (start > 0 && text.at(start - 1) == u'\n')
        --start;
    if (start > 0 && text.at(start - 1) == u'\r')
        --start;
    if (start < line.start)
        return {start, line.end};
    qsizetype end = line.end;
    if (end < text.size() && text.at(end) == u'\r')
        ++end;
    if (end < text.size() && text.at(end) == u'\n')
        ++end;
    return {line.start, end};
}

bool isPartSeparator(QChar c)
{
    return isBlank(c) || c == u',' || c == u'-' || c == u'–' || c == u'/';
}

// The span of a part taken out of its line with the separator that parts it from the part before
// it ("Springfield, IL 62704" without the state is "Springfield 62704"), else from the one after
// it; the whole line with its line end where nothing else stands on it.
Span takenOut(const QString &text, const Span &part)
{
    const Span line = lineAround(text, part);
    const auto holdsWords = [&text](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (text.at(i).isLetterOrNumber())
                return true;
        }
        return false;
    };
    const bool before = holdsWords(line.start, part.start);
    const bool after = holdsWords(part.end, line.end);
    if (!before && !after)
        return withLineEnd(text, line);
    Span taken = part;
    // A part written against the one after it ("東京都千代田区") leaves the separator before it
    // to part those either side.
    const bool againstNext = after && !isPartSeparator(text.at(part.end));
    if (before && !againstNext) {
        while (taken.start > line.start && isPartSeparator(text.at(taken.start - 1)))
            --taken.start;
    } else if (!before) {
        while (taken.end < line.end && isPartSeparator(text.at(taken.end)))
            ++taken.end;
    }
    return taken;
}

// Where each part of the reading stands in Google's text.
struct Placed
{
    postal::AddressParts read;
    QStringList streets;       // the reading's street lines
    QList<Span> streetSpans;   // where each stands
    qsizetype streetBlock = 0; // how many of them, from the first, stand one below the other
    Span city;
    Span state;
    Span zip;
    Span country;
};

// Whether only line ends and blanks stand between the two spans, a line end among them.
bool nextLines(const QString &text, const Span &above, const Span &below)
{
    if (!above.found() || !below.found() || below.start < above.end)
        return false;
    bool lineEnd = false;
    for (qsizetype i = above.end; i < below.start; ++i) {
        if (isLineEnd(text.at(i)))
            lineEnd = true;
        else if (!isBlank(text.at(i)))
            return false;
    }
    return lineEnd;
}

Placed placeParts(const QString &text, const postal::AddressParts &read)
{
    Placed placed;
    placed.read = read;
    QList<Span> taken;
    if (!read.country.isEmpty()) {
        // The country closes the text: its last place.
        for (qsizetype from = 0;;) {
            const Span at = partAt(text, read.country, from, {});
            if (!at.found())
                break;
            placed.country = at;
            from = at.start + 1;
        }
        taken.append(placed.country);
    }
    if (!read.street.isEmpty())
        placed.streets = read.street.split(u'\n');
    qsizetype from = 0;
    for (const QString &line : std::as_const(placed.streets)) {
        const Span at = partFrom(text, line, from, taken);
        placed.streetSpans.append(at);
        if (at.found()) {
            taken.append(at);
            from = at.end;
        }
    }
    while (placed.streetBlock < placed.streetSpans.size() &&
           (placed.streetBlock == 0 ? placed.streetSpans[0].found()
                                    : nextLines(text, placed.streetSpans[placed.streetBlock - 1],
                                                placed.streetSpans[placed.streetBlock])))
        ++placed.streetBlock;
    // The postcode first, the most telling; then town and state, each looked for after the
    // street and after the other, so that a town named as its state ("New York, New York")
    // has each its own place.
    const qsizetype afterStreet =
        placed.streetBlock > 0 ? placed.streetSpans[placed.streetBlock - 1].end : 0;
    placed.zip = partFrom(text, read.zip, afterStreet, taken);
    taken.append(placed.zip);
    placed.city = partFrom(text, read.city, afterStreet, taken);
    taken.append(placed.city);
    placed.state =
        partFrom(text, read.state, placed.city.found() ? placed.city.end : afterStreet, taken);
    return placed;
}

Span spanOf(const Placed &placed, Field field)
{
    switch (field) {
    case Field::Street:
        return placed.streetBlock > 0 ? placed.streetSpans[0] : Span();
    case Field::City:
        return placed.city;
    case Field::State:
        return placed.state;
    case Field::Zip:
        return placed.zip;
    case Field::Locality:
        break;
    }
    return {};
}

QString valueOf(const Placed &placed, Field field)
{
    switch (field) {
    case Field::Street:
        return placed.streets.value(0);
    case Field::City:
        return placed.read.city;
    case Field::State:
        return placed.read.state;
    case Field::Zip:
        return placed.read.zip;
    case Field::Locality:
        break;
    }
    return {};
}

// The layout the address is written in, in the script of its parts.
const QList<postal::LayoutLine> &layoutOf(const Placed &placed, const QString &value)
{
    const bool latin =
        postal::isLatinText(placed.read.street + placed.read.city + placed.read.state + value);
    return postal::countryLayout(postal::countryFormat(postal::layoutCodeOf(placed.read)), latin);
}

// The line of the layout that writes the field, and the field's place on it; -1 where none does.
std::pair<qsizetype, qsizetype> placeInLayout(const QList<postal::LayoutLine> &lines, Field field)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const qsizetype index = lines[i].fields.indexOf(field); index >= 0)
            return {i, index};
    }
    return {-1, -1};
}

// The part's span with the fixed words its layout writes before it ("FO100", "SI-1000",
// "〒100-0001"), which go with it when it is taken out.
Span withFixedWords(const QString &text, const Placed &placed, Field field, Span span)
{
    const QString value = valueOf(placed, field);
    const QList<postal::LayoutLine> &lines = layoutOf(placed, value);
    const auto [line, index] = placeInLayout(lines, field);
    if (line < 0)
        return span;
    const QString words = postal::textBeforePart(lines[line], index, QString(), value).trimmed();
    qsizetype start = span.start;
    while (start > 0 && isBlank(text.at(start - 1)))
        --start;
    if (!words.isEmpty() && start >= words.size() &&
        QStringView(text)
                .sliced(start - words.size(), words.size())
                .compare(words, Qt::CaseInsensitive) == 0)
        span.start = start - words.size();
    return span;
}

// A part the text does not hold yet, where its country's layout writes it: beside a part of its
// line that the text holds, with the layout's separator and fixed words, else on a line of its own
// below the nearest line above it in the layout that the text holds, else above the nearest
// below, else at the end.
Splice insertion(const QString &text, const Placed &placed, Field field, const QString &value)
{
    const QList<postal::LayoutLine> &lines = layoutOf(placed, value);
    const auto [lineOfField, index] = placeInLayout(lines, field);
    const QString newLine = partBreakOf(text);
    if (lineOfField < 0)
        return {text.size(), 0, newLine + value};
    const postal::LayoutLine &line = lines[lineOfField];
    for (qsizetype i = index - 1; i >= 0; --i) {
        const Span beside = spanOf(placed, line.fields[i]);
        if (beside.found())
            return {beside.end, 0,
                    postal::textBeforePart(line, index, valueOf(placed, line.fields[i]), value) +
                        value};
    }
    for (qsizetype i = index + 1; i < line.fields.size(); ++i) {
        const Span beside = spanOf(placed, line.fields[i]);
        if (!beside.found())
            continue;
        // Before the fixed words the layout writes with the part beside ("PR 00901").
        const QString besideValue = valueOf(placed, line.fields[i]);
        const QString words = postal::textBeforePart(line, i, QString(), besideValue);
        const QString between = postal::textBeforePart(line, i, value, besideValue);
        qsizetype at = beside.start;
        const QString wordsWritten = words.trimmed();
        if (!wordsWritten.isEmpty() && QStringView(text).left(at).trimmed().endsWith(wordsWritten))
            at = text.lastIndexOf(wordsWritten, at - 1);
        return {at, 0,
                postal::textBeforePart(line, index, QString(), value) + value +
                    between.left(between.size() - words.size())};
    }
    const QString alone = postal::textBeforePart(line, index, QString(), value) + value;
    for (qsizetype i = lineOfField - 1; i >= 0; --i) {
        for (const Field each : lines[i].fields) {
            const Span above = spanOf(placed, each);
            if (above.found())
                return {lineAround(text, above).end, 0, newLine + alone};
        }
    }
    for (qsizetype i = lineOfField + 1; i < lines.size(); ++i) {
        for (const Field each : lines[i].fields) {
            const Span below = spanOf(placed, each);
            if (below.found())
                return {lineAround(text, below).start, 0, alone + newLine};
        }
    }
    const qsizetype end = placed.country.found() ? lineAround(text, placed.country).start : -1;
    return end > 0 ? Splice{end, 0, alone + newLine} : Splice{text.size(), 0, newLine + alone};
}

// The street's lines as the editor shows them: the first and the further ones.
QStringList streetLines(const zeltor::GoogleAddress &address)
{
    QStringList lines;
    if (!address.street1.isEmpty())
        lines.append(address.street1);
    if (!address.street2.isEmpty())
        lines += address.street2.split(u'\n');
    return lines;
}

// The street lines' changes: a line changed in its characters where it stands; a line taken away
// from the street's own lines with its line end, while a line the reading left in the street from
// elsewhere in the text (a region below the town) stays where it stands; a line added after the
// street's lines.
void streetSplices(const QString &text, const Placed &placed, const zeltor::GoogleAddress &shown,
                   const zeltor::GoogleAddress &wanted, QList<Splice> &splices)
{
    const QStringList was = streetLines(shown);
    const QStringList now = streetLines(wanted);
    if (was == now)
        return;
    // Where each line shown stands: the reading's line of the same place, or of the same words
    // where the reading has other lines (Google's parts beside its text).
    QList<Span> spans;
    QList<bool> ownLines;
    for (qsizetype i = 0; i < was.size(); ++i) {
        qsizetype at = placed.streets.size() == was.size() ? i : placed.streets.indexOf(was[i]);
        spans.append(at >= 0 ? placed.streetSpans[at] : Span());
        ownLines.append(at >= 0 && at < placed.streetBlock);
    }
    qsizetype head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head])
        ++head;
    qsizetype tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const qsizetype changed = std::min(was.size(), now.size()) - head - tail;
    QStringList added;
    for (qsizetype i = head; i < was.size() - tail; ++i) {
        const qsizetype k = i - head;
        if (k < changed && spans[i].found()) {
            splices.append({spans[i].start, spans[i].end - spans[i].start, now[i]});
        } else if (k < changed) {
            added.append(now[i]);
        } else if (ownLines[i] && spans[i].found()) {
            const Span out = takenOut(text, spans[i]);
            splices.append({out.start, out.end - out.start, QString()});
        }
    }
    for (qsizetype i = head + changed; i < now.size() - tail; ++i)
        added.append(now[i]);
    if (added.isEmpty())
        return;
    // Below the last of the street's own lines before them, else above its first, else where
    // the layout writes a street.
    const QString newLine = partBreakOf(text);
    qsizetype below = std::min(head + changed, placed.streetBlock) - 1;
    while (below >= 0 && !spans.value(below).found())
        --below;
    if (below >= 0) {
        // A street that shares its line with the parts after it ("heidestraße 19 51147 köln")
        // takes the new lines into that line, parted as the line parts its own.
        const QString beside = lineGoesOnWith(text, spans[below].end);
        const QString parting = beside.isEmpty() ? newLine : beside;
        splices.append({spans[below].end, 0, parting + added.join(parting)});
    } else if (placed.streetBlock > 0) {
        splices.append({placed.streetSpans[0].start, 0, added.join(newLine) + newLine});
    } else {
        splices.append(insertion(text, placed, Field::Street, added.join(newLine)));
    }
}

} // namespace

QString editedAddressText(const QString &text, const zeltor::GoogleAddress &shown,
                          const zeltor::GoogleAddress &wanted)
{
    const Placed placed = placeParts(text, postal::readAddress(text, postal::defaultCountryCode()));
    QList<Splice> splices;
    streetSplices(text, placed, shown, wanted, splices);
    const struct
    {
        Field field;
        Span at;
        const QString &before;
        const QString &now;
    } parts[] = {{Field::City, placed.city, shown.city, wanted.city},
                 {Field::State, placed.state, shown.state, wanted.state},
                 {Field::Zip, placed.zip, shown.postal, wanted.postal}};
    for (const auto &[field, at, before, now] : parts) {
        if (before == now)
            continue;
        if (at.found() && !now.isEmpty()) {
            splices.append({at.start, at.end - at.start, now});
        } else if (at.found()) {
            const Span out = takenOut(text, withFixedWords(text, placed, field, at));
            splices.append({out.start, out.end - out.start, QString()});
        } else if (!now.isEmpty()) {
            splices.append(insertion(text, placed, field, now));
        }
    }
    if (shown.country != wanted.country) {
        if (placed.country.found() && !wanted.country.isEmpty()) {
            splices.append(
                {placed.country.start, placed.country.end - placed.country.start, wanted.country});
        } else if (placed.country.found()) {
            const Span out = takenOut(text, placed.country);
            splices.append({out.start, out.end - out.start, QString()});
        } else if (!wanted.country.isEmpty()) {
            splices.append({text.size(), 0, partBreakOf(text) + wanted.country});
        }
    }
    // From the end, so that each splice's place still holds; of two at one place, the one made
    // first stands first.
    QList<qsizetype> order(splices.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&splices](qsizetype a, qsizetype b) {
        return splices[a].start > splices[b].start ||
               (splices[a].start == splices[b].start && a > b);
    });
    QString edited = text;
    qsizetype limit = text.size();
    for (const qsizetype i : order) {
        Splice splice = splices[i];
        // Lines taken out one after the other share the line end between them.
        if (splice.text.isEmpty())
            splice.length = std::min(splice.length, limit - splice.start);
        // Two changes of one place: the later would undo the earlier.
        if (splice.start + splice.length > limit)
            continue;
        edited.replace(splice.start, splice.length, splice.text);
        limit = splice.start;
    }
    return edited;
}

void applyEdit(GDataAddressParts &parts, const zeltor::GoogleAddress &shown,
               const zeltor::GoogleAddress &wanted)
{
    if (shown.street1 != wanted.street1 || shown.street2 != wanted.street2) {
        parts.streetAddress = wanted.street1;
        if (!wanted.street2.isEmpty())
            parts.streetAddress += u'\n' + wanted.street2;
        parts.extendedAddress.clear();
        parts.poBox.clear();
    }
    if (shown.city != wanted.city)
        parts.city = wanted.city;
    if (shown.state != wanted.state)
        parts.region = wanted.state;
    if (shown.postal != wanted.postal)
        parts.postalCode = wanted.postal;
    if (shown.country != wanted.country) {
        parts.country = wanted.country;
        parts.countryCode = postal::countryCodeForNameOrCode(wanted.country).toUpper();
    }
}

QString newAddressText(const zeltor::GoogleAddress &address)
{
    QString street = address.street1;
    if (!address.street2.isEmpty())
        street += u'\n' + address.street2;
    return postal::writeAddress(
        {street, address.city, address.state, address.postal, address.country, QString()});
}

} // namespace tolvane
