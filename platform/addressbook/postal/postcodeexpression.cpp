#include "platform/addressbook/postal/postcodeexpression.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace postal {

PostcodeExpression::PostcodeExpression(const QString &pattern)
{
    int error = 0;
    PCRE2_SIZE errorAt = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), size_t(pattern.size()),
                           PCRE2_UTF | PCRE2_CASELESS, &error, &errorAt, nullptr);
    if (!m_code)
        return;
    // Without a JIT on this machine the search is interpreted, with the same results.
    pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE);
    m_matchData = pcre2_match_data_create_from_pattern(m_code, nullptr);
}

PostcodeExpression::~PostcodeExpression()
{
    pcre2_match_data_free(m_matchData);
    pcre2_code_free(m_code);
}

std::optional<PostcodeExpression::Match> PostcodeExpression::next(QStringView text, qsizetype from,
                                                                  bool checked) const
{
    // Any failure, broken UTF-16 or a search beyond the JIT's stack (which these short patterns
    // never reach), finds nothing more.
    const int found =
        pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(text.utf16()), size_t(text.size()),
                    size_t(from), checked ? PCRE2_NO_UTF_CHECK : 0, m_matchData, nullptr);
    if (found < 0)
        return std::nullopt;
    const PCRE2_SIZE *offsets = pcre2_get_ovector_pointer(m_matchData);
    return Match{qsizetype(offsets[0]), qsizetype(offsets[1] - offsets[0])};
}

} // namespace postal
