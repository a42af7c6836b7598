// The postcode search finds what QRegularExpression finds with the same pattern, read without
// case: the reader's results were made with it, and the writer's postcode check still is.

#include "platform/addressbook/postal/postcodeexpression.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "tests/support/postaladdresstables.h"

#include <QList>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <utility>

namespace {

using Matches = QList<std::pair<qsizetype, qsizetype>>;

Matches searched(const postal::PostcodeExpression &expression, QStringView text, qsizetype from)
{
    Matches found;
    expression.forEachMatch(text, from, [&found](postal::PostcodeExpression::Match match) {
        found.append({match.start, match.length});
        return true;
    });
    return found;
}

Matches searchedByQt(const QRegularExpression &expression, QStringView text, qsizetype from)
{
    Matches found;
    QRegularExpressionMatchIterator matches = expression.globalMatch(text, from);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        found.append({match.capturedStart(), match.capturedLength()});
    }
    return found;
}

TEST(PostcodeExpressionTest, FindsWhatQRegularExpressionFinds)
{
    QStringList texts;
    for (const PostalAddressCase *c : allPostalAddressCases())
        texts.append(QString::fromUtf8(c->text));
    texts += {
        QStringLiteral("sw1a 2aa, Sw1A 2Aa"),         // read without case
        QStringLiteral("\u212A1 1AA \u017F1 1AA"),    // letters whose folding is ASCII
        QStringLiteral("20011-000 12345-6789 1234-"), // a hyphen beside digits
        QStringLiteral("١٢٣٤٥ 12345"),                // digits of another script are no "\d"
        QStringLiteral("AB12 3CD 12345 \U0001F600 67890"),
    };
    // Broken UTF-16 before the place a search starts from, and after it.
    texts += {QStringLiteral("ab ") + QChar(0xD800) + QStringLiteral(" 12345 x 67890"),
              QChar(0xD800) + QStringLiteral("bcdefgh 12345 x 67890"),
              QStringLiteral("12345 x 67890 ") + QChar(0xDC00)};
    for (const postal::CountryFormat &country : postal::countryFormats()) {
        if (!*country.zip)
            continue;
        const QRegularExpression byQt(
            QStringLiteral("(?<![\\p{L}\\p{N}]|\\p{N}-)(?:%1)(?![\\p{L}\\p{N}]|-\\p{N})")
                .arg(QString::fromUtf8(country.zip)),
            QRegularExpression::CaseInsensitiveOption);
        const postal::PostcodeExpression &expression = postal::postcodeExpression(country);
        for (const QString &text : std::as_const(texts)) {
            for (const qsizetype from : {qsizetype(0), qsizetype(5), text.size()}) {
                if (from > text.size())
                    continue;
                EXPECT_EQ(searched(expression, text, from), searchedByQt(byQt, text, from))
                    << country.key << " in \"" << text.toStdString() << "\" from " << from;
            }
        }
    }
}

TEST(PostcodeExpressionTest, AnInvalidPatternFindsNothing)
{
    const postal::PostcodeExpression expression(QStringLiteral("(\\d{5}"));
    EXPECT_TRUE(searched(expression, u"12345", 0).isEmpty());
}

} // namespace
