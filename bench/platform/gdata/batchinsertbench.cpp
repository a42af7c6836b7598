// Filling an empty account with 25,000 contacts through the contacts client: 250 batch requests
// of 100 inserts each, sent one after another, every result read back, on each protocol; and the
// client's memory as it fills the account again and again, which must stay flat.

#include "bench/platform/gdata/benchprotocol.h"
#include "bench/platform/gdata/completion.h"
#include "bench/platform/gdata/loopbackserver.h"
#include "bench/platform/gdata/samplecontacts.h"
#include "bench/support/memorygrowth.h"
#include "bench/support/residentmemory.h"

#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/gdataclientlogin.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QNetworkAccessManager>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// The username and password below are given both to the loopback server when an account is made
// and to each client that signs in to it.
constexpr int kBatches = 250;
// A batch holds as many entries as one batch request allows, and every filling must see kBatches
// times that many contacts created.
constexpr int kBatchSize = kGDataMaxBatchEntries;
constexpr int kRequestTimeoutMs = 60000;
const QString kUser = QStringLiteral("bench@example.com");
const QString kPassword = QStringLiteral("bench");

// Builds every batch once, before any timing starts. Contact numbers continue from one batch to
// the next: with 100 per batch, batch 2, entry 5 is contact 205. Batch ids restart at 0 in each
// feed, so an id is unique only within its own request.
std::vector<GDataFeed> insertBatches(const QString &group)
{
    std::vector<GDataFeed> batches;
    for (int batch = 0; batch < kBatches; ++batch) {
        GDataFeed feed(GDataEntryBase::Kind::Contact);
        for (int i = 0; i < kBatchSize; ++i) {
            const GDataEntryContactPtr contact =
                samplecontacts::contact(batch * kBatchSize + i, group);
            contact->setBatchID(QString::number(i));
            contact->setBatchOperation(QLatin1String(kGDataBatchOperationInsert));
            feed.addEntry(contact);
        }
        batches.push_back(feed);
    }
    return batches;
}

// An empty account, signed in to by the service.
bool freshAccount(LoopbackServer &server, GDataServiceGoogleContact &service,
                  GDataServiceGoogleContact::Protocol protocol)
{
    // Resets the server and adds the account again, so each filling starts from the account as
    // addAccount makes it rather than holding the last filling's contacts.
    if (!server.reset() || !server.addAccount(kUser, kPassword) ||
        !benchprotocol::useAccount(server, service, protocol, kUser, kPassword))
        return false;
    Completion completion;
    bool signedIn = false;
    // A thin-feed query makes the service sign in now, outside the timing. A successful fetch is
    // the only sign that the sign-in worked.
    service.fetchContactQuery(
        GDataQueryContact::contactQueryWithFeedURL(
            service.feedURL(QLatin1String(kGDataGoogleContactDefaultThinFeed))),
        nullptr,
        [&](const GDataServiceTicketPtr &, const GDataFeedPtr &) {
            signedIn = true;
            completion.done();
        },
        [&](const GDataServiceTicketPtr &, const GDataError &) { completion.done(); });
    // A timeout and an error reply both give false.
    return completion.wait(kRequestTimeoutMs) && signedIn;
}

// The number of entries the server reported as created.
int sendBatches(GDataServiceGoogleContact &service, const std::vector<GDataFeed> &batches)
{
    // The batch endpoint is the full feed's URL with /batch appended.
    const QUrl url(service.feedURL(QLatin1String(kGDataGoogleContactDefaultFullFeed)).toString() +
                   QStringLiteral("/batch"));
    // One Completion serves every batch in turn. Each wait finishes before the next batch is sent,
    // so batches go strictly one after another.
    Completion completion;
    int created = 0;
    for (const GDataFeed &batch : batches) {
        service.fetchContactBatchFeedWithBatchFeed(
            batch, url, nullptr,
            [&](const GDataServiceTicketPtr &, const GDataFeedPtr &result) {
                for (const GDataEntryPtr &entry : result->entries())
                    created += entry->batchStatus() && entry->batchStatus()->code == 201 ? 1 : 0;
                completion.done();
            },
            [&](const GDataServiceTicketPtr &, const GDataError &) { completion.done(); });
        // A timeout stops the loop. An error reply only completes, so later batches are still sent
        // and the shortfall shows in the returned count.
        if (!completion.wait(kRequestTimeoutMs))
            break;
    }
    return created;
}

// Fills an account afresh for every iteration, the account made outside the timing; after each
// filling, afterFilling runs. False, the benchmark skipped, when any filling failed.
bool fillAccountEachIteration(
    benchmark::State &state, const std::function<void()> &afterFilling = [] {})
{
    // The server lasts for the whole benchmark; only the account inside it is made afresh on each
    // iteration.
    LoopbackServer server;
    if (!server.start()) {
        state.SkipWithError("the loopback server did not start");
        return false;
    }
    const auto protocol = benchprotocol::fromArgument(state.range(0));
    state.SetLabel(benchprotocol::label(protocol));
    // Built before the loop, so writing the feeds is never timed.
    const std::vector<GDataFeed> batches = insertBatches(server.myContactsGroupId(kUser));
    // One service is reused by every iteration, and freshAccount sets it up again each time.
    GDataServiceGoogleContact service;
    for (auto _ : state) {
        // Resetting the account and signing in are left out of the time; only sending the batches,
        // and afterFilling, are timed.
        state.PauseTiming();
        const bool ready = freshAccount(server, service, protocol);
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the account could not be made afresh");
            return false;
        }
        // A shortfall of any kind, whether from a timeout, an error reply or a status other than
        // 201, skips the benchmark.
        if (sendBatches(service, batches) != kBatches * kBatchSize) {
            state.SkipWithError("not every contact was created");
            return false;
        }
        afterFilling();
    }
    return true;
}

void BM_InsertFullAccountInBatches(benchmark::State &state)
{
    // The counter is set only when every filling succeeded.
    if (fillAccountEachIteration(state))
        state.counters["contacts"] = kBatches * kBatchSize;
}
BENCHMARK(BM_InsertFullAccountInBatches)
    ->ArgName("people")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

constexpr int kFillings = 9;
// Memory is compared between the third and the ninth filling: a ninth reading of 110 MB after 100
// MB at the third is exactly the 10% limit.
constexpr int kSettled = 3;
constexpr double kMostGrowthPercent = 10;

// The client's resident memory after the third and the ninth filling of an account afresh: what a
// client keeps of its writes must not grow with every batch it sends.
void BM_InsertFullAccountRepeatedly_Memory(benchmark::State &state)
{
    MemoryGrowth growth(kSettled, kMostGrowthPercent);
    // Memory is read after each filling, inside the timed part.
    if (fillAccountEachIteration(state, [&] { growth.roundEnded(residentMB()); }))
        growth.report(state);
}
BENCHMARK(BM_InsertFullAccountRepeatedly_Memory)
    ->ArgName("people")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kFillings);

// The floor of the same work: the same request bodies, written beforehand, posted one after
// another over one plain socket with the delay off, each answer read whole but not parsed.
class PlainPoster
{
public:
    // Turns off the send delay once connected, so each request is written out at once and is not
    // held back waiting for earlier data.
    bool connect(const QUrl &base)
    {
        m_socket.connectToHost(base.host(), quint16(base.port()));
        if (!m_socket.waitForConnected(kRequestTimeoutMs))
            return false;
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }

    // The answer's status, or 0 when none came whole.
    int post(const QUrl &url, const QByteArray &token, const QByteArray &body)
    {
        // Writes a whole HTTP/1.1 request by hand, with the same token and protocol headers the
        // client sends. Content-Length marks where the body ends, so the connection stays open for
        // the next post.
        m_socket.write("POST " + url.path(QUrl::FullyEncoded).toUtf8() + " HTTP/1.1\r\nHost: " +
                       url.host().toUtf8() + "\r\nAuthorization: GoogleLogin auth=" + token +
                       "\r\nGData-Version: 3.0\r\nContent-Type: application/atom+xml\r\n"
                       "Content-Length: " +
                       QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray answer;
        qsizetype headerEnd = -1;
        qsizetype length = -1;
        // Reads until the header end is known and then until Content-Length bytes follow it. For
        // example, if the header ends at 200 with a length of 5000, the loop stops once 5204 bytes
        // have arrived.
        while (length < 0 || answer.size() < headerEnd + 4 + length) {
            if (!m_socket.waitForReadyRead(kRequestTimeoutMs))
                return 0;
            answer += m_socket.readAll();
            if (headerEnd < 0 && (headerEnd = answer.indexOf("\r\n\r\n")) >= 0) {
                // Searches a lower-cased copy, so the header matches whatever its case. A match
                // past the header's end lies in the body and gives 0.
                const qsizetype at = answer.toLower().indexOf("content-length:");
                if (at < 0 || at > headerEnd)
                    return 0;
                // 15 is the length of "content-length:"; the value runs from there to the end of
                // that line.
                length = answer.mid(at + 15, answer.indexOf("\r\n", at) - at - 15)
                             .trimmed()
                             .toLongLong();
            }
        }
        // Bytes 9 to 11 of a status line such as "HTTP/1.1 200 OK" hold the code.
        return answer.mid(9, 3).toInt();
    }

private:
    QTcpSocket m_socket;
};

// Signs in outside the contacts service, so the plain poster can send the token itself. The result
// is empty when sign-in fails or times out.
QByteArray signedInToken(const QUrl &authUrl)
{
    QNetworkAccessManager network;
    GDataClientLogin login(&network);
    login.setCredentials(kUser, kPassword);
    Completion completion;
    bool signedIn = false;
    login.signIn(authUrl, QStringLiteral("bench"), kRequestTimeoutMs,
                 [&](const std::optional<GDataError> &error) {
                     signedIn = !error;
                     completion.done();
                 });
    return completion.wait(kRequestTimeoutMs) && signedIn ? login.token().toUtf8() : QByteArray();
}

void BM_PostSameBodiesOverPlainSocket(benchmark::State &state)
{
    LoopbackServer server;
    if (!server.start()) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    std::vector<QByteArray> bodies;
    // The bodies are written from the same batches the client sends, so only the way they are sent
    // and read differs.
    for (const GDataFeed &batch : insertBatches(server.myContactsGroupId(kUser)))
        bodies.push_back(atomwriter::feedXML(batch));
    GDataServiceGoogleContact service;
    service.setBaseUrl(server.baseUrl());
    const QUrl url(service.feedURL(QLatin1String(kGDataGoogleContactDefaultFullFeed)).toString() +
                   QStringLiteral("/batch"));
    // Each iteration resets the account, signs in again and opens a new connection, all untimed.
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray token;
        if (server.reset() && server.addAccount(kUser, kPassword))
            token = signedInToken(service.authUrl());
        PlainPoster poster;
        const bool ready = !token.isEmpty() && poster.connect(server.baseUrl());
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("the account could not be made afresh");
            break;
        }
        for (const QByteArray &body : bodies) {
            // Only the HTTP status is checked here; the entries' own batch statuses are not
            // parsed.
            if (poster.post(url, token, body) != 200) {
                state.SkipWithError("a batch was not answered");
                return;
            }
        }
    }
    state.counters["contacts"] = kBatches * kBatchSize;
}
BENCHMARK(BM_PostSameBodiesOverPlainSocket)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace
