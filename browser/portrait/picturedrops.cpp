/*
 * Decides how picture drags are treated, both on the image well and on the window: what each
 * accepts on entry, and what a drop hands over. A drop becomes a Drop holding an optional
 * HandOver, which names the receiving method and its userInfo. scheduleHandOver later delivers it
 * to a PortraitController on a timer. Picture data carried in the drag wins over files. Files
 * count as pictures by their extension, checked against the formats QImageReader reports.
 */
#include "browser/portrait/picturedrops.h"

#include "browser/models/pasteboardtypes.h"
#include "browser/portrait/portraitcontroller.h"
#include "foundation/log.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QUrl>

namespace picturedrops {

namespace {

// Both class names serve only as log labels.
const QString kWindowClass = QStringLiteral("TolvaneWindow");
const QString kWellClass = QStringLiteral("ClickableImageView");
// Besides pictures, a window takes vCard files on entry.
const QStringList kVCardExtensions = {QStringLiteral("vcf"), QStringLiteral("vcard")};

QString extensionOf(const QString &path)
{
    // Lowercased so that "JPG" matches. Only the part after the last dot counts, so "a.tar.gz"
    // gives "gz".
    return QFileInfo(path).suffix().toLower();
}

bool anyPictureFile(const QStringList &files)
{
    return std::any_of(files.cbegin(), files.cend(), isPictureFile);
}

// Picture data carried in the drag itself, as a web page's picture is.
QImage draggedPicture(const QMimeData *data)
{
    return data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

QStringList pictureFiles(const QStringList &files)
{
    QStringList pictures;
    std::copy_if(files.cbegin(), files.cend(), std::back_inserter(pictures), isPictureFile);
    return pictures;
}

void logDraggedPeople(const QMimeData *data)
{
    if (!tlog::diagnostics() || !data->hasFormat(pasteboardtypes::abPeople))
        return;
    QStringList urls;
    // Identifiers are separated by newlines, and empty lines are skipped.
    const QStringList ids =
        QString::fromUtf8(data->data(pasteboardtypes::abPeople)).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &id : ids)
        urls << QStringLiteral("abperson:/%1").arg(id.trimmed());
    tlog::value(kWindowClass, QStringLiteral("performDragOperation:"), QStringLiteral("urls"),
                tlog::describe(urls));
}

} // namespace

bool isPictureFile(const QString &path)
{
    const QString extension = extensionOf(path);
    if (extension.isEmpty())
        return false;
    // The format list is read once, on the first call.
    static const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    return formats.contains(extension.toLatin1());
}

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data->hasUrls())
        return files;
    // Remote URLs are skipped; only paths on this machine are returned.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

bool hasRemoteURL(const QMimeData *data)
{
    if (!data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.cbegin(), urls.cend(),
                       [](const QUrl &url) { return !url.isLocalFile(); });
}

HandOver pictureHandOver(const QImage &image, const QString &path)
{
    return {HandOver::Receiver::GrabImageFile,
            {{imageDataKey, QVariant::fromValue(image)}, {pathKey, path}}};
}

// Only the path travels; the receiving side reads the file itself.
HandOver fileHandOver(const QString &path)
{
    return {HandOver::Receiver::GrabiPhotoFile,
            {{pathKey, path}, {fileNameKey, QFileInfo(path).fileName()}}};
}

Qt::DropAction wellEntryAction(const QMimeData *data)
{
    // Remote URLs and picture data are accepted without inspection. wellDrop still hands nothing
    // over for a drag that holds only remote URLs.
    if (hasRemoteURL(data) || data->hasImage())
        return Qt::CopyAction;
    const QStringList files = localFiles(data);
    if (files.isEmpty())
        return Qt::IgnoreAction;
    // One picture among the files is enough to accept.
    return anyPictureFile(files) ? Qt::CopyAction : Qt::IgnoreAction;
}

Drop wellDrop(const QMimeData *data)
{
    const QImage picture = draggedPicture(data);
    // The path is the clipboard key, since the picture comes from no file.
    if (!picture.isNull())
        return {true, pictureHandOver(picture, clipboard)};
    // A photo library program's own list of dragged pictures gets no road of its own: the photo
    // programs of this desktop drag their pictures as files or as picture data, which the steps
    // here take whichever program is in front.
    const QStringList files = localFiles(data);
    for (const QString &file : files)
        tlog::value(kWellClass, QStringLiteral("performDragOperation:"), pathKey, file);
    const QStringList pictures = pictureFiles(files);
    if (pictures.isEmpty())
        return {};
    // Only the first picture file is handed over; the rest are ignored.
    return {true, fileHandOver(pictures.front())};
}

Qt::DropAction windowEntryAction(const QMimeData *data)
{
    tlog::trace(kWindowClass, QStringLiteral("draggingEntered:"));
    tlog::write(QStringLiteral("pBoard types: %1").arg(tlog::describe(data->formats())));
    // A vCard in the drag is accepted before any file is checked.
    if (data->hasFormat(pasteboardtypes::vCard))
        return Qt::CopyAction;
    const QStringList files = localFiles(data);
    if (files.isEmpty())
        return data->hasImage() ? Qt::CopyAction : Qt::IgnoreAction;
    tlog::write(QStringLiteral("pBoard files: %1").arg(tlog::describe(files)));
    const bool taken = std::any_of(files.cbegin(), files.cend(), [](const QString &file) {
        return isPictureFile(file) || kVCardExtensions.contains(extensionOf(file));
    });
    return taken ? Qt::CopyAction : Qt::IgnoreAction;
}

Drop windowDrop(const QMimeData *data)
{
    const QString op = QStringLiteral("performDragOperation:");
    logDraggedPeople(data);
    const QImage picture = draggedPicture(data);
    if (!picture.isNull()) {
        tlog::write(QStringLiteral("WebArchivePboardType = %1")
                        .arg(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
        return {true, pictureHandOver(picture, clipboard)};
    }
    const QStringList files = localFiles(data);
    if (files.isEmpty())
        return {};
    // Files are read the same whichever program they came from: no photo library program here
    // sends files that need telling apart from other pictures.
    const QStringList pictures = pictureFiles(files);
    tlog::value(kWindowClass, op, QStringLiteral("imageFiles"), tlog::describe(pictures));
    // The drop counts as taken even without a hand-over, for example for vCards or several
    // pictures.
    Drop drop{true, std::nullopt};
    // Exactly one picture file is loaded here. If loading fails, nothing is handed over.
    if (pictures.size() == 1) {
        const QImage loaded(pictures.front());
        if (!loaded.isNull())
            drop.handOver = pictureHandOver(loaded, pictures.front());
    }
    if (drop.handOver)
        tlog::value(kWindowClass, op, QStringLiteral("ui"),
                    tlog::describe(QVariantMap{{pathKey, drop.handOver->userInfo.value(pathKey)}}));
    return drop;
}

void scheduleHandOver(QObject *receiver, const HandOver &handOver)
{
    if (!receiver)
        return;
    // The timer goes with the receiver: a window closed meanwhile takes nothing over.
    QTimer::singleShot(kHandOverDelayMs, Qt::PreciseTimer, receiver, [receiver, handOver] {
        // The receiver must be a PortraitController; any other object gets nothing.
        auto *const to = qobject_cast<PortraitController *>(receiver);
        if (!to)
            return;
        // Every receiver other than GrabImageFile goes to grabiPhotoFile.
        if (handOver.receiver == HandOver::Receiver::GrabImageFile)
            to->grabImageFile(handOver.userInfo);
        else
            to->grabiPhotoFile(handOver.userInfo);
    });
}

} // namespace picturedrops
