// Which parts of a linked contact an update from its changed person writes: what the book changed
// since Google last confirmed the person, onto the contact as Google holds it now.
#pragma once

#include "google/upload/listmerge.h"
#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <optional>
#include <vector>

namespace changedparts {

struct Update
{
    GDataContactParts parts;
    // Of the parts, the lists Google changed too, merged with Google's element by element.
    std::vector<listmerge::PartMerge> merges;
};

// The parts whose book values moved since Google last confirmed them. Of those Google changed too
// since, a list is merged element by element where the elements both sides then held are known;
// any other part goes to the later change where both times are known, else to the book's. The
// times are each side's of the part: the book's last save that changed it, Google's last change
// of the contact. The log names the person, the part and both times. The program's extended
// property always goes, the memberships when membershipsDiffer. None when no confirmed prints are
// kept for the person (confirmed before they were kept, or never): the whole contact is written.
std::optional<Update> toUpdate(const PersonPtr &person, const GDataEntryContact &contact,
                               bool membershipsDiffer);

} // namespace changedparts
