#pragma once

#include "google/upload/contactfields.h"
#include "google/upload/listmerge.h"
#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDateTime>

#include <vector>

// The rewrite of a linked Google contact from its changed address book person, before the contact
// is sent as an update. Unlike a new contact it works on what the contact holds: organisations
// that still match are kept, the note is merged into Google's note when the options ask for it,
// and the tag of created records is added, when the person asked for tags, only where the
// resulting note lacks it.
namespace contactupdate {

// Changes the contact in place and returns it; its batch identifier becomes the person's unique
// identifier. now stamps the extended property.
GDataEntryContact &
updateGoogleContactUsingABPerson(GDataEntryContact &contact, const PersonPtr &person,
                                 const ContactBuildingContext &context,
                                 const QDateTime &now = QDateTime::currentDateTime());

// The same update written only into the parts given (the program's extended property always),
// the rest of the contact left as it is: the update of those parts onto Google's latest copy. A
// list part of merges is merged with Google's element by element (listmerge) instead of
// replacing it.
GDataEntryContact &updatePartsUsingABPerson(GDataEntryContact &contact, const PersonPtr &person,
                                            const ContactBuildingContext &context,
                                            GDataContactParts parts,
                                            const QDateTime &now = QDateTime::currentDateTime(),
                                            const std::vector<listmerge::PartMerge> &merges = {});

} // namespace contactupdate
