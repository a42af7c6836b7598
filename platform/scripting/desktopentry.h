#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// An installed program as the desktop knows it: the desktop entry "<bundle identifier>.desktop" in
// the applications folder of $XDG_DATA_HOME or of one of $XDG_DATA_DIRS (the first found wins).
struct DesktopEntry
{
    QString filePath;
    QString name;
    QStringList exec; // the command, field codes (%f, %U ...) removed
    QString icon;
    QString infoString;     // "X-GetInfoString"
    QString shortVersion;   // "X-ShortVersionString"
    QString startupWMClass; // "StartupWMClass": the class of the program's windows
    bool hidden = false;    // "Hidden=true": the entry counts as removed

    bool isValid() const { return !filePath.isEmpty(); }
    // The entry's file name without ".desktop": the program's bundle identifier for ours.
    QString identifier() const;

    static DesktopEntry forBundleIdentifier(const QString &bundleIdentifier);
    // The first installed entry whose Name is the given name.
    static DesktopEntry forName(const QString &name);
    // The installed entry of the program whose windows have this class (WM_CLASS), without
    // regard to case: the first whose StartupWMClass names it, else the one whose identifier is
    // the class.
    static DesktopEntry forWindowClass(const QString &windowClass);
    // The keys of the main group, with their string escapes and the Exec quoting undone; other
    // groups (actions) and localised keys do not count.
    static DesktopEntry read(const QString &filePath);

private:
    // The first entry the wanted test takes, in the order the desktop looks them up.
    static DesktopEntry firstInstalled(const std::function<bool(const DesktopEntry &)> &wanted);
};
