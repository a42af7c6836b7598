// A push on an engine of the test, its pending files in a folder of the test's own; it counts its
// ends and the failures that arm the agent's retry.
#pragma once

#include "google/push/googleabautoupdate.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class GoogleContactTool;

class PushFixture
{
public:
    explicit PushFixture(GoogleContactTool *engine);

    QString pendingFolder() const;
    QStringList pending(const QString &name) const;

    GoogleABAutoUpdate push;
    int ended = 0;
    QStringList failures;

private:
    QTemporaryDir m_folder;
};
