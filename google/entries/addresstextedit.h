#pragma once

#include "foundation/parsers/addressparser.h"
#include "platform/gdata/entries/gdatacontactelements.h"

#include <QString>

namespace tolvane {

// Google's text of an address after an edit in the editor: shown is what the editor showed of
// it, wanted what it holds now. Only the parts that changed change, each where it stands in the
// text, so the rest keeps its layout, its spelling and its line ends; a country the text did not
// name is not added unless the edit changed it. Where a changed part cannot be found in the
// text, the text is written anew in its own country's layout.
QString editedAddressText(const QString &text, const zeltor::GoogleAddress &shown,
                          const zeltor::GoogleAddress &wanted);

// Google's structured parts after the same edit: the parts that changed take their new values.
void applyEdit(GDataAddressParts &parts, const zeltor::GoogleAddress &shown,
               const zeltor::GoogleAddress &wanted);

// A new address's text in its country's layout, the country written only where it is given.
QString newAddressText(const zeltor::GoogleAddress &address);

} // namespace tolvane
