#pragma once

#include <QFile>
#include <QStringList>

#include <cstdio>

// Writes the lines, each ended by a line feed, in UTF-8; false (with a message) where the file
// cannot be written.
inline bool writeLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    return true;
}
