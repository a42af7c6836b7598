#pragma once

#include <QString>

// A process's resident memory in megabytes, from /proc/<process>/statm, this process's by
// default; 0 where it cannot be read.
double residentMB(const QString &process = QStringLiteral("self"));

// The most this process has held resident since it started or since the peak was last reset, in
// megabytes, from /proc/self/status; 0 where it cannot be read.
double peakResidentMB();
// Brings the peak down to what the process holds now, so that the next reading is the peak of
// what runs in between; false where the system does not allow it.
bool resetPeakResident();
