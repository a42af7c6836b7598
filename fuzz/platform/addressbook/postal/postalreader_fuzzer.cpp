// Any text Google or a person holds as an address is read, at home in a country and with none,
// without a crash or a hang.

#include "fuzz/parserfuzzing.h"
#include "platform/addressbook/postal/postalreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    for (const QString &home : {QString(), QStringLiteral("us"), QStringLiteral("jp")})
        postal::readAddress(text, home);
    return 0;
}
