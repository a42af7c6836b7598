#include "bench/support/sampleaccount.h"

#include "bench/platform/gdata/loopbackserver.h"
#include "bench/platform/gdata/samplecontacts.h"

#include <algorithm>

namespace sampleaccount {

bool seed(LoopbackServer &server, const QString &user, const QString &password, int count)
{
    // Each chunk is one request whose whole feed is written, sent and read at once.
    constexpr int kChunk = 2500;
    if (!server.addAccount(user, password))
        return false;
    const QString group = server.myContactsGroupId(user);
    for (int first = 0; first < count; first += kChunk) {
        std::vector<GDataEntryPtr> chunk;
        for (int i = first; i < std::min(first + kChunk, count); ++i)
            chunk.push_back(samplecontacts::contact(i, group));
        if (!server.seedContacts(user, chunk))
            return false;
    }
    return true;
}

} // namespace sampleaccount
