// The mutating People requests of one account, one at a time across the whole process and in the
// order they asked: Google asks for the writes of one user to go sequentially, and writes sent
// side by side fail or slow down. Reads never wait here.
//
// Once Google's per-minute quota on the account's writes has turned one away, the writes that
// follow are paced: spread over the quota's window at the rate the server showed it takes (the
// writes it accepted in the window before the refusal), so a long upload meets the quota once
// rather than at every window. The pace is forgotten after a whole window without writes.
#pragma once

#include <QString>

#include <functional>

namespace peoplewritequeue {

// go runs, later on the event loop, once every write of the account asked before it has left and
// the account's pace allows. The returned number names the turn for release().
quint64 enqueue(const QString &account, std::function<void()> go);
// The turn is over (done, or given up before its go ran): the next write of the account may go.
void release(const QString &account, quint64 turn);

// A write of the account went to the server (a retry too); windowMs is the quota's window.
void noteSent(const QString &account, int windowMs);
// The write sent last was refused by the per-minute quota.
void noteQuotaRefusal(const QString &account);
// Every account's pace and the writes it was learnt from are forgotten (a new server, in tests).
void forgetPaces();

} // namespace peoplewritequeue
