/*
 * Case-insensitive text helpers that give the same result as Qt's full case folding. When every
 * character is below 0x80, folding is only lowering A to Z, so they skip the table lookups. folded
 * returns the folded text, equalFolded compares two texts after folding, and foldedHash hashes the
 * folded form so that texts equal after folding hash alike. equalFolded and foldedHash are the
 * pair that contactkeys::Email hands to the index.
 */
#include "google/lookups/casefolding.h"

#include "platform/addressbook/texthash.h"

#include <QVarLengthArray>

#include <algorithm>

namespace casefolding {

namespace {

bool isPlainAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// In ASCII folding is lowering A to Z; done here because the general folding looks every
// character up in the Unicode tables.
char16_t asciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

QString folded(const QString &text)
{
    if (!isPlainAscii(text))
        return text.toCaseFolded();
    // QString copies share their data until the first write, so a text without uppercase letters
    // comes back without being copied.
    QString result = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (asciiFolded(c) != c)
            result[i] = QChar(asciiFolded(c));
    }
    return result;
}

QString folded(QStringView text)
{
    if (!isPlainAscii(text))
        return text.toString().toCaseFolded();
    QString result(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), result.begin(),
                   [](QChar c) { return QChar(asciiFolded(c.unicode())); });
    return result;
}

bool equalFolded(QStringView a, QStringView b)
{
    // The table-free path applies only when both sides are ASCII. A non-ASCII character can fold
    // to an ASCII one (KELVIN SIGN folds to k), so mixed inputs take the full folding.
    if (isPlainAscii(a) && isPlainAscii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](QChar x, QChar y) {
                   return asciiFolded(x.unicode()) == asciiFolded(y.unicode());
               });
    }
    return a.toString().toCaseFolded() == b.toString().toCaseFolded();
}

size_t foldedHash(QStringView text)
{
    if (!isPlainAscii(text))
        return texthash::of(text.toString().toCaseFolded());
    // Folds into a stack buffer of up to 128 characters, so hashing a typical address allocates
    // nothing; the hash equals that of folded(text).
    QVarLengthArray<char16_t, 128> lowered(text.size());
    std::transform(text.begin(), text.end(), lowered.begin(),
                   [](QChar c) { return asciiFolded(c.unicode()); });
    return texthash::of(QStringView(lowered.data(), lowered.size()));
}

} // namespace casefolding
