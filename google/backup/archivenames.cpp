#include "google/backup/archivenames.h"

#include <QDir>
#include <QFileInfo>

namespace archivenames {

QString unusedPath(const QString &folder, const std::function<QString(int attempt)> &named)
{
    QString path;
    int attempt = 0;
    do
        path = QDir(folder).filePath(named(attempt++));
    while (QFileInfo::exists(path));
    return path;
}

} // namespace archivenames
