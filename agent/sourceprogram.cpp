#include "agent/sourceprogram.h"

#include "platform/scripting/busprograms.h"
#include "platform/scripting/programwindow.h"

#include <QFileInfo>
#include <QProcess>

SourceProgram SourceProgram::named(const QString &name)
{
    SourceProgram program;
    program.entry = DesktopEntry::forBundleIdentifier(name);
    if (!program.entry.isValid()) {
        program.windowClasses = {name};
        program.entry = DesktopEntry::forWindowClass(name);
        return program;
    }
    // A program names the class of its windows in its entry; one that does not is known by its
    // identifier or by the name of its command, as the toolkits make the class.
    if (!program.entry.startupWMClass.isEmpty()) {
        program.windowClasses = {program.entry.startupWMClass};
        return program;
    }
    program.windowClasses = {name};
    if (!program.entry.exec.isEmpty())
        program.windowClasses << QFileInfo(program.entry.exec.constFirst()).fileName();
    return program;
}

bool SourceProgram::bringForward() const
{
    if (!isKnown())
        return false;
    // A program that shows a window is brought forward: started again, many open a second
    // window or an empty document.
    for (const QString &windowClass : windowClasses) {
        if (programwindow::raise(windowClass))
            return true;
    }
    // One of ours owns its bus name while it runs, and a second copy could not.
    const QString identifier = entry.identifier();
    if (busprograms::isRunning(identifier))
        return busprograms::sendCommand(identifier, busprograms::kApplicationInterface,
                                        busprograms::kApplicationPath, QStringLiteral("Activate"),
                                        {})
            .succeeded();
    if (entry.exec.isEmpty())
        return false;
    QStringList arguments = entry.exec;
    const QString command = arguments.takeFirst();
    return QProcess::startDetached(command, arguments);
}
