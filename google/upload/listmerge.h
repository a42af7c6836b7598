// A list of a contact (its phone numbers, e-mail addresses, postal addresses or handles) that both
// the book and another client changed since Google last confirmed the person, merged element by
// element against what both sides held then: an element either side added is there, one either
// side removed stays removed, one both changed goes to the later change, and the order and the
// primary mark follow the same rule. An element whose print moved while its kind (its label or
// type) stayed counts as that element changed.
#pragma once

#include "google/upload/fieldprints.h"

#include <optional>
#include <vector>

namespace listmerge {

// A list part both sides changed, with what they held when last in step, and whether the book's
// change of it is the later one.
struct PartMerge
{
    GDataContactPart part = GDataContactPart::Phones;
    fieldprints::ConfirmedList confirmed;
    bool bookLater = false;
};

// An element of the merged list: one of Google's elements now, or the element a write makes of
// one of the book's values now.
struct Entry
{
    bool fromBook = false;
    int index = 0;
    bool primary = false;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// book: the book's values now; written: for each of them the print of the element a write makes
// of it, none for a value it leaves out; google: Google's elements now.
std::vector<Entry> merged(const PartMerge &merge, const fieldprints::ListPrints &book,
                          const std::vector<std::optional<quint32>> &written,
                          const fieldprints::ListPrints &google);

} // namespace listmerge
