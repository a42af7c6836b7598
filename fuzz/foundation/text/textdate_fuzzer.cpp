// A date text comes from the program's property on a Google contact, which any client can write:
// reading any text must never crash, and a date it reads, written again, must read as the same
// instant (or not at all, for an instant whose local year has no four digits).

#include "foundation/text/textdate.h"
#include "fuzz/parserfuzzing.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QDateTime read = textdate::parse(fuzzText(data, size));
    if (!read.isValid())
        return 0;
    const QDateTime again = textdate::parse(textdate::format(read));
    if (again.isValid() && again != read)
        std::abort();
    return 0;
}
