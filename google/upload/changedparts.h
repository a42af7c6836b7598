// Which parts of a linked contact an update from its changed person writes: what the book changed
// since Google last confirmed the person, onto the contact as Google holds it now.
#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <optional>

namespace changedparts {

// The parts whose book values moved since Google last confirmed them; of those Google changed
// too since, the later change is kept where both times are known, else the book's, and the log
// names the person and the part. The program's extended property always goes, the memberships
// when membershipsDiffer. None when no confirmed prints are kept for the person (confirmed before
// they were kept, or never): the whole contact is written.
std::optional<GDataContactParts> toUpdate(const PersonPtr &person, const GDataEntryContact &contact,
                                          bool membershipsDiffer);

} // namespace changedparts
