/*
 * Reads a postcode pattern once, with no text, to bound what it can match. ShapeReader walks the
 * pattern with one cursor: alternatives calls sequence, sequence calls atom and quantified, and
 * atom recurses into alternatives for each group, so lengths and digit counts combine from the
 * bottom up. During the same walk it notes any space or hyphen it meets. postcodeShape then takes
 * the first letter from the raw pattern text, outside that walk.
 */
#include "platform/addressbook/postal/postcodeshape.h"

#include <algorithm>
#include <limits>

namespace postal {

namespace {

// Stands for no upper bound ("*", "+", "{2,}"); longest is capped at it, so sums and products stay
// in range.
constexpr qsizetype kUnbounded = std::numeric_limits<int>::max();

// A saturating product: an unbounded factor, or a product past the bound, gives kUnbounded.
// "\d{5}" gives times(1, 5) = 5.
qsizetype times(qsizetype count, qsizetype by)
{
    return count >= kUnbounded || by >= kUnbounded ? kUnbounded : std::min(count * by, kUnbounded);
}

// How long a match can be, and how few digits it holds.
struct Extent
{
    qsizetype longest = 0;
    qsizetype fewestDigits = 0;
};

// A recursive reading of the pattern: alternatives of sequences of quantified atoms.
class ShapeReader
{
public:
    explicit ShapeReader(const QString &pattern)
        : m_pattern(pattern)
    {}

    // A match is as long as its longest branch and holds as few digits as its poorest one, so
    // "\d{4}|[A-Z]{2}\d{3}" gives longest 5 and fewest 3.
    Extent alternatives()
    {
        Extent shape = sequence();
        while (at(u'|')) {
            ++m_at;
            const Extent other = sequence();
            shape = {std::max(shape.longest, other.longest),
                     std::min(shape.fewestDigits, other.fewestDigits)};
        }
        return shape;
    }

    bool separated() const { return m_separated; }

private:
    bool at(QChar c) const { return m_at < m_pattern.size() && m_pattern.at(m_at) == c; }

    static bool isSeparator(QChar c) { return c == u' ' || c == u'-'; }

    Extent sequence()
    {
        Extent shape;
        // Stops at "|" or ")" without consuming them, which leaves them to alternatives and to the
        // group in atom.
        while (m_at < m_pattern.size() && !at(u'|') && !at(u')')) {
            const Extent atom = quantified(this->atom());
            // Lengths and digit counts add up along a sequence, so "HR-\d{5}" is 8 long with 5
            // digits.
            shape = {std::min(shape.longest + atom.longest, kUnbounded),
                     shape.fewestDigits + atom.fewestDigits};
        }
        return shape;
    }

    Extent atom()
    {
        const QChar c = m_pattern.at(m_at++);
        // A group, capturing or "(?:", is read as nested alternatives. A missing ")" ends the
        // group at the pattern's end.
        if (c == u'(') {
            if (at(u'?') && m_at + 1 < m_pattern.size() && m_pattern.at(m_at + 1) == u':')
                m_at += 2;
            const Extent shape = alternatives();
            if (at(u')'))
                ++m_at;
            return shape;
        }
        if (c == u'[')
            return {1, digitClass() ? 1 : 0};
        if (c == u'\\' && m_at < m_pattern.size()) {
            const QChar escaped = m_pattern.at(m_at++);
            m_separated = m_separated || isSeparator(escaped);
            return {1, escaped == u'd' ? 1 : 0};
        }
        m_separated = m_separated || isSeparator(c);
        return {1, c.isDigit() ? 1 : 0};
    }

    // The class after its "[": whether it holds digits alone ("[0-4]", "[679]").
    bool digitClass()
    {
        bool digits = true;
        bool first = true;
        // Reads up to the closing "]". Any escape other than "\d", or any non-digit member, makes
        // the class not all digits, so "[0-9A]" fails.
        while (m_at < m_pattern.size() && !at(u']')) {
            QChar c = m_pattern.at(m_at++);
            if (c == u'\\' && m_at < m_pattern.size()) {
                c = m_pattern.at(m_at++);
                m_separated = m_separated || isSeparator(c);
                digits = digits && c == u'd';
                continue;
            }
            // A hyphen between two characters makes a range.
            const bool range = c == u'-' && !first && !at(u']');
            // A hyphen that starts or ends the class ("[- ]") is literal and, like a space, splits
            // words.
            m_separated = m_separated || c == u' ' || (c == u'-' && !range);
            digits = digits && (c.isDigit() || range);
            first = false;
        }
        // Steps over the "]". On an unclosed class the cursor moves past the end, which every
        // bounds check treats as the end.
        ++m_at;
        return digits;
    }

    Extent quantified(Extent shape)
    {
        // An atom that may be absent guarantees no digits. "?" keeps its length and "*" makes the
        // length unbounded.
        if (at(u'?') || at(u'*')) {
            const bool once = at(u'?');
            ++m_at;
            return {once ? shape.longest : kUnbounded, 0};
        }
        if (at(u'+')) {
            ++m_at;
            return {kUnbounded, shape.fewestDigits};
        }
        if (!at(u'{'))
            return shape;
        const qsizetype close = m_pattern.indexOf(u'}', m_at);
        // A "{" without "}" is left unread, so the next atom reads it as a literal character.
        if (close < 0)
            return shape;
        const QString counts = m_pattern.mid(m_at + 1, close - m_at - 1);
        m_at = close + 1;
        // Without a comma the one number is both least and most, and an empty most is unbounded.
        // "\d{3,4}" gives longest 4 and fewest 3.
        const qsizetype comma = counts.indexOf(u',');
        const qsizetype least = counts.left(comma < 0 ? counts.size() : comma).toLongLong();
        const QString most = comma < 0 ? counts : counts.mid(comma + 1);
        const qsizetype atMost = most.isEmpty() ? kUnbounded : most.toLongLong();
        return {times(shape.longest, atMost), times(shape.fewestDigits, least)};
    }

    const QString &m_pattern;
    qsizetype m_at = 0;
    bool m_separated = false;
};

} // namespace

PostcodeShape postcodeShape(const QString &pattern)
{
    ShapeReader reader(pattern);
    const Extent extent = reader.alternatives();
    // oneWord holds only when no space or hyphen was met anywhere in the walk, including inside
    // groups and classes.
    PostcodeShape shape{extent.longest, extent.fewestDigits, !reader.separated(), QChar()};
    // Alternatives end the letter a pattern starts with; "ASCN 1ZZ" starts with its "A".
    const auto optional = [&pattern] {
        // True when "?", "*" or "{" follows the first letter, since these could leave it out.
        return pattern.size() > 1 && QStringLiteral("?*{").contains(pattern.at(1));
    };
    // The letter is kept in capitals so that it compares the same whichever case the pattern wrote
    // it in.
    if (!pattern.isEmpty() && pattern.front().isLetter() && !optional() && !pattern.contains(u'|'))
        shape.firstLetter = pattern.front().toUpper();
    return shape;
}

} // namespace postal
