#include "platform/addressbook/texthash.h"

#include <QHashFunctions>
#include <QString>

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

// A record identifier, as the record table hashes them.
const QString kIdentifier = QStringLiteral("5D1C3E0A-8F27-4B6D-9A41-2C7E83F05B19:ABPerson");

#if defined(__x86_64__) || defined(__i386__)
// Whether the processor can tell which register states are in use (XGETBV with ECX = 1).
bool canReadStatesInUse()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__builtin_cpu_supports("avx") || !__get_cpuid_count(0xd, 1, &eax, &ebx, &ecx, &edx))
        return false;
    return (eax & (1u << 2)) != 0;
}

// Bit 2 of the states in use: the upper halves of the vector registers hold something.
__attribute__((target("xsave"))) bool upperHalvesInUse()
{
    return (_xgetbv(1) & (1u << 2)) != 0;
}
#endif

} // namespace

TEST(TextHash, EqualTextsHashEqualWhereverTheyAreHeld)
{
    const QString copy(kIdentifier.constData(), kIdentifier.size());
    ASSERT_NE(copy.constData(), kIdentifier.constData());
    EXPECT_EQ(texthash::of(copy), texthash::of(kIdentifier));
    EXPECT_EQ(texthash::of(QStringView(kIdentifier).first(36)),
              texthash::of(kIdentifier.left(36)));
    // Qt's seeded hash: a text that someone chose cannot aim at one slot of a table.
    EXPECT_EQ(texthash::of(kIdentifier), qHash(kIdentifier, QHashSeed::globalSeed()));
}

// Whatever used the upper halves before, among them Qt's own hash of a long text, they are clear
// once the hash is returned, so the text comparisons after it run at full speed.
TEST(TextHash, LeavesTheUpperHalvesOfTheVectorRegistersClear)
{
#if defined(__x86_64__) || defined(__i386__)
    if (!canReadStatesInUse())
        GTEST_SKIP() << "this processor does not tell which register states are in use";
    for (const QString &text : {kIdentifier, QStringLiteral("aID")}) {
        asm volatile("vpcmpeqd %%ymm1, %%ymm1, %%ymm1" ::: "xmm1");
        ASSERT_TRUE(upperHalvesInUse());
        const std::size_t hash = texthash::of(text);
        EXPECT_FALSE(upperHalvesInUse()) << text.toStdString();
        EXPECT_EQ(hash, qHash(text, QHashSeed::globalSeed()));
    }
#else
    GTEST_SKIP() << "only x86 processors have the upper halves to clear";
#endif
}
