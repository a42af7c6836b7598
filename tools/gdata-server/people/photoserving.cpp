/*
 * Serves contact photos over GET. serve splits the path, has withoutSize strip its trailing size
 * option, and answers the default path with the built-in image; otherwise it looks up the account
 * and contact and passes the stored bytes to sized. sized rescales only when the picture's longest
 * side exceeds the size asked. image wraps every answer with its content type and a one-day public
 * cache header.
 */
#include "tools/gdata-server/people/photoserving.h"

#include <QBuffer>
#include <QImage>
#include <QUrlQuery>

namespace {

// A 1x1 grey PNG: every contact without a photo of its own shows this one.
const QByteArray kDefaultPhoto = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGOoBwAAegB5Wkg+dQAAAABJRU5ErkJggg==");

HttpResponse image(const QByteArray &data, const QByteArray &type)
{
    HttpResponse response;
    response.body = data;
    response.setHeader("Content-Type", type);
    response.setHeader("Cache-Control", "public, max-age=86400");
    return response;
}

// The path's last part without its size option, and the size asked (0: as stored).
QString withoutSize(const QString &part, const QUrl &url, int *size)
{
    // The last "=s" marks the option, so "abc=s96" gives part "abc" and size 96; a tail that isn't
    // a number gives 0, which means as stored.
    const qsizetype option = part.lastIndexOf(QLatin1String("=s"));
    *size = option < 0 ? 0 : part.mid(option + 2).toInt();
    const QString sz = QUrlQuery(url).queryItemValue(QStringLiteral("sz"));
    // A non-empty sz query overrides the path's option, even when it doesn't parse (then 0).
    if (!sz.isEmpty())
        *size = sz.toInt();
    return option < 0 ? part : part.left(option);
}

HttpResponse sized(const QByteArray &data, const QByteArray &type, int size)
{
    QImage picture;
    // Sends the stored bytes unchanged when no size is asked, the data can't be decoded, or the
    // picture already fits: a 64x48 photo asked at 96 comes as stored.
    if (size <= 0 || !picture.loadFromData(data) || qMax(picture.width(), picture.height()) <= size)
        return image(data, type);
    const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only PNG stays PNG; every other type is re-encoded as JPEG, and the content type follows
    // that encoding.
    const bool png = type == "image/png";
    scaled.save(&buffer, png ? "PNG" : "JPEG");
    return image(bytes, png ? "image/png" : "image/jpeg");
}

} // namespace

namespace photoserving {

bool handles(const QString &path)
{
    return path.startsWith(QLatin1String("/photos/"));
}

HttpResponse serve(ServerState &state, const HttpRequest &request)
{
    if (request.method != "GET")
        return HttpResponse::text(405, "Method not allowed.\n");
    QStringList parts = request.url.path().split(u'/');
    int size = 0;
    // The size is stripped before the parts are matched, so "/photos/default/x=s64" still splits
    // into the four parts below.
    parts.last() = withoutSize(parts.last(), request.url, &size);
    // "", "photos", "default", id  or  "", "photos", account, id, version
    if (parts.size() == 4 && parts[2] == QLatin1String("default"))
        return image(kDefaultPhoto, "image/png");
    Account *account =
        parts.size() == 5 ? state.account(QUrl::fromPercentEncoding(parts[2].toLatin1())) : nullptr;
    const StoredEntry *stored =
        account ? account->find(Account::Collection::Contacts, parts[3]) : nullptr;
    // Deleted contacts and contacts with no photo bytes get 404, not the default image.
    if (!stored || stored->entry->isDeleted() || stored->photo.data.isEmpty())
        return HttpResponse::text(404, "Not found.\n");
    return sized(stored->photo.data, stored->photo.type, size);
}

} // namespace photoserving
