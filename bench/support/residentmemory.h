#pragma once

#include <QString>

// A process's resident memory in megabytes, from /proc/<process>/statm, this process's by
// default; 0 where it cannot be read.
double residentMB(const QString &process = QStringLiteral("self"));
