#pragma once

#include "google/engine/googlecontactlists.h"

#include <QString>

// The book's links to an account whose server answers at another address than when they were
// made: a loopback server started on another port, or the same account reached by another scheme
// or host. The data API names an entry by a URL that holds the account
// (".../m8/feeds/contacts/<account>/base/<id>"), so a link whose identifier differs from an
// entry's only before that path stands for that entry. A People resource name holds no account:
// such links are left as they are, and no link ever passes to another account's entry.
namespace movedserverlinks {

// The identifier's path when it names an entry of the data API over http or https, with nothing
// after it; empty for any other text.
QString entryPath(const QString &identifier);

// Gives every person and group linked to an entry of the lists under another server address the
// lists' identifier of that entry, unless another record holds that identifier already. Saves the
// book when it changed a link, and answers how many it changed.
int followMovedServer(const GoogleContactLists &lists);

} // namespace movedserverlinks
