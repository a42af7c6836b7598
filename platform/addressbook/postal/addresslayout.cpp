#include "platform/addressbook/postal/addresslayout.h"

#include "platform/addressbook/postal/countrytable.h"

#include <algorithm>
#include <optional>

namespace postal {

namespace {

std::optional<Field> fieldOf(QChar token)
{
    switch (token.unicode()) {
    case 'A':
        return Field::Street;
    case 'C':
        return Field::City;
    case 'S':
        return Field::State;
    case 'Z':
        return Field::Zip;
    case 'D':
        return Field::Locality;
    default:
        return std::nullopt;
    }
}

} // namespace

QList<LayoutLine> layoutLines(const QString &fmt)
{
    QList<LayoutLine> lines;
    LayoutLine line;
    QString text;
    const auto endLine = [&] {
        if (!line.fields.isEmpty()) {
            line.texts.append(text);
            lines.append(line);
        }
        line = LayoutLine();
        text.clear();
    };
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        if (fmt.at(i) != u'%' || i + 1 == fmt.size()) {
            text += fmt.at(i);
            continue;
        }
        const QChar token = fmt.at(++i);
        if (token == u'n') {
            endLine();
        } else if (const std::optional<Field> field = fieldOf(token)) {
            line.texts.append(text);
            line.fields.append(*field);
            text.clear();
        }
        // The name, the organisation and the sorting code have no part in the address book.
    }
    endLine();
    return lines;
}

bool isLatinText(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 || !c.isLetter() || c.script() == QChar::Script_Latin;
    });
}

namespace {

QList<LayoutLine> layoutOf(QString fmt)
{
    if (fmt.isEmpty())
        fmt = QString::fromUtf8(countryFormat(QStringLiteral("ZZ")).fmt);
    for (const char *token : {"%C", "%S", "%Z"}) {
        if (!fmt.contains(QLatin1StringView(token)))
            fmt += QStringLiteral("%n") + QLatin1StringView(token);
    }
    return layoutLines(fmt);
}

QList<LayoutLine> layoutOf(const CountryFormat &country, bool latin)
{
    return layoutOf(QString::fromUtf8(latin && *country.lfmt ? country.lfmt : country.fmt));
}

} // namespace

const QList<LayoutLine> &countryLayout(const CountryFormat &country, bool latin)
{
    // Every reading of an address reads a layout or two: each is parsed once, and found by the
    // country's place in the table.
    static const QList<QList<LayoutLine>> layouts = [] {
        QList<QList<LayoutLine>> made;
        for (const CountryFormat &each : countryFormats()) {
            for (const bool inLatin : {false, true})
                made.append(layoutOf(each, inLatin));
        }
        return made;
    }();
    return layouts[placeOf(country) * 2 + (latin ? 1 : 0)];
}

const QList<const QList<LayoutLine> *> &readingLayouts(const CountryFormat &country, bool latin)
{
    static const QList<QList<QList<LayoutLine>>> olderOf = [] {
        QList<QList<QList<LayoutLine>>> made;
        for (const CountryFormat &each : countryFormats()) {
            QList<QList<LayoutLine>> older;
            for (const QString &fmt : QString::fromUtf8(each.ofmt).split(u'~', Qt::SkipEmptyParts))
                older.append(layoutOf(fmt));
            made.append(older);
        }
        return made;
    }();
    static const QList<QList<const QList<LayoutLine> *>> all = [] {
        QList<QList<const QList<LayoutLine> *>> made;
        for (const CountryFormat &each : countryFormats()) {
            for (const bool inLatin : {false, true}) {
                QList<const QList<LayoutLine> *> layouts{&countryLayout(each, inLatin)};
                if (*each.lfmt)
                    layouts.append(&countryLayout(each, !inLatin));
                for (const QList<LayoutLine> &older : olderOf[placeOf(each)])
                    layouts.append(&older);
                made.append(layouts);
            }
        }
        return made;
    }();
    return all[placeOf(country) * 2 + (latin ? 1 : 0)];
}

} // namespace postal
