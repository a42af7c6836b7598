#include "platform/addressbook/randomidentifier.h"

#include <QRandomGenerator>

#include <atomic>

namespace randomidentifier {
namespace {

// Half of every identifier is drawn from the system once per process and the other half counts
// on from a random start. Drawing all of it from the system for each one cost a download of a
// full account a fifth of its time writing people, for no more uniqueness: a process never
// repeats its counter, and two processes meet only if their random halves do.
struct Seed
{
    quint64 high;
    quint64 lowStart;
};

const Seed &seed()
{
    static const Seed drawn{QRandomGenerator::system()->generate64(),
                            QRandomGenerator::system()->generate64()};
    return drawn;
}

std::atomic<quint64> counter{0};

// The version (4, random) and variant (10) bits of a random UUID, so that the text reads as one.
constexpr quint64 kVersionMask = 0xF000;
constexpr quint64 kVersion = 0x4000;
constexpr quint64 kVariantMask = 0xC000'0000'0000'0000;
constexpr quint64 kVariant = 0x8000'0000'0000'0000;

void writeHex(quint64 bits, int digits, char16_t *&out)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        *out++ = kDigits[(bits >> shift) & 0xF];
}

} // namespace

QString next()
{
    const quint64 high = (seed().high & ~kVersionMask) | kVersion;
    const quint64 low =
        ((seed().lowStart + counter.fetch_add(1, std::memory_order_relaxed)) & ~kVariantMask) |
        kVariant;
    QString text(36, Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    writeHex(high >> 32, 8, out);
    *out++ = u'-';
    writeHex(high >> 16, 4, out);
    *out++ = u'-';
    writeHex(high, 4, out);
    *out++ = u'-';
    writeHex(low >> 48, 4, out);
    *out++ = u'-';
    writeHex(low, 12, out);
    return text;
}

} // namespace randomidentifier
