/*
 * Reads Google-style query strings and refuses parameters a method does not take. read normalizes
 * the encoding before QUrlQuery parses it; refuseUnknown then checks each decoded name against the
 * method's own list and the system parameters every method accepts, answering the first stranger
 * with a 400 carrying a BadRequest field violation.
 */
#include "tools/gdata-server/people/googlequery.h"

#include "tools/gdata-server/people/googleerror.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The parameters every Google JSON method takes besides its own.
constexpr const char *kSystemParameters[] = {
    "$.xgafv",     "access_token", "alt",       "callback",   "fields",          "key",
    "oauth_token", "prettyPrint",  "quotaUser", "uploadType", "upload_protocol",
};

template <typename Names> bool isIn(const QString &name, const Names &names)
{
    for (const char *known : names) {
        if (name == QLatin1String(known))
            return true;
    }
    return false;
}

} // namespace

namespace googlequery {

QUrlQuery read(const QUrl &url)
{
    // A '+' becomes a space and an encoded comma in either case a plain one:
    // groupFields=name%2cclientData&pageToken=a+b reads as "name,clientData" and "a b".
    QString text = url.query(QUrl::FullyEncoded);
    text.replace(u'+', QLatin1String("%20"));
    text.replace(QLatin1String("%2C"), QLatin1String(","), Qt::CaseInsensitive);
    return QUrlQuery(text);
}

std::optional<HttpResponse> refuseUnknown(const QUrlQuery &query,
                                          std::initializer_list<const char *> allowed)
{
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (isIn(name, allowed) || isIn(name, kSystemParameters))
            continue;
        const QString message =
            QStringLiteral("Invalid JSON payload received. Unknown name \"%1\": Cannot bind query "
                           "parameter. Field '%1' could not be found in request message.")
                .arg(name);
        return googleerror::error(
            400, message, {}, {},
            {QJsonObject{{"@type", "type.googleapis.com/google.rpc.BadRequest"},
                         {"fieldViolations", QJsonArray{QJsonObject{{"description", message}}}}}});
    }
    return std::nullopt;
}

} // namespace googlequery
