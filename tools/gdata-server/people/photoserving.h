// The People face's photo URLs, served without a token as a photo host serves them: a stored
// photo at /photos/<account>/<local id>/<version>=s<size>, the default one at
// /photos/default/<local id>=s<size>. The size option of the path, or a query's sz over it, is
// the longest side served; a photo smaller than that comes as it was stored.
#pragma once

#include "tools/gdata-server/http/httpmessage.h"
#include "tools/gdata-server/serverstate.h"

namespace photoserving {

bool handles(const QString &path);
HttpResponse serve(ServerState &state, const HttpRequest &request);

} // namespace photoserving
