#pragma once

#include "addressbook/google/googleentry.h"
#include "platform/addressbook/recordclass.h"

#include <QString>

// Pairing Google contacts with address book persons: by the record identifier stored with the
// contact, then by the identifier link property, then by e-mail address, then by the title as a
// name.
namespace AddressBookTool {

// True when the record identifier stored with the contact names a record of the book that cannot
// be read (AddressBook::isDamagedRecord). No other person may stand for such a contact: a person
// found by e-mail or name, or a new one, would be a second copy of that record once it is mended
// or restored.
bool isLinkedToDamagedRecord(const GoogleContactEntry &contact);
// Changes nothing. Null when nothing matches, for a contact with neither e-mail nor title, and
// for a contact whose stored record identifier names a damaged record (named in the log).
PersonPtr existingABPersonForGoogleContact(const GoogleContactEntry &contact);
// The matching person, linked to the contact when it was linked to none, or a new linked person
// (added and saved, in steps while a DownloadSaves lives). A person linked to another Google
// contact is never taken, so two contacts never write into one person. Null for a contact with
// neither e-mail nor title, and for one whose stored record identifier names a damaged record:
// it is left out and named in the log rather than given a second person.
PersonPtr personForGoogleContact(const GoogleContactEntry &contact);
// A new person that carries only the link (and, when the preferences ask, its creation time as
// its note), added to the address book and saved (in steps while a DownloadSaves lives).
PersonPtr createPersonWithGoogleID(const QString &googleID);

} // namespace AddressBookTool
