#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <bit>

// What tells one country's address from another's: its postcodes and its states.
namespace postal {

struct CountryFormat;
class PostcodeExpression;

// The text in Unicode's case folding.
QString caseFolded(const QString &text);

// Whether the text is as QString::simplified makes it.
bool isSimplified(const QString &text);

// Whether the text is ASCII, simplified and not empty: folded, it is its small letters.
bool isSimplifiedAscii(const QString &text);

// A folded name's first character and length as one key: a text that matches no name's is no
// name, found without folding it.
quint64 firstAndLength(QChar first, qsizetype length);

// A name as it is compared: simplified and case-folded.
QString folded(const QString &text);

bool holdsDigit(QStringView text);

// A country's postcode anywhere in a text, as a word of its own.
const PostcodeExpression &postcodeExpression(const CountryFormat &country);

// A country whose postcode a text may hold, its place among the likely countries, and the most
// that postcode's length can be.
struct PostcodeCandidate
{
    const CountryFormat *country;
    qsizetype rank;
    qsizetype zipLength;
};

// The length of the country's longest postcode in the text, 0 where it holds none; every
// postcode holds a digit. Searching a text with a pattern costs far more than weighing what the
// pattern allows against the text's words, and countries that write their postcodes alike share
// the search: each pattern is looked for once in a text.
class PostcodeLengths
{
public:
    explicit PostcodeLengths(const QString &text);
    // The most that length can be, found without searching.
    qsizetype atMost(const CountryFormat &country);
    qsizetype of(const CountryFormat &country);
    // Each likely country whose postcode the text may hold, but the one left out, until visit
    // answers false: those whose postcode can be longest first, in the order of likelyCountries
    // among those of one length. The text is seldom read in more than the first few.
    template <typename Visit> void forEachCandidate(const CountryFormat &leftOut, Visit visit);

private:
    // The places among the likely countries of those whose postcode can be as long, as a set.
    struct OfLength
    {
        qsizetype length = 0;
        QVarLengthArray<quint64, 4> ranks;
    };
    // Longest first.
    QVarLengthArray<OfLength, 8> candidatesByLength();
    qsizetype atMostOfWeighing(qsizetype weighing);

    // A run of the characters a postcode is written with (letters, digits, spaces and hyphens),
    // or a word of letters and digits, and where the first letters of its words stand in
    // m_firstLetters. Made for every text read: nothing of it is on the heap.
    struct Run
    {
        qsizetype length = 0;
        qsizetype digits = 0;
        qsizetype end = 0; // where it ends in the text
        qsizetype firstLettersFrom = 0;
        qsizetype firstLettersTo = 0;
    };
    bool startsAWordWith(const Run &run, QChar letter) const;

    QString m_text;
    bool m_validUtf16 = false;       // searched for each pattern without checking it again
    QVarLengthArray<Run, 8> m_runs;  // those holding a digit
    QVarLengthArray<Run, 8> m_words; // those holding a digit
    QVarLengthArray<QChar, 32> m_firstLetters; // of every word, case-folded
    qsizetype m_mostRunDigits = 0;
    qsizetype m_mostWordDigits = 0;
    // By weighing of patterns alike and by pattern, -1 where not yet weighed or looked for.
    QVarLengthArray<qsizetype, 64> m_mosts;
    QVarLengthArray<qsizetype, 96> m_lengths;
};

// Whether the text holds as many digits as a postcode of the country: one that holds fewer
// need not be searched.
bool mayHoldPostcode(const CountryFormat &country, QStringView text);

// Whether the text is a whole postcode of the country; every postcode holds a digit.
bool isPostcode(const CountryFormat &country, const QString &text);

// The text without what people and post offices write right before the country's postcode and
// is no part of the address: the country's own sign ("〒", "CEP", "C.P.") or its code once written
// before postcodes for mail across borders ("D-", "CH-", "DK-").
QString withoutPostcodeLabel(const CountryFormat &country, const QString &text);

// The names and short forms of the country's states (its counties where it has none), as the
// metadata gives them and as people write them ("County Cork" for "Co. Cork").
const QStringList &stateNamesOf(const CountryFormat &country);

// The same names in Unicode's case folding, in the same order: made once, as every reading of
// an address looks for them.
const QStringList &caseFoldedStateNamesOf(const CountryFormat &country);

// The places in that list of the names of each length, in their order, the longest first; an
// empty name has none.
const QList<QList<qsizetype>> &caseFoldedStateNamesByLength(const CountryFormat &country);

// The countries one of whose states' names stands in a text where a part of an address can
// start: after a character that is no letter nor digit, or after an ideograph, which needs no
// space beside it; an ideographic name anywhere. No part of a text that holds none of a
// country's names there is a state of it. Asked for many countries of one text, the text is
// walked once for all of them.
class StatesNamed
{
public:
    explicit StatesNamed(const QString &text);
    bool holds(const CountryFormat &country) const;

private:
    QVarLengthArray<quint64, 4> m_countries; // their places in the table, as a set of bits
    bool m_shire = false;                    // any county ending in "shire" is a British one
};

// Whether the text is one of them, in any case.
bool isState(const CountryFormat &country, const QString &text);

// The countries whose addresses are met most, first; every other country of the table after.
const QList<const CountryFormat *> &likelyCountries();

template <typename Visit>
void PostcodeLengths::forEachCandidate(const CountryFormat &leftOut, Visit visit)
{
    const QList<const CountryFormat *> &likely = likelyCountries();
    for (const OfLength &ofLength : candidatesByLength()) {
        for (qsizetype word = 0; word < ofLength.ranks.size(); ++word) {
            for (quint64 bits = ofLength.ranks[word]; bits; bits &= bits - 1) {
                const qsizetype rank = word * 64 + std::countr_zero(bits);
                if (likely[rank] != &leftOut &&
                    !visit(PostcodeCandidate{likely[rank], rank, ofLength.length}))
                    return;
            }
        }
    }
}

} // namespace postal
