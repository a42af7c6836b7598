// The backup holds every contact of the account: under the usual umask 022 the folders it makes
// are the user's alone (0700), and so are its files (0600), the archive and what it was made from;
// and no backup replaces an earlier one.

#include "tests/support/google/photoservertest.h"

#include "google/engine/googlekeys.h"
#include "platform/defaults/userdefaults.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class BackupFileModesTest : public PhotoServerTest
{
protected:
    void SetUp() override
    {
        PhotoServerTest::SetUp();
        m_umask = ::umask(022);
        ASSERT_TRUE(folders.isValid());
        ASSERT_TRUE(QDir().mkdir(tmp(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        UserDefaults &ud = UserDefaults::standard();
        ud.setString(tmp(), googlekeys::tmpFolderPath);
        ud.setString(folders.filePath("backups"), googlekeys::googleBackupFolderPath);
    }

    void TearDown() override
    {
        ::umask(m_umask);
        PhotoServerTest::TearDown();
    }

    QString tmp() const { return folders.filePath("tmp"); }

    QTemporaryDir folders;

private:
    mode_t m_umask = 0;
};

TEST_F(BackupFileModesTest, UnderUmask022_ItsFoldersAre0700AndItsFiles0600)
{
    const QStringList ids = seedAndLogIn({"Ann", "Bea"});
    server.setPhoto(kUser, ids[0], picture(Qt::red, "JPEG"));
    refetch();
    engine->setGoogleUserDefaults();
    ASSERT_TRUE(engine->backupGoogleContacts());

    const QString account = engine->accountBackupFolderPath();
    EXPECT_EQ(modeOf(account), 0700u);
    const QStringList archives = QDir(account).entryList({"*.zip"}, QDir::Files);
    ASSERT_EQ(archives.size(), 1);
    EXPECT_EQ(modeOf(QDir(account).filePath(archives.front())), 0600u);
    // The lists and the photo the archive was made from stay behind until the next backup.
    int files = 0;
    QDirIterator staged(tmp(), QDir::AllEntries | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
    while (staged.hasNext()) {
        const QString path = staged.next();
        const bool folder = staged.fileInfo().isDir();
        files += folder ? 0 : 1;
        EXPECT_EQ(modeOf(path), folder ? 0700u : 0600u) << path.toStdString();
    }
    EXPECT_GE(files, 2) << "the contacts list and the photo at least";
}

// Two backups can fall within one second (a pass's own backup right after one from the menu):
// every name of this second and the next two is taken here, and the new archive must find a name
// of its own rather than replace one of them.
TEST_F(BackupFileModesTest, ABackupWithinTheSameSecondReplacesNoEarlierArchive)
{
    seedAndLogIn({"Ann", "Bea"});
    engine->setGoogleUserDefaults();
    const QDir account(engine->accountBackupFolderPath());
    ASSERT_TRUE(QDir().mkpath(account.path()));
    const QDateTime now = QDateTime::currentDateTime();
    QHash<QString, QByteArray> earlier;
    for (int second = 0; second < 3; ++second)
        for (int number = 0; number < 100; ++number) {
            const QString name =
                QStringLiteral("google_%1_%2.zip")
                    .arg(now.addSecs(second).toString(QStringLiteral("yyyyMMdd_HHmmss")))
                    .arg(number);
            QFile file(account.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            earlier.insert(name, name.toUtf8());
            file.write(name.toUtf8());
        }
    ASSERT_TRUE(engine->backupGoogleContacts());

    const QStringList archives = account.entryList({"google_*.zip"}, QDir::Files);
    EXPECT_EQ(archives.size(), earlier.size() + 1);
    for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
        QFile file(account.filePath(it.key()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_EQ(file.readAll(), it.value()) << it.key().toStdString();
    }
}

} // namespace
