#include "platform/addressbook/texthash.h"

#include <QHashFunctions>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Only a processor with AVX knows the instruction; one without has no upper halves to clear.
const bool kHasAVX = __builtin_cpu_supports("avx");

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
