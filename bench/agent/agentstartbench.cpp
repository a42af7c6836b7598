// The agent's start over a journal that names many changes it has not pushed (an import made while
// it did not run): what it reads of the journal and hands to the push after its login
// (loadPendingABChanges), with 0, 10,000 and 100,000 people imported since its position, beside
// its floor in the same run: the same journal rows read and split with SQLite's own API. Both are
// timed in the process's CPU time, which the other programs of a loaded machine do not add to.
//
// The password is in the keyring, so the program runs under a session bus with one:
//   tests/support/privatesession build-release/bench/agent/agent_start_bench

#include "bench/agent/agentrun.h"

#include "agent/agentkeys.h"
#include "agent/statusappdelegate.h"
#include "google/engine/googlecontacttool.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <ctime>
#include <memory>

namespace {

constexpr int kLoginTimeoutMs = 300000;

double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Setting
{
    LoopbackServer server;
    std::unique_ptr<StatusAppDelegate> delegate;
    qint64 position = 0;
    int imported = 0;
    bool ready = false;
};

bool startDelegate(Setting &s)
{
    if (!StatusAppDelegate::initialize())
        return false;
    s.delegate = std::make_unique<StatusAppDelegate>();
    if (!s.delegate->awakeFromNib())
        return false;
    StatusAppDelegate *delegate = s.delegate.get();
    return agentrun::waitUntil(
        [delegate] {
            return delegate->appGoogleContactTool()->isLoggedIn() && !delegate->isPaused();
        },
        kLoginTimeoutMs);
}

// The agent started once with the push on (its position in the journal taken), ended, and started
// again with the push off, listening switched off so that nothing the benchmark imports is pushed;
// then the push is on again in its options only, as a login would find it.
Setting &setting()
{
    static Setting s;
    static bool tried = false;
    if (tried)
        return s;
    tried = true;
    if (!agentrun::prepareInProcess(s.server) ||
        !agentrun::prepareHome(s.server, agentrun::protocol()) || !startDelegate(s))
        return s;
    s.delegate->applicationWillTerminate();
    s.delegate.reset();
    s.position = UserDefaults(agentkeys::kAgentDomain)
                     .objectForKey(QStringLiteral("autoABPushedThrough"))
                     .toLongLong();
    pushmode::setPushOn(false);
    if (s.position <= 0 || !startDelegate(s))
        return s;
    s.delegate->setABNotifications(false);
    pushmode::setPushOn(true);
    s.delegate->closeConfigure();
    // Gone while the application still runs (its quit steps are not what is measured).
    qAddPostRoutine([] { setting().delegate.reset(); });
    s.ready = s.delegate->pushMode() == pushmode::kEveryChange;
    return s;
}

// The people the journal names after the agent's position, imported in one save each time more
// are asked for.
bool importUpTo(Setting &s, int count)
{
    if (count > s.imported) {
        if (!agentrun::abtool(
                {QStringLiteral("import"),
                 agentrun::writeCards(QStringLiteral("Unpushed"), s.imported, count - s.imported)}))
            return false;
        s.imported = count;
    }
    AddressBook::shared()->checkForExternalChanges();
    return true;
}

// The floor: the journal's rows after the position, read and split with SQLite's own API; the
// number of identifiers they name.
qsizetype readJournalBare(qint64 position)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *rows = nullptr;
    qsizetype named = 0;
    if (sqlite3_open_v2(QFile::encodeName(AddressBook::databasePath()).constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT inserted, updated, deleted FROM changelog WHERE seq > ?1",
                           -1, &rows, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(rows, 1, position);
        while (sqlite3_step(rows) == SQLITE_ROW)
            for (int column = 0; column < 3; ++column)
                named += QString::fromUtf8(
                             reinterpret_cast<const char *>(sqlite3_column_text(rows, column)),
                             sqlite3_column_bytes(rows, column))
                             .split(u'\n', Qt::SkipEmptyParts)
                             .size();
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return named;
}

void BM_AgentStartOverUnpushedEntries(benchmark::State &state)
{
    Setting &s = setting();
    if (!s.ready) {
        state.SkipWithError("the server, the book or the agent is not ready");
        return;
    }
    const int unpushed = int(state.range(0));
    if (!importUpTo(s, unpushed)) {
        state.SkipWithError("abtool could not import the people");
        return;
    }
    double start = 0, floor = 0;
    qsizetype named = 0;
    for (auto _ : state) {
        double at = cpuMs();
        s.delegate->loadPendingABChanges();
        const double ms = cpuMs() - at;
        at = cpuMs();
        named = readJournalBare(s.position);
        floor += cpuMs() - at;
        start += ms;
        state.SetIterationTime(ms / 1e3);
    }
    const double iterations = double(state.iterations());
    state.counters["unpushed"] = unpushed;
    state.counters["named"] = double(named);
    state.counters["start_cpu_ms"] = start / iterations;
    state.counters["floor_cpu_ms"] = floor / iterations;
    state.counters["ratio"] = floor > 0 ? start / floor : 0;
}
BENCHMARK(BM_AgentStartOverUnpushedEntries)
    ->Arg(0)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
