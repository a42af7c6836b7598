/*
 * Gives both fake entry types one lookup of extended properties: each scans its own list of (name,
 * XML values) pairs in order and collects one value for each property with the asked name.
 */
#include "tests/support/addressbook/fakegoogleentries.h"

namespace {

QStringList valuesNamed(const QList<std::pair<QString, QHash<QString, QString>>> &properties,
                        const QString &name, const QString &key)
{
    QStringList values;
    for (const auto &[propertyName, xmlValues] : properties) {
        // A matching property without the key still adds an entry, the empty text QHash::value
        // gives for a missing key, so the result has one entry per property of that name,
        // duplicates included.
        if (propertyName == name)
            values.append(xmlValues.value(key));
    }
    return values;
}

} // namespace

QStringList FakeGoogleGroup::extendedPropertyXMLValues(const QString &name,
                                                       const QString &key) const
{
    return valuesNamed(properties, name, key);
}

QStringList FakeGoogleContact::extendedPropertyXMLValues(const QString &name,
                                                         const QString &key) const
{
    return valuesNamed(properties, name, key);
}
