#pragma once

#include <QByteArrayView>

namespace asciibytes {

// Whether every byte is ASCII: such bytes read alike in UTF-8, Latin-1 and Windows-1252, and are
// widened to a QString far more cheaply than they are decoded.
bool isAscii(QByteArrayView bytes);

} // namespace asciibytes
