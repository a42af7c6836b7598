#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder on a small file system of its own (a tmpfs mounted for the test), which the test fills
// until only a few bytes are free, to see what writers do on a nearly full disk. Mounting needs
// root, as CI runs; elsewhere the folder is not mounted and skipReason() says why. Each folder
// lies under a temporary folder of its own, so tests running side by side never share one.
class NearlyFullFolder
{
public:
    explicit NearlyFullFolder(qint64 sizeBytes = 64 * 1024);
    ~NearlyFullFolder();
    NearlyFullFolder(const NearlyFullFolder &) = delete;
    NearlyFullFolder &operator=(const NearlyFullFolder &) = delete;

    bool isMounted() const { return m_mounted; }
    const QString &skipReason() const { return m_skipReason; }
    const QString &path() const { return m_path; }

    qint64 freeBytes() const;
    // Takes space with a filler file until at most freeBytes are left; false when it could not.
    bool fillUntilFree(qint64 freeBytes);
    // Gives back what fillUntilFree took, if anything: space returns.
    bool makeRoom();

private:
    QTemporaryDir m_parent;
    QString m_path;
    bool m_mounted = false;
    QString m_skipReason;
};
