#include "google/download/addressreadings.h"

#include "addressbook/google/linkproperties.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace addressreadings {

QString propertyName()
{
    const QString asOf = AddressBookTool::contactLinkPropertyNames().asOfDate;
    return asOf.isEmpty() ? QString() : asOf + QStringLiteral(".addressReadings");
}

QString digestOf(const GDataPostalAddress &address)
{
    // Each piece is preceded by its length, so no two addresses give the same bytes.
    QByteArray bytes;
    const auto add = [&bytes](const QString &piece) {
        const QByteArray utf8 = piece.toUtf8();
        bytes += QByteArray::number(utf8.size()) + ':' + utf8;
    };
    add(address.stringValue);
    if (address.parts) {
        const GDataAddressParts &parts = *address.parts;
        for (const QString *piece :
             {&parts.streetAddress, &parts.extendedAddress, &parts.poBox, &parts.city,
              &parts.region, &parts.postalCode, &parts.country, &parts.countryCode})
            add(*piece);
    } else {
        bytes += '-';
    }
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64());
}

void keep(const PersonPtr &person,
          const std::vector<std::pair<GDataPostalAddress, QVariantMap>> &taken)
{
    const QString property = propertyName();
    if (property.isEmpty())
        return;
    QJsonObject readings;
    for (const auto &[google, reading] : taken)
        readings.insert(digestOf(google), QJsonObject::fromVariantMap(reading));
    // A person without addresses and without readings kept before is left unwritten: a download
    // of a large account writes only what holds addresses.
    if (readings.isEmpty() && person->valueForProperty(property).toString().isEmpty())
        return;
    AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    if (book->typeOfProperty(RecordClass::Person, property) == PropertyType::Error)
        book->addPropertiesAndTypes(RecordClass::Person, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(
        *person, property,
        readings.isEmpty()
            ? QString()
            : QString::fromUtf8(QJsonDocument(readings).toJson(QJsonDocument::Compact)));
}

QHash<QString, QVariantMap> readingsOf(const PersonPtr &person)
{
    QHash<QString, QVariantMap> readings;
    const QString property = propertyName();
    if (property.isEmpty())
        return readings;
    const QString text = person->valueForProperty(property).toString();
    if (text.isEmpty())
        return readings;
    const QJsonObject stored = QJsonDocument::fromJson(text.toUtf8()).object();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        readings.insert(it.key(), it.value().toObject().toVariantMap());
    return readings;
}

} // namespace addressreadings
