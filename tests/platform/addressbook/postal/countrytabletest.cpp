// The country table's postcode patterns as the reader searches texts with them, and the layouts
// it reads beside the one it writes.

#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/postcodeexpression.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A pattern that matches the empty text finds a "postcode" at every character of any text, and
// the reader then reads the whole text once more for each: "(BB\d{5})?" is how the metadata
// writes a country whose addresses may go without a postcode.
TEST(CountryTableTest, NoCountrysPostcodePatternMatchesTheEmptyText)
{
    for (const postal::CountryFormat &country : postal::countryFormats()) {
        const QRegularExpression whole(
            QRegularExpression::anchoredPattern(QString::fromUtf8(country.zip)));
        ASSERT_TRUE(whole.isValid()) << country.key;
        // A country without postcodes is never searched for one.
        if (!*country.zip)
            continue;
        EXPECT_FALSE(whole.match(QString()).hasMatch()) << country.key << " " << country.zip;
        bool matched = false;
        postal::postcodeExpression(country).forEachMatch(u" ", 0, [&](auto) {
            matched = true;
            return false;
        });
        EXPECT_FALSE(matched) << country.key;
    }
}

// Google writes the addresses it keeps in its own metadata's layouts: where the table writes a
// post office's layout instead (Hong Kong, Russia, Singapore, Turkey), Google's is read too.
TEST(CountryTableTest, GooglesLayoutIsReadWhereAPostOfficesIsWritten)
{
    QFile file(QStringLiteral(TOLVANE_SOURCE_ROOT "/tools/refdata/source/countryinfo.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QRegularExpression part(QStringLiteral("%[A-Za-z]"));
    const auto order = [&part](const QString &fmt) {
        QStringList parts;
        for (const QRegularExpressionMatch &match : part.globalMatch(fmt))
            parts.append(match.captured());
        return parts;
    };
    int written = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QByteArray key = line.left(line.indexOf('='));
        if (key.size() != 7 || !key.startsWith("data/") || key.endsWith("ZZ"))
            continue;
        const QJsonObject data = QJsonDocument::fromJson(line.mid(8)).object();
        const postal::CountryFormat &country =
            postal::countryFormat(QString::fromLatin1(key.mid(5)));
        const QStringList read = QString::fromUtf8(country.ofmt).split(u'~');
        for (const auto &[field, inTable] :
             {std::pair{"fmt", country.fmt}, {"lfmt", country.lfmt}}) {
            const QString google = data.value(QLatin1String(field)).toString();
            if (google.isEmpty() || order(google) == order(QString::fromUtf8(inTable)))
                continue;
            ++written;
            EXPECT_TRUE(read.contains(google))
                << country.key << " " << field << " " << google.toStdString();
        }
    }
    EXPECT_GE(written, 4);
}

} // namespace
