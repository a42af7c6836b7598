#include "tests/support/google/pushfixture.h"

#include "google/engine/googlekeys.h"
#include "google/push/pendingfiles.h"
#include "google/push/pushkeys.h"
#include "platform/defaults/userdefaults.h"

#include <QDir>

PushFixture::PushFixture(GoogleContactTool *engine)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(pendingFolder(), googlekeys::pendingFolderPath);
    defaults.setString(m_folder.filePath(QStringLiteral("archive")),
                       pushkeys::pendingArchiveFolderPath);
    QDir(m_folder.path()).mkpath(QStringLiteral("pending"));
    QDir(m_folder.path()).mkpath(QStringLiteral("archive"));
    push.setGoogleTool(engine);
    QObject::connect(&push, &GoogleABAutoUpdate::pushEnded, [this] { ++ended; });
    QObject::connect(&push, &GoogleABAutoUpdate::pushFailed,
                     [this](const QString &reason) { failures << reason; });
}

QString PushFixture::pendingFolder() const
{
    return m_folder.filePath(QStringLiteral("pending"));
}

QStringList PushFixture::pending(const QString &name) const
{
    return pendingfiles::read(pendingFolder(), name);
}
