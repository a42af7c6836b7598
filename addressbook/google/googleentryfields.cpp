/*
 * Reads two values from Google entries for matching: the address book record identifier kept in an
 * extended property, and the e-mail address to search by.
 */
#include "addressbook/google/googleentryfields.h"

#include "addressbook/addressbookkeys.h"

namespace AddressBookTool {

std::optional<QString> storedRecordID(const GoogleEntry &entry, const QString &propertyName)
{
    const QStringList abids =
        entry.extendedPropertyXMLValues(propertyName, abkeys::extendedRecordIDKey);
    // No property, several properties, or an empty value all count as no stored identifier.
    if (abids.size() != 1 || abids.first().isEmpty())
        return std::nullopt;
    return abids.first();
}

std::optional<QString> matchingEmail(const GoogleContactEntry &contact)
{
    // The primary address wins; otherwise the first address in the entry's order.
    if (const std::optional<QString> primary = contact.primaryEmailAddress())
        return primary;
    const QStringList addresses = contact.emailAddresses();
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses.first();
}

} // namespace AddressBookTool
