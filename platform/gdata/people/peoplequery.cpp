/*
 * Adds one query item whose value is percent-encoded first, so '+', '/' and '=' reach the server
 * unchanged.
 */
#include "platform/gdata/people/peoplequery.h"

#include <QUrl>

namespace peoplequery {

void add(QUrlQuery &query, const QString &name, const QString &value)
{
    query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

} // namespace peoplequery
