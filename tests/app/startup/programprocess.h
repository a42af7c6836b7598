#pragma once

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

// The built main program as a process of its own, offscreen and without the leak check, which the
// sanitizer build would otherwise run at every exit.
inline void startProgramProcess(QProcess &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TOLVANE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
}
