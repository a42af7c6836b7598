// A download of a full account (25,000 contacts) from the loopback server into an empty address
// book, as the data loader drives it: groups and contacts fetched, every group and contact paired
// with its record or made into one, each contact written into its person, one save; on each
// protocol from the same seeded server, read once before either is timed. Beside it its floor: the
// same fetch, and SQLite writing the rows the download left in the book in one transaction of a new
// file.

#include "bench/google/benchengine.h"
#include "bench/platform/gdata/benchprotocol.h"
#include "bench/platform/gdata/loopbackserver.h"
#include "bench/support/residentmemory.h"
#include "bench/support/sampleaccount.h"
#include "tests/support/google/downloadroad.h"

#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <tuple>

namespace {

constexpr int kContacts = 25000;
// The most a People download may hold resident at its peak, in megabytes.
constexpr double kPeakLimitMB = 300;

// One server for both protocols, started and seeded on first use.
LoopbackServer *seededServer()
{
    static LoopbackServer server;
    static const bool ready =
        server.start() &&
        sampleaccount::seed(server, benchengine::kUser, benchengine::kPassword, kContacts) &&
        benchengine::usePreferences(server.baseUrl());
    return ready ? &server : nullptr;
}

// The secret to sign in with on the benchmark's protocol, its label set; empty, the benchmark
// skipped, when the server or the account could not be set up.
QString accountSecret(benchmark::State &state)
{
    LoopbackServer *server = seededServer();
    if (!server) {
        state.SkipWithError("the loopback server could not be started and seeded");
        return {};
    }
    const auto protocol = benchprotocol::fromArgument(state.range(0));
    state.SetLabel(benchprotocol::label(protocol));
    const QString secret = benchengine::useProtocol(*server, protocol);
    if (secret.isEmpty()) {
        state.SkipWithError("the account could not be set up");
        return {};
    }
    // The server renders each contact at its first read on a protocol and serves it from then
    // on: that first read, which no later download meets, is made once here, unmeasured, so
    // that the download and its floor are timed against the same server, whichever runs first.
    static QSet<int> served;
    if (!served.contains(int(protocol))) {
        if (!benchengine::signedInEngine(secret)) {
            state.SkipWithError("the account could not be read");
            return {};
        }
        served.insert(int(protocol));
    }
    return secret;
}

void BM_DownloadFullAccount(benchmark::State &state)
{
    const QString secret = accountSecret(state);
    if (secret.isEmpty())
        return;
    // The peak of the download itself; run alone (--benchmark_filter), the peak of the program.
    resetPeakResident();
    for (auto _ : state) {
        state.PauseTiming();
        if (!downloadroad::emptyBook()) {
            state.SkipWithError("the address book could not be emptied");
            break;
        }
        state.ResumeTiming();
        const std::unique_ptr<GoogleContactTool> engine = benchengine::signedInEngine(secret);
        if (!engine || engine->contactArray().size() != size_t(kContacts) ||
            !downloadroad::downloadIntoAddressBook(*engine)) {
            state.SkipWithError("the download did not bring every contact");
            break;
        }
    }
    state.counters["people"] = double(AddressBook::shared()->people().size() - 1);
    state.counters["peak_MB"] = peakResidentMB();
    state.counters["peak_limit_MB"] = kPeakLimitMB;
}
BENCHMARK(BM_DownloadFullAccount)
    ->ArgName("people")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

using StoredRow = std::tuple<QByteArray, int, QByteArray>;

// The records table of the book file, every row as it is stored.
std::optional<QList<StoredRow>> storedRows(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *rows = nullptr;
    QList<StoredRow> found;
    const bool opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                        sqlite3_prepare_v2(db, "SELECT uid, kind, body FROM records", -1, &rows,
                                           nullptr) == SQLITE_OK;
    while (opened && sqlite3_step(rows) == SQLITE_ROW) {
        const auto bytes = [rows](int column) {
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(rows, column)),
                              sqlite3_column_bytes(rows, column));
        };
        found.append({bytes(0), sqlite3_column_int(rows, 1), bytes(2)});
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    if (!opened)
        return std::nullopt;
    return found;
}

// The rows in one transaction of a new WAL file, as the book's table holds them.
bool writeInOneTransaction(const QString &path, const QList<StoredRow> &rows)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    bool written = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
                   sqlite3_exec(db,
                                "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                "CREATE TABLE records (uid TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
                                " body BLOB NOT NULL); BEGIN",
                                nullptr, nullptr, nullptr) == SQLITE_OK &&
                   sqlite3_prepare_v2(db, "INSERT INTO records VALUES (?, ?, ?)", -1, &insert,
                                      nullptr) == SQLITE_OK;
    for (qsizetype i = 0; written && i < rows.size(); ++i) {
        const auto &[uid, kind, body] = rows.at(i);
        sqlite3_bind_text(insert, 1, uid.constData(), int(uid.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, kind);
        sqlite3_bind_blob(insert, 3, body.constData(), int(body.size()), SQLITE_STATIC);
        written = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    written = written && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return written;
}

void BM_DownloadFullAccount_FetchAndOneCommitAlone(benchmark::State &state)
{
    const QString secret = accountSecret(state);
    if (secret.isEmpty())
        return;
    // The rows a download leaves, made once by a download that is not measured.
    if (AddressBook::shared()->people().size() != size_t(kContacts) + 1) {
        const std::unique_ptr<GoogleContactTool> engine = benchengine::signedInEngine(secret);
        if (!engine || !downloadroad::emptyBook() ||
            !downloadroad::downloadIntoAddressBook(*engine)) {
            state.SkipWithError("the download did not bring every contact");
            return;
        }
    }
    const std::optional<QList<StoredRow>> rows = storedRows(AddressBook::shared()->path());
    if (!rows || rows->size() <= kContacts) {
        state.SkipWithError("the book's rows could not be read");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        const std::unique_ptr<GoogleContactTool> engine = benchengine::signedInEngine(secret);
        if (!engine || engine->contactArray().size() != size_t(kContacts) ||
            !writeInOneTransaction(dir.filePath(QStringLiteral("rows.sqlite")), *rows)) {
            state.SkipWithError("the fetch or the write failed");
            break;
        }
    }
    state.counters["rows"] = double(rows->size());
}
BENCHMARK(BM_DownloadFullAccount_FetchAndOneCommitAlone)
    ->ArgName("people")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
