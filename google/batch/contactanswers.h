#pragma once

#include "google/upload/fieldprints.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstddef>
#include <utility>

// The answers of one contact send judged so far. Each answer set is judged, and the links of the
// contacts it created written into their records, as it arrives: the book's work is done while
// Google works on the feeds still out, not all of it after the last answer.
struct ContactAnswers
{
    explicit ContactAnswers(QString type)
        : ticketType(std::move(type))
    {}

    QString ticketType;
    QString reportLines;
    QString errorLines;
    int errorCount = 0;
    size_t judged = 0; // the send's results judged, from its first
    // The version of each person a write of the send was built from, by unique identifier: what
    // Google holds of the person once it takes the write.
    QHash<QString, QDateTime> builtVersions;
    // The prints of the same persons' parts, taken as the writes were built.
    QHash<QString, fieldprints::Prints> builtPrints;
    // Their lists, each value with the element the write made of it.
    QHash<QString, fieldprints::BookLists> builtLists;
};
