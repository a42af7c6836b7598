#pragma once

#include "foundation/parsers/addressparser.h"
#include "platform/gdata/entries/gdatacontactelements.h"

#include <QString>

namespace tolvane {

// Google's text of an address after an edit: shown is what the editor (or the book) showed of
// it, wanted what it holds now. Only the characters of the parts that changed change, each where
// it stands in the text, so every other line keeps its place, its spelling and its line end: a
// part taken away goes with its separator (and its line, where nothing else stands on it); a
// part the text lacks is written where its country's layout writes it; a line the reading left
// in the street from elsewhere in the text (a region below the town) stays where it stands
// unless its own words are edited. A country the text did not name is not added unless the edit
// changed it.
QString editedAddressText(const QString &text, const zeltor::GoogleAddress &shown,
                          const zeltor::GoogleAddress &wanted);

// Google's structured parts after the same edit: the parts that changed take their new values.
void applyEdit(GDataAddressParts &parts, const zeltor::GoogleAddress &shown,
               const zeltor::GoogleAddress &wanted);

// A new address's text in its country's layout, the country written only where it is given.
QString newAddressText(const zeltor::GoogleAddress &address);

} // namespace tolvane
