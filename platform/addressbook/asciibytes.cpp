#include "platform/addressbook/asciibytes.h"

#include <QtGlobal>

#include <cstring>

namespace asciibytes {

bool isAscii(QByteArrayView bytes)
{
    // Eight bytes at a time: the identifiers of every record are looked at on each open.
    constexpr quint64 kHighBits = 0x8080808080808080;
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    for (; end - at >= qsizetype(sizeof(quint64)); at += sizeof(quint64)) {
        quint64 word = 0;
        std::memcpy(&word, at, sizeof word);
        if (word & kHighBits)
            return false;
    }
    for (; at != end; ++at) {
        if (*at & 0x80)
            return false;
    }
    return true;
}

} // namespace asciibytes
