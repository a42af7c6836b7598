// Every benchmark program starts here: a fresh temporary HOME with the XDG folders and the address
// book database inside it, set before anything reads a preference or opens the book, so that no
// benchmark reads or writes anything of the user's. The engine lays out browser rows, which needs
// a GUI application; the offscreen platform keeps it off any display. A program that signs in on
// People keeps its OAuth client's secret in the keyring, as Tolvane does; started with no session
// bus, it runs itself again under a bus and a keyring of its own.

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace {

void pointHomeAt(const QString &home)
{
    const QByteArray root = home.toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/.config");
    qputenv("XDG_DATA_HOME", root + "/.local/share");
    qputenv("XDG_STATE_HOME", root + "/.local/state");
    qputenv("XDG_CACHE_HOME", root + "/.cache");
    qputenv("TOLVANE_AB_DB", root + "/AddressBook.sqlite");
}

#ifdef TOLVANE_BENCH_PRIVATE_SESSION
// Returns only when the program could not be started again.
void runUnderPrivateSession(int argc, char **argv)
{
    static char script[] = TOLVANE_BENCH_PRIVATE_SESSION;
    // The script starts the program by its path; /proc/self/exe would name the script's shell.
    char *self = realpath("/proc/self/exe", nullptr);
    if (!self)
        return;
    std::vector<char *> arguments{script, self};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    execv(script, arguments.data());
}
#endif

} // namespace

int main(int argc, char **argv)
{
#ifdef TOLVANE_BENCH_PRIVATE_SESSION
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        runUnderPrivateSession(argc, argv);
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return EXIT_FAILURE;
    pointHomeAt(home.path());

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return EXIT_FAILURE;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return EXIT_SUCCESS;
}
