// The query items of a People call. Every value is percent-encoded as it is added: tokens are
// base64 with '+', '/' and '=', and a '+' left as it is reads as a space at Google's front end.
#pragma once

#include <QString>
#include <QUrlQuery>

namespace peoplequery {

void add(QUrlQuery &query, const QString &name, const QString &value);

} // namespace peoplequery
