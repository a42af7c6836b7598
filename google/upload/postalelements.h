#pragma once

#include "google/download/addressreadings.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/gdata/entries/gdatacontactelements.h"

#include <optional>
#include <vector>

// The postal elements of a contact for the addresses of its person. Google's text of an address
// is the person's own: a push of another field, or an update of the whole book, must not write it
// again in another layout. So each address of the book is held against what the download read of
// each of Google's current addresses (kept beside the person; for a person downloaded before that
// was kept, what a download makes of it under any home country), and its label: one that still
// reads the same goes back as Google has it, text and parts; one whose parts changed is
// written into Google's text of the address it stands for, changing only what changed; only an
// address Google does not have is written anew in its country's layout.
namespace postalelements {

// The elements of the addresses in their order, an address whose text would have at most three
// characters left out; current is what the contact holds now (nothing for a new contact), and
// readings what the download kept of Google's addresses.
std::vector<GDataPostalAddress> elementsFor(const MultiValue &addresses,
                                            const std::vector<GDataPostalAddress> &current,
                                            const addressreadings::Readings &readings = {});
// The same by address of the multi-value: none for one left out.
std::vector<std::optional<GDataPostalAddress>>
elementOfEachAddress(const MultiValue &addresses, const std::vector<GDataPostalAddress> &current,
                     const addressreadings::Readings &readings = {});
// Google's addresses of a rel the book has no label for: a download never writes them into the
// book, so an update keeps them as they are.
std::vector<GDataPostalAddress> unshownElements(const std::vector<GDataPostalAddress> &current);

} // namespace postalelements
