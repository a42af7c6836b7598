#include "platform/addressbook/postal/postcodeshape.h"

#include <algorithm>
#include <limits>

namespace postal {

namespace {

constexpr qsizetype kUnbounded = std::numeric_limits<int>::max();

qsizetype times(qsizetype count, qsizetype by)
{
    return count >= kUnbounded || by >= kUnbounded ? kUnbounded : std::min(count * by, kUnbounded);
}

// A recursive reading of the pattern: alternatives of sequences of quantified atoms.
class ShapeReader
{
public:
    explicit ShapeReader(const QString &pattern)
        : m_pattern(pattern)
    {}

    PostcodeShape alternatives()
    {
        PostcodeShape shape = sequence();
        while (at(u'|')) {
            ++m_at;
            const PostcodeShape other = sequence();
            shape = {std::max(shape.longest, other.longest),
                     std::min(shape.fewestDigits, other.fewestDigits)};
        }
        return shape;
    }

private:
    bool at(QChar c) const { return m_at < m_pattern.size() && m_pattern.at(m_at) == c; }

    PostcodeShape sequence()
    {
        PostcodeShape shape;
        while (m_at < m_pattern.size() && !at(u'|') && !at(u')')) {
            const PostcodeShape atom = quantified(this->atom());
            shape = {std::min(shape.longest + atom.longest, kUnbounded),
                     shape.fewestDigits + atom.fewestDigits};
        }
        return shape;
    }

    PostcodeShape atom()
    {
        const QChar c = m_pattern.at(m_at++);
        if (c == u'(') {
            if (at(u'?') && m_at + 1 < m_pattern.size() && m_pattern.at(m_at + 1) == u':')
                m_at += 2;
            const PostcodeShape shape = alternatives();
            if (at(u')'))
                ++m_at;
            return shape;
        }
        if (c == u'[')
            return {1, digitClass() ? 1 : 0};
        if (c == u'\\' && m_at < m_pattern.size())
            return {1, m_pattern.at(m_at++) == u'd' ? 1 : 0};
        return {1, c.isDigit() ? 1 : 0};
    }

    // The class after its "[": whether it holds digits alone ("[0-4]", "[679]").
    bool digitClass()
    {
        bool digits = true;
        while (m_at < m_pattern.size() && !at(u']')) {
            QChar c = m_pattern.at(m_at++);
            if (c == u'\\' && m_at < m_pattern.size()) {
                c = m_pattern.at(m_at++);
                digits = digits && c == u'd';
                continue;
            }
            digits = digits && (c.isDigit() || (c == u'-' && !at(u']')));
        }
        ++m_at;
        return digits;
    }

    PostcodeShape quantified(PostcodeShape shape)
    {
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
        if (close < 0)
            return shape;
        const QString counts = m_pattern.mid(m_at + 1, close - m_at - 1);
        m_at = close + 1;
        const qsizetype comma = counts.indexOf(u',');
        const qsizetype least = counts.left(comma < 0 ? counts.size() : comma).toLongLong();
        const QString most = comma < 0 ? counts : counts.mid(comma + 1);
        const qsizetype atMost = most.isEmpty() ? kUnbounded : most.toLongLong();
        return {times(shape.longest, atMost), times(shape.fewestDigits, least)};
    }

    const QString &m_pattern;
    qsizetype m_at = 0;
};

} // namespace

PostcodeShape postcodeShape(const QString &pattern)
{
    return ShapeReader(pattern).alternatives();
}

} // namespace postal
