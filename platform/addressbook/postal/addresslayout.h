#pragma once

#include <QList>
#include <QString>

// A country's layout ("fmt") as lines of the parts the address book keeps.
namespace postal {

enum class Field { Street, City, State, Zip, Locality };

struct LayoutLine
{
    QList<Field> fields;
    // The text written before each field, and after the last: separators ("%C, %S" gives ", ")
    // and fixed words ("CH-%Z" gives "CH-").
    QStringList texts;

    bool has(Field field) const { return fields.contains(field); }
};

// The layout's lines without the name, organisation and sorting code, and without a line that
// holds none of the other parts.
QList<LayoutLine> layoutLines(const QString &fmt);

struct CountryFormat;

// Whether every letter of the text is a Latin one ("Chuo-ku", "Hà Nội"); a text of no letters is.
bool isLatinText(const QString &text);

// The country's layout (in Latin script where it has one of its own and latin is set), else the
// layout of the rest of the world; a part it has no place for follows on a line of its own, so
// that every part is written, and read back, once.
const QList<LayoutLine> &countryLayout(const CountryFormat &country, bool latin = false);

// The layouts an address of the country is read in, the one it is written in first: then the
// layout of the other script, then the orders other sources write ("125009 Москва" above the
// street, as Russian addresses were written; "12 Rizal Street, Poblacion, Tagbilaran City").
const QList<const QList<LayoutLine> *> &readingLayouts(const CountryFormat &country, bool latin);

} // namespace postal
