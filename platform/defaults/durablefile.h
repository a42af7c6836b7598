#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file replaced only when every byte of its new text is known to be on disk. The text goes to a
// temporary file beside the target; each write and the flush are checked, the size on disk is
// compared with what was written, the file is synced, and only then is it renamed over the target
// (and the folder synced, so the rename itself survives a power cut). On a full disk, or any
// other failure, the old file stays whole, the temporary file is removed, and errorString() says
// why, ready for a log line or a sheet.
class DurableFile
{
public:
    // The mode the new file takes.
    enum class Mode {
        // 0600, whatever the file had: the user's alone, whatever the umask.
        Private,
        // The mode of the file it replaces; 0600 for a new file.
        KeptOrPrivate,
        // The mode of the file it replaces; for a new file what the umask allows of 0666.
        KeptOrShared,
    };

    DurableFile(QString path, Mode mode);
    ~DurableFile();
    DurableFile(const DurableFile &) = delete;
    DurableFile &operator=(const DurableFile &) = delete;

    // Makes the temporary file; the target's folder must exist.
    bool open();
    // Appends the bytes to the temporary file. After a failure every later write and the commit
    // fail too, keeping the first reason.
    bool write(QByteArrayView bytes);
    // Puts the new file in place of the old one; false, with the old file whole, when any step
    // failed.
    bool commit();
    // Leaves the target as it is and removes the temporary file.
    void cancel();

    const QString &path() const { return m_path; }
    const QString &errorString() const { return m_error; }
    // The system's own words for the failure ("No space left on device"), for a caller that names
    // the file itself.
    const QString &systemError() const { return m_systemError; }

    // The whole text in one replacement; on failure *reason (which may be null) says why.
    static bool replace(const QString &path, QByteArrayView content, Mode mode, QString *reason);

    // For a file another writer made whole beside the target (a database copy, an archive):
    // syncs it, renames it over the target and syncs the folder. On failure the target is left
    // as it was, the file made is removed, and *reason (which may be null) says why.
    static bool putInPlace(const QString &made, const QString &path, QString *reason);

private:
    bool fail(const QString &what, const QString &path, int error);
    void removeTemporary();

    QString m_path;
    Mode m_mode;
    QByteArray m_temporary;
    int m_fd = -1;
    qint64 m_written = 0;
    QString m_error;
    QString m_systemError;
};
