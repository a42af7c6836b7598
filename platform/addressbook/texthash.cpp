#include "platform/addressbook/texthash.h"

#include <QHashFunctions>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Only a processor with AVX knows the instruction; one without has no upper halves to clear.
// Asked once as the program starts, the processor's features read first in case the runtime's
// own start-up code has not read them yet.
const bool kHasAVX = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

__attribute__((target("avx"))) void clearUpperHalves()
{
    _mm256_zeroupper();
}
#endif

} // namespace

namespace texthash {

std::size_t of(QStringView text)
{
    const std::size_t hash = qHash(text, QHashSeed::globalSeed());
#if defined(__x86_64__) || defined(__i386__)
    if (kHasAVX)
        clearUpperHalves();
#endif
    return hash;
}

} // namespace texthash
