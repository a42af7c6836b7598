/*
 * Adapts the engine's contact and group entries to the GoogleContactEntry and GoogleGroupEntry
 * interfaces that the address book layer reads. Each view holds its entry by reference and
 * forwards to it. Beyond forwarding, the only work is reducing e-mail records to their address
 * strings and collecting extended-property values through the shared helper below.
 */
#include "google/lookups/abentryviews.h"

namespace {

// Gathers the value under key from every extended property with the given name, in the entry's
// property order. A matching property that lacks the key adds an empty string, so the list has one
// item per matching property. For example, two properties with that name, one lacking the key,
// give {value, ""}.
QStringList valuesOfProperties(const GDataEntryBase &entry, const QString &name, const QString &key)
{
    QStringList values;
    for (const GDataExtendedProperty &property : entry.extendedProperties()) {
        if (property.name() == name)
            values.append(property.XMLValueForKey(key).value_or(QString()));
    }
    return values;
}

} // namespace

QString ABContactEntryView::identifier() const
{
    return m_contact.identifier();
}

std::optional<QString> ABContactEntryView::title() const
{
    return m_contact.title();
}

QDateTime ABContactEntryView::updatedDate() const
{
    return m_contact.updatedDate();
}

QStringList ABContactEntryView::extendedPropertyXMLValues(const QString &name,
                                                          const QString &key) const
{
    return valuesOfProperties(m_contact, name, key);
}

QString ABContactEntryView::description() const
{
    return m_contact.description();
}

std::optional<QString> ABContactEntryView::primaryEmailAddress() const
{
    const std::optional<GDataEmail> email = m_contact.primaryEmailAddress();
    // An absent primary address stays absent, rather than becoming an empty string.
    return email ? std::optional<QString>(email->address) : std::nullopt;
}

QStringList ABContactEntryView::emailAddresses() const
{
    QStringList addresses;
    for (const GDataEmail &email : m_contact.emailAddresses())
        addresses.append(email.address);
    return addresses;
}

QString ABGroupEntryView::identifier() const
{
    return m_group.identifier();
}

std::optional<QString> ABGroupEntryView::title() const
{
    return m_group.title();
}

QDateTime ABGroupEntryView::updatedDate() const
{
    return m_group.updatedDate();
}

QStringList ABGroupEntryView::extendedPropertyXMLValues(const QString &name,
                                                        const QString &key) const
{
    return valuesOfProperties(m_group, name, key);
}

QString ABGroupEntryView::description() const
{
    return m_group.description();
}
