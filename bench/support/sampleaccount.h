#pragma once

#include <QString>

class LoopbackServer;

namespace sampleaccount {

// Adds the account to the server and seeds it with sample contacts 0 to count - 1, all in My
// Contacts, a few thousand per request; false when the server refused any of it.
bool seed(LoopbackServer &server, const QString &user, const QString &password, int count);

} // namespace sampleaccount
