// The backup archive of the account's groups, contacts and photos, the counts the windows read,
// and the photo writer that makes the same kind of archive from a queue of photo jobs.
#include "addressbook/addressbookkeys.h"
#include "foundation/log.h"
#include "foundation/propertylist.h"
#include "foundation/zeltorfiletool.h"
#include "google/backup/archivenames.h"
#include "google/backup/backuprecords.h"
#include "google/backup/backuptexts.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googletoolhostdelegate.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "platform/defaults/durablefile.h"
#include "platform/defaults/privatepaths.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdatahttpfetcher.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSet>

namespace {

const QString kClass = QStringLiteral("GoogleContactTool");
const QString kImageDataFetchComplete = QStringLiteral("gsImageDataFetchComplete");
const QString kIsGoogleArchive = QStringLiteral("isGoogleArchive");
const QString kGroupCount = QStringLiteral("googleGroupCount");
const QString kContactCount = QStringLiteral("googleContactCount");

QString stampedName(const QString &pattern)
{
    return pattern.arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")))
        .arg(QRandomGenerator::global()->bounded(100));
}

// The archive's name takes a number from 0 to 99 by chance after its time, and the next ones
// where those are taken.
QString unusedArchivePath(const QString &folder)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const int first = QRandomGenerator::global()->bounded(100);
    return archivenames::unusedPath(folder, [&](int attempt) {
        return backuptexts::archiveName.arg(stamp).arg(first + attempt);
    });
}

bool writeTiff(const QImage &image, const QString &path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "tiff");
    if (!buffer.open(QIODevice::WriteOnly) || !writer.write(image))
        return false;
    // A photo of someone the user knows is the user's alone, whatever the umask.
    QString reason;
    if (DurableFile::replace(path, bytes, DurableFile::Mode::Private, &reason))
        return true;
    tlog::message(kClass, QStringLiteral("writeTiff"), reason);
    return false;
}

// A name a photo can keep as it is: one plain file name inside the images folder.
bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.startsWith(u'.'))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

// What each contact's photo is called in the archive: its primary e-mail address or title,
// which restore matches; a name that would leave the folder or that an earlier photo of this
// backup took gets one of its own, kept in the contact's record.
class PhotoNames
{
public:
    QString nameFor(const GDataEntryContact &contact, bool *renamed)
    {
        const std::optional<GDataEmail> primary = contact.primaryEmailAddress();
        const QString wanted = primary && !primary->address.isEmpty()
                                   ? primary->address
                                   : tolvane::tolvaneTitle(contact);
        *renamed = !isPlainFileName(wanted) || m_used.contains(wanted.toCaseFolded());
        QString name = wanted;
        if (*renamed) {
            QString safe;
            for (const QChar c : wanted)
                safe += c.isLetterOrNumber() || c == u'@' || c == u'-' || c == u'_' ? c : u'_';
            int n = 1;
            do {
                name = QStringLiteral("%1_%2").arg(safe).arg(n++);
            } while (m_used.contains(name.toCaseFolded()));
        }
        m_used.insert(name.toCaseFolded());
        return name;
    }

private:
    QSet<QString> m_used;
};

} // namespace

QString GoogleContactTool::accountBackupFolderPath()
{
    return QDir(defaultValueForKey(googlekeys::googleBackupFolderPath).toString())
        .filePath(shortUser());
}

void GoogleContactTool::showBackupFailure(const QString &what)
{
    tlog::labelled(kClass, QStringLiteral("backupGoogleContacts"), QStringLiteral("ERROR:"), what);
    if (m_uiDelegate)
        m_uiDelegate->closeUserInfo();
    Prompter::current().beginSheet(Prompt{backuptexts::failed, what, {backuptexts::ok}},
                                   QApplication::activeWindow(), [](int) {});
}

bool GoogleContactTool::backupGoogleContacts()
{
    const QString op = QStringLiteral("backupGoogleContacts");
    UserDefaults &ud = UserDefaults::standard();
    if (!ud.boolForKey(googlekeys::googleHasData))
        return true;
    const QString tmp = defaultValueForKey(googlekeys::tmpFolderPath).toString();
    ZeltorFileTool::emptyDirectory(tmp, true);
    const bool waiting = ud.boolForKey(googlekeys::waitingOnGoogle);
    m_backupFilesArray.clear();
    const std::vector<GDataEntryContactGroupPtr> &groups = m_lists.groups();
    // Held for the whole backup: a photo fetched below spins the event loop, and a fetch that
    // ends meanwhile replaces the lists the records and photos here point into.
    const std::vector<GDataEntryContactPtr> contacts = m_lists.contacts();
    if (m_uiDelegate)
        m_uiDelegate->openUserInfoWithMessage(backuptexts::initializing,
                                              int(groups.size() + 2 * contacts.size()));
    const auto progress = [this](const QString &message) {
        if (m_uiDelegate)
            m_uiDelegate->updateUserInfoWithMessage(message);
    };

    QVariantList groupRecords;
    for (const GDataEntryContactGroupPtr &group : groups) {
        if (tolvane::entryDisplayName(*group).contains(backuptexts::systemGroupMark))
            continue;
        progress(backuptexts::backingUpGroup.arg(tolvane::entryDisplayName(*group)));
        groupRecords << backuprecords::groupRecord(*group);
    }
    QString error;
    if (!groupRecords.isEmpty()) {
        progress(backuptexts::writingGroups);
        const QString path = QDir(tmp).filePath(stampedName(backuptexts::groupsEntry));
        if (!propertylist::writeFile(path, groupRecords, &error)) {
            showBackupFailure(backuptexts::groupsNotWritten.arg(error));
            return false;
        }
        m_backupFilesArray << path;
    }

    const QString propertyName = ud.stringForKey(abkeys::googleContactExtendedPropertyName);
    PhotoNames names;
    struct Photo
    {
        const GDataEntryContact *contact;
        QString name;
    };
    QList<Photo> photos;
    QStringList renamed;
    // The photo entry a record names, for a contact whose photo could not keep its own name.
    QHash<const GDataEntryContact *, QString> photoEntries;
    for (const GDataEntryContactPtr &contact : contacts) {
        if (!tolvane::tolvaneHasImage(*contact))
            continue;
        bool ownName = false;
        const QString name = names.nameFor(*contact, &ownName);
        if (ownName) {
            photoEntries.insert(contact.get(), backuptexts::photoEntry.arg(name));
            renamed << tolvane::tolvaneTitle(*contact);
        }
        photos << Photo{contact.get(), name};
    }
    // An account of groups alone is backed up all the same, its contacts list empty, so that its
    // groups can be restored.
    if (contacts.empty() && groupRecords.isEmpty()) {
        if (m_uiDelegate)
            m_uiDelegate->closeUserInfo();
        return true;
    }
    tlog::value(kClass, op, backuptexts::recordCount, int(contacts.size()));
    const QString contactsPath = QDir(tmp).filePath(stampedName(backuptexts::contactsEntry));
    // Each record is made as it is written: a full account's records held at once, and their XML
    // text beside them, would cost several times the account's own lists.
    const auto record = [&](qsizetype i) -> QVariant {
        const GDataEntryContact &contact = *contacts[size_t(i)];
        progress(backuptexts::backingUpContact.arg(contact.title().value_or(QString()).isEmpty()
                                                       ? backuptexts::emailAddressOnly
                                                       : tolvane::tolvaneTitle(contact)));
        QVariantMap made = backuprecords::contactRecord(contact, m_lists, propertyName);
        if (const auto entry = photoEntries.constFind(&contact); entry != photoEntries.cend())
            made.insert(backuptexts::photoFileKey, *entry);
        if (i + 1 == qsizetype(contacts.size()))
            progress(backuptexts::writingContacts);
        return made;
    };
    if (!propertylist::writeArrayFile(contactsPath, qsizetype(contacts.size()), record, &error)) {
        showBackupFailure(backuptexts::contactsNotWritten.arg(error));
        return false;
    }
    m_backupFilesArray << contactsPath;
    m_contactResultsArray.clear();

    const QString images = QDir(tmp).filePath(backuptexts::imagesFolder);
    if (!privatepaths::makePath(images)) {
        showBackupFailure(backuptexts::folderNotMade.arg(images));
        return false;
    }
    QStringList leftOut;
    for (const Photo &photo : photos) {
        progress(backuptexts::backingUpImage.arg(tolvane::tolvaneTitle(*photo.contact)));
        QImage image = m_currentImagesCache.value(photo.contact->identifier());
        if (image.isNull()) {
            const GDataLink *link = photo.contact->findPhotoLink();
            image =
                QImage::fromData(link ? imageDataForURL(link->URL(), link->etag) : QByteArray());
        }
        const QString path = QDir(images).filePath(backuptexts::photoEntry.arg(photo.name));
        if (image.isNull() || !writeTiff(image, path)) {
            leftOut << tolvane::tolvaneTitle(*photo.contact);
            continue;
        }
        m_backupFilesArray << path;
    }
    const QString folder = accountBackupFolderPath();
    privatepaths::makePath(folder);
    const QString archive = unusedArchivePath(folder);
    if (!ZeltorFileTool::zipFiles(m_backupFilesArray, archive)) {
        showBackupFailure(backuptexts::zipNotWritten.arg(archive));
        return false;
    }
    if (!waiting) {
        QString text = backuptexts::completedText;
        if (!leftOut.isEmpty())
            text += backuptexts::photosLeftOut.arg(leftOut.size())
                        .arg(leftOut.join(QStringLiteral(", ")));
        if (!renamed.isEmpty())
            text += backuptexts::photosRenamed.arg(renamed.join(QStringLiteral(", ")));
        Prompter::current().beginSheet(
            Prompt{backuptexts::completed, text, {backuptexts::ok}, Prompt::Style::Informational},
            QApplication::activeWindow(), [](int) {});
    }
    if (m_uiDelegate)
        m_uiDelegate->closeUserInfo();
    return true;
}

void GoogleContactTool::setGoogleUserDefaults()
{
    UserDefaults &ud = UserDefaults::standard();
    int isArchive = 0;
    if (m_hostDelegate && m_hostDelegate->googleBackupFolderPath()) {
        const QString folder = accountBackupFolderPath();
        privatepaths::makePath(folder);
        const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
        if (entries.size() >= 2)
            isArchive = 1;
        else if (entries.size() == 1)
            isArchive = entries.front() == u".DS_Store" ? 0 : 1;
    }
    const int groups = m_lists.groupCount();
    const int contacts = m_lists.contactCount();
    // Written together and only where they changed: every contact fetch sets them, and every
    // write makes the other readers of the preferences read them again.
    QVariantMap changed;
    const auto number = [&](const QString &key, int value) {
        if (!ud.objectForKey(key).isValid() || ud.integerForKey(key) != value)
            changed.insert(key, value);
    };
    const auto flag = [&](const QString &key, bool value) {
        if (!ud.objectForKey(key).isValid() || ud.boolForKey(key) != value)
            changed.insert(key, value);
    };
    number(kIsGoogleArchive, isArchive);
    number(kGroupCount, groups);
    number(kContactCount, contacts);
    flag(googlekeys::googleHasGroupData, groups > 0);
    flag(googlekeys::googleHasContactData, contacts > 0);
    flag(googlekeys::googleHasData, groups + contacts > 0);
    ud.setObjects(changed);
}

void GoogleContactTool::writeImagesToFile()
{
    if (m_contactResultsArray.empty())
        return;
    UserDefaults::standard().setBool(false, kImageDataFetchComplete);
    const PhotoJob &job = m_contactResultsArray.front();
    QNetworkRequest request = contactService()->requestForURL(job.photoLink.URL());
    request.setRawHeader("Accept", "image/*");
    if (job.photoLink.etag)
        request.setRawHeader("If-None-Match", job.photoLink.etag->toUtf8());
    auto *fetcher = new GDataHTTPFetcher(contactService()->networkAccessManager(), this);
    fetcher->beginFetch(
        request,
        [this](GDataHTTPFetcher *done, const QByteArray &data) {
            done->deleteLater();
            imageDataFetcherFinished(data);
        },
        [this](GDataHTTPFetcher *done, int status, const QByteArray &data) {
            done->deleteLater();
            imageDataFetcherFailedWithStatus(done, status, data);
        },
        [this](GDataHTTPFetcher *done, const GDataError &error) {
            done->deleteLater();
            imageDataFetcherFailedWithError(done, error);
        });
}

void GoogleContactTool::imageDataFetcherFinished(const QByteArray &data)
{
    if (m_contactResultsArray.empty())
        return;
    const PhotoJob job = m_contactResultsArray.front();
    const QImage image = QImage::fromData(data);
    if (!image.isNull() && !writeTiff(image, job.filepath))
        tlog::labelled(kClass, QStringLiteral("imageDataFetcher:finishedWithData:"),
                       QStringLiteral("ERROR:"), job.filepath);
    m_contactResultsArray.erase(m_contactResultsArray.begin());
    if (!m_contactResultsArray.empty()) {
        writeImagesToFile();
        return;
    }
    tlog::message(kClass, QStringLiteral("imageDataFetcher:finishedWithData:"),
                  backuptexts::endOfWriter);
    QStringList files = m_backupFilesArray;
    const QDir imageFolder = QFileInfo(job.filepath).dir();
    for (const QString &name : imageFolder.entryList(QDir::Files))
        files << imageFolder.filePath(name);
    const QString folder = accountBackupFolderPath();
    privatepaths::makePath(folder);
    ZeltorFileTool::zipFiles(files, unusedArchivePath(folder));
    UserDefaults::standard().setBool(true, kImageDataFetchComplete);
}

void GoogleContactTool::imageDataFetcherFailedWithStatus(GDataHTTPFetcher *fetcher, int status,
                                                         const QByteArray &data)
{
    // Not modified: the photo it brought is the one asked for.
    if (status == 304) {
        imageDataFetcherFinished(data);
        return;
    }
    tlog::write(backuptexts::writerFailedWithStatus
                    .arg(QString::number(reinterpret_cast<quintptr>(fetcher), 16))
                    .arg(status)
                    .arg(QString::fromUtf8(data)));
    UserDefaults::standard().setBool(true, kImageDataFetchComplete);
}

void GoogleContactTool::imageDataFetcherFailedWithError(GDataHTTPFetcher *fetcher,
                                                        const GDataError &error)
{
    tlog::write(backuptexts::writerFailedWithError.arg(
        QString::number(reinterpret_cast<quintptr>(fetcher), 16), error.description));
    UserDefaults::standard().setBool(true, kImageDataFetchComplete);
}
