/*
 * Finds or makes the address book person for a Google contact. Both entry points try, in order,
 * the record identifier stored in the contact's extended property, the person whose link property
 * holds the contact's Google identifier, the contact's matching e-mail address, and then its title
 * searched as a name. A stored identifier that names a damaged record ends the search with null
 * and a log line instead of falling back to the weaker matches. existingABPersonForGoogleContact
 * only reads. personForGoogleContact links an unlinked match to the contact, or makes a new linked
 * person through createPersonWithGoogleID, which adds it to the book and saves as DownloadSaves
 * decides.
 */
#include "addressbook/google/googlecontactmatching.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/googleentryfields.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/records/downloadsaves.h"
#include "addressbook/records/namelookup.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "foundation/log.h"
#include "foundation/text/textdate.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

namespace AddressBookTool {

namespace {

const QString kClass = QStringLiteral("AddressBookTool");
const QString kNoEmailNorTitle = QStringLiteral("Google contact w/o Email or Tite");

const QString kLinkedToDamaged =
    QStringLiteral("Google contact linked to a damaged record, left out:");

// The property name is read from preferences at each call; storedRecordID gives nothing unless
// exactly one non-empty value is stored.
std::optional<QString> storedRecordIDOf(const GoogleContactEntry &contact)
{
    return storedRecordID(
        contact, UserDefaults::standard().stringForKey(abkeys::googleContactExtendedPropertyName));
}

PersonPtr byStoredRecordID(const GoogleContactEntry &contact)
{
    const std::optional<QString> abid = storedRecordIDOf(contact);
    // A stored identifier that names no person gives null, so callers go on to the link, e-mail
    // and name matches.
    return abid ? personByABID(*abid) : nullptr;
}

// Named in the log each time the contact is passed over.
bool passedOverForDamagedRecord(const GoogleContactEntry &contact, const QString &op)
{
    if (!isLinkedToDamagedRecord(contact))
        return false;
    // At every log level: the person looks for the contact that did not come.
    tlog::write(QStringLiteral("[%1 %2] - %3 %4 (record %5)")
                    .arg(kClass, op, kLinkedToDamaged, contact.description(),
                         storedRecordIDOf(contact).value_or(QString())));
    // True tells the caller to stop with null rather than try e-mail or name.
    return true;
}

// A found person serves the contact when it is linked to no contact or to this one; it is linked
// to this one if it was free.
PersonPtr claimedOrNew(const PersonPtr &found, const QString &googleID, const QString &link)
{
    if (!found)
        return createPersonWithGoogleID(googleID);
    const QString linked = found->valueForProperty(link).toString();
    if (linked.isEmpty()) {
        setLinkProperty(*found, link, googleID);
        return found;
    }
    // Example: a person found by e-mail is linked to "A" while the contact is "B"; a new person
    // linked to "B" is made, and A's person is not touched.
    return linked == googleID ? found : createPersonWithGoogleID(googleID);
}

} // namespace

bool isLinkedToDamagedRecord(const GoogleContactEntry &contact)
{
    const std::optional<QString> abid = storedRecordIDOf(contact);
    return abid && AddressBook::shared()->isDamagedRecord(*abid);
}

PersonPtr existingABPersonForGoogleContact(const GoogleContactEntry &contact)
{
    if (const PersonPtr person = byStoredRecordID(contact))
        return person;
    // Checked only after the stored identifier found no readable person, so a readable record
    // still wins.
    if (passedOverForDamagedRecord(contact, QStringLiteral("existingABPersonForGoogleContact:")))
        return nullptr;
    if (const PersonPtr person = findPersonByPropery(contactIDPropertyName(), contact.identifier()))
        return person;
    const std::optional<QString> email = matchingEmail(contact);
    const std::optional<QString> title = contact.title();
    if (email) {
        if (const PersonPtr person = findByEmail(*email))
            return person;
    }
    // When the e-mail found no one, the name search's answer is returned as it is, null included.
    if (title)
        return findByName(*title);
    // Logged only with neither e-mail nor title; a contact with an unmatched e-mail and no title
    // gets null without a log line.
    if (!email)
        tlog::labelled(kClass, QStringLiteral("existingABPersonForGoogleContact:"),
                       kNoEmailNorTitle, contact.description());
    return nullptr;
}

PersonPtr personForGoogleContact(const GoogleContactEntry &contact)
{
    if (const PersonPtr person = byStoredRecordID(contact))
        return person;
    if (passedOverForDamagedRecord(contact, QStringLiteral("personForGoogleContact:")))
        return nullptr;
    const QString googleID = contact.identifier();
    const QString link = contactIDPropertyName();
    // Without this, a contact that carries no record identifier and no e-mail address would
    // make a new person at every update.
    if (const PersonPtr person = findPersonByPropery(link, googleID))
        return person;
    const std::optional<QString> email = matchingEmail(contact);
    const std::optional<QString> title = contact.title();
    if (email) {
        if (const PersonPtr person = findByEmail(*email))
            return claimedOrNew(person, googleID, link);
        // With an e-mail that matched no one and no title, or an empty one, a new linked person is
        // made at once without a name search.
        if (!title || title->isEmpty())
            return createPersonWithGoogleID(googleID);
    }
    // Also reached with an unmatched e-mail and a non-empty title; claimedOrNew makes a new person
    // when the name finds no one or finds a person linked elsewhere.
    if (title)
        return claimedOrNew(findByName(*title), googleID, link);
    // Only a contact with neither e-mail nor title reaches this line.
    tlog::labelled(kClass, QStringLiteral("personForGoogleContact:"), kNoEmailNorTitle, googleID);
    return nullptr;
}

PersonPtr createPersonWithGoogleID(const QString &googleID)
{
    const PersonPtr person = Person::create();
    person->setValueForProperty(googleID, contactIDPropertyName());
    // The note gets the creation time in UTC, written as date text.
    if (UserDefaults::standard().boolForKey(abkeys::abUpdateIncludeCreateDate))
        person->setValueForProperty(textdate::format(QDateTime::currentDateTimeUtc()),
                                    kABNoteProperty);
    AddressBook::shared()->addRecord(person);
    // The person is already in the book; when no save is due now, it stays unsaved until a later
    // save.
    if (DownloadSaves::saveNewPersonNow())
        abSave();
    return person;
}

} // namespace AddressBookTool
