// A People call's query as Google's front end reads it, and its refusal of any parameter the
// called method does not take.
#pragma once

#include "tools/gdata-server/http/httpmessage.h"

#include <QUrl>
#include <QUrlQuery>

#include <initializer_list>
#include <optional>

namespace googlequery {

// The query of the URL with '+' read as a space and "%2C" as the comma it stands for: Google's
// own clients write the commas of a field mask encoded.
QUrlQuery read(const QUrl &url);

// Google's 400 INVALID_ARGUMENT naming the first parameter that is neither one of the method's
// own (allowed) nor a system parameter every method takes; none when all are known.
std::optional<HttpResponse> refuseUnknown(const QUrlQuery &query,
                                          std::initializer_list<const char *> allowed);

} // namespace googlequery
