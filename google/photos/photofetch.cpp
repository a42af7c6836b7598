// The single photo fetch of the engine: one photo, waited for on the run loop; and the fetch of
// a person's photo that does not wait, which puts the photo on the person when it comes.
#include "addressbook/fields/personimages.h"
#include "foundation/log.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/photos/phototexts.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdatahttpfetcher.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/scripting/quitsignals.h"

#include <QImage>

namespace {

const QString kClass = QStringLiteral("GoogleContactTool");

void setImageFetchComplete(bool complete)
{
    UserDefaults::standard().setBool(complete, googlekeys::imageFetchComplete);
}

void setPersonFetchComplete(bool complete)
{
    UserDefaults::standard().setBool(complete, googlekeys::gsImageFetchComplete);
}

// The photo as the person's image, where an image can be made of the bytes.
bool storePhoto(const PersonPtr &person, const QByteArray &data)
{
    const QImage image = QImage::fromData(data);
    if (image.isNull() || !person)
        return false;
    return AddressBookTool::setImageForPerson(image, person);
}

} // namespace

QByteArray GoogleContactTool::imageDataForURL(const QUrl &url, const std::optional<QString> &eTag)
{
    // The ETag names the photo the caller knows; a fetch always takes the one stored now.
    Q_UNUSED(eTag);
    // A program that is ending asks Google for nothing more: a loop over many photos ends here.
    if (url.isEmpty() || quitsignals::quitRequested())
        return QByteArray();
    m_imageData = QByteArray();
    const quint64 tag = ++m_imageFetchCount;
    m_imageFetchInFlight = tag;
    m_imageWait.arm(m_imageTime);
    getImageForURL(url, tag);
    const RunLoopWait::Outcome outcome = m_imageWait.wait();
    // From here on an answer of this fetch is stale, whether it came or not.
    m_imageFetchInFlight = 0;
    if (outcome == RunLoopWait::Outcome::Quitting) {
        m_imageWait.clear();
        return QByteArray();
    }
    if (outcome == RunLoopWait::Outcome::GaveUp) {
        m_imageWait.clear();
        setImageTime();
        tlog::labelled(kClass, QStringLiteral("imageDataForURL:eTag:"),
                       phototexts::imageDataForURLFailed, url.toString());
        return QByteArray();
    }
    return m_imageData;
}

void GoogleContactTool::getImageForURL(const QUrl &url, quint64 tag)
{
    setImageFetchComplete(false);
    fetchPhoto(url, phototexts::getImageFailedWithStatus, phototexts::getImageFailedWithError,
               [this, tag](const std::optional<QByteArray> &data) { imageFetchEnded(tag, data); });
}

void GoogleContactTool::fetchPhoto(const QUrl &url, const QString &failedWithStatus,
                                   const QString &failedWithError, const PhotoFetchEnded &ended)
{
    QNetworkRequest request = contactService()->requestForURL(url);
    request.setRawHeader("Accept", "image/*");
    auto *fetcher = new GDataHTTPFetcher(contactService()->networkAccessManager(), this);
    fetcher->beginFetch(
        request,
        [ended](GDataHTTPFetcher *done, const QByteArray &data) {
            done->deleteLater();
            ended(data);
        },
        [ended, url, failedWithStatus](GDataHTTPFetcher *done, int status, const QByteArray &data) {
            done->deleteLater();
            tlog::bare(failedWithStatus.arg(tlog::orNull(url.toString()))
                           .arg(status)
                           .arg(QString::fromUtf8(data)));
            ended(std::nullopt);
        },
        [ended, url, failedWithError](GDataHTTPFetcher *done, const GDataError &error) {
            done->deleteLater();
            tlog::bare(failedWithError.arg(url.toString(), error.description));
            ended(std::nullopt);
        });
}

void GoogleContactTool::imageFetchEnded(quint64 tag, const std::optional<QByteArray> &data)
{
    if (tag != m_imageFetchInFlight) {
        tlog::message(kClass, QStringLiteral("getImage:finishedWithData:"),
                      phototexts::staleImageAnswer);
        return;
    }
    if (data)
        m_imageData = *data;
    m_imageWait.clear();
    setImageFetchComplete(true);
}

bool GoogleContactTool::setImageForPerson(const PersonPtr &person, const QUrl &url,
                                          const std::optional<QString> &eTag)
{
    const QByteArray data = imageDataForURL(url, eTag);
    if (data.isEmpty())
        return false;
    return storePhoto(person, data);
}

void GoogleContactTool::beginImageFetchForPerson(const PersonPtr &person, const QUrl &url)
{
    setPersonFetchComplete(false);
    fetchPhoto(url, phototexts::imageFetcherFailedWithStatus,
               phototexts::imageFetcherFailedWithError,
               [person](const std::optional<QByteArray> &data) {
                   if (data && !data->isEmpty())
                       storePhoto(person, *data);
                   setPersonFetchComplete(true);
               });
}
