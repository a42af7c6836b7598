// The hash of a text for the program's own hash tables: Qt's seeded string hash, with the
// processor's vector registers left as plain SSE code expects them.
#pragma once

#include <QStringView>

#include <cstddef>

namespace texthash {

// Qt's hash of the text under the process's global seed (the hash QHash uses), as fast to use
// afterwards as to compute. On a processor with VAES, Qt hashes a text of any length with
// 256-bit instructions and returns without clearing the upper halves of the vector registers;
// until something clears them, every legacy SSE instruction after it pays a transition penalty.
// Text comparisons are such code: measured here, comparing record identifiers after such a hash
// was four times slower. This clears them after the hash.
std::size_t of(QStringView text);

} // namespace texthash
