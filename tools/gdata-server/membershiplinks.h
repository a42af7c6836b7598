// A contact's group memberships as the state keeps them and as the Atom face serves them. The
// state keeps each membership href without scheme, host and port, so a server started again on
// another port serves the same memberships under its own base; hrefs of state files written
// before, absolute under whatever port served them then, are brought to that form when read.
#pragma once

#include "platform/gdata/entries/gdataentrybase.h"
#include "tools/gdata-server/serverurls.h"

namespace membershiplinks {

// Brings the memberships of a contact (any other entry is left alone) to the kept form; true
// when any href changed.
bool keep(GDataEntryBase &entry, const QString &email);
// Serves the kept memberships of a contact under the identifier base of urls.
void serve(GDataEntryBase &entry, const ServerUrls &urls, const QString &email);

} // namespace membershiplinks
