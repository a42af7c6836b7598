#include "platform/gdata/people/peoplewritequeue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QTimer>

#include <deque>

namespace peoplewritequeue {

namespace {

// A pace a little slower than the rate learnt: timers and the way to the server are not exact,
// and a write arriving early would meet the quota again.
constexpr int kPaceMarginPercent = 5;

struct Waiting
{
    quint64 turn;
    std::function<void()> go;
};

struct AccountQueue
{
    // The turn in flight, 0 when none.
    quint64 running = 0;
    std::deque<Waiting> waiting;
    // The times of the writes sent within the quota's window, refused ones left out.
    std::deque<qint64> sent;
    int windowMs = 0;
    int paceMs = 0;
    qint64 lastSentMs = 0;
    bool timerPending = false;
};

QHash<QString, AccountQueue> &queues()
{
    static QHash<QString, AccountQueue> all;
    return all;
}

quint64 nextTurn()
{
    static quint64 turn = 0;
    return ++turn;
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void forgetOldSends(AccountQueue &queue, qint64 now)
{
    while (!queue.sent.empty() && queue.sent.front() <= now - queue.windowMs)
        queue.sent.pop_front();
}

void startNext(const QString &account)
{
    AccountQueue &queue = queues()[account];
    if (queue.running != 0 || queue.waiting.empty() || queue.timerPending)
        return;
    const qint64 now = nowMs();
    if (queue.paceMs > 0 && now - queue.lastSentMs > queue.windowMs)
        queue.paceMs = 0;
    const qint64 dueMs = queue.lastSentMs + queue.paceMs;
    if (queue.paceMs > 0 && dueMs > now) {
        queue.timerPending = true;
        QTimer::singleShot(int(dueMs - now), Qt::PreciseTimer, QCoreApplication::instance(),
                           [account] {
                               queues()[account].timerPending = false;
                               startNext(account);
                           });
        return;
    }
    Waiting next = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    queue.running = next.turn;
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(next.go));
}

} // namespace

quint64 enqueue(const QString &account, std::function<void()> go)
{
    const quint64 turn = nextTurn();
    queues()[account].waiting.push_back({turn, std::move(go)});
    startNext(account);
    return turn;
}

void release(const QString &account, quint64 turn)
{
    auto found = queues().find(account);
    if (found == queues().end())
        return;
    AccountQueue &queue = *found;
    if (queue.running == turn) {
        queue.running = 0;
    } else {
        const auto waiting = std::find_if(queue.waiting.begin(), queue.waiting.end(),
                                          [turn](const Waiting &w) { return w.turn == turn; });
        if (waiting != queue.waiting.end())
            queue.waiting.erase(waiting);
    }
    startNext(account);
}

void noteSent(const QString &account, int windowMs)
{
    AccountQueue &queue = queues()[account];
    const qint64 now = nowMs();
    queue.windowMs = qMax(1, windowMs);
    queue.lastSentMs = now;
    queue.sent.push_back(now);
    forgetOldSends(queue, now);
}

void noteQuotaRefusal(const QString &account)
{
    AccountQueue &queue = queues()[account];
    if (!queue.sent.empty())
        queue.sent.pop_back();
    forgetOldSends(queue, nowMs());
    // Another program of the account may share the quota: the pace only ever slows down while
    // it holds.
    const qint64 accepted = qMax<qint64>(1, qint64(queue.sent.size()));
    const int pace = int(qint64(queue.windowMs) * (100 + kPaceMarginPercent) / 100 / accepted);
    queue.paceMs = qMax(queue.paceMs, pace);
}

void forgetPaces()
{
    for (AccountQueue &queue : queues()) {
        queue.sent.clear();
        queue.paceMs = 0;
    }
}

} // namespace peoplewritequeue
