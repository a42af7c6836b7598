#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <optional>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;

// A country's postcode pattern, compiled once and searched many times a text: the reader
// searches every text it reads for the postcodes of several countries, and through
// QRegularExpression each search costs several times the search itself in what it allocates.
// The pattern is compiled as QRegularExpression compiles one read without case (UTF-16, Unicode
// case folding, "\d" of ASCII digits), and a search finds nothing where the text it may look at
// is broken UTF-16, as there.
namespace postal {

class PostcodeExpression
{
public:
    struct Match
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };

    // An invalid pattern matches nothing.
    explicit PostcodeExpression(const QString &pattern);
    ~PostcodeExpression();
    PostcodeExpression(const PostcodeExpression &) = delete;
    PostcodeExpression &operator=(const PostcodeExpression &) = delete;

    // Each match in the text from that place on, in order, as a global search finds them, until
    // found answers false; the characters before from are still looked at where the pattern
    // looks behind. A text known to be whole UTF-16 (QStringView::isValidUtf16) is not checked
    // again: a text searched for many countries' patterns is checked once.
    template <typename Found>
    void forEachMatch(QStringView text, qsizetype from, Found found, bool validUtf16 = false) const
    {
        if (!m_code)
            return;
        // Else the text is checked for broken UTF-16 by the first search, from where it starts on.
        for (bool checked = validUtf16; from <= text.size(); checked = true) {
            const std::optional<Match> match = next(text, from, checked);
            if (!match || !found(*match))
                return;
            from = match->start + std::max<qsizetype>(1, match->length);
        }
    }

private:
    std::optional<Match> next(QStringView text, qsizetype from, bool checked) const;

    pcre2_real_code_16 *m_code = nullptr;
    pcre2_real_match_data_16 *m_matchData = nullptr; // the search's own: one object per thread
};

} // namespace postal
