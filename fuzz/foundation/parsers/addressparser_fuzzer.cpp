// Address text comes from Google entries and from pasted text: any text must parse without a
// crash or a hang, in any country's layout, and what is read must write out again.

#include "foundation/parsers/addressparser.h"
#include "foundation/parsers/citystatezip.h"
#include "fuzz/parserfuzzing.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/postal/postalwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    zeltor::parseCSZ(text);
    zeltor::unpackAddress(text);
    for (const QString &home : {QStringLiteral("us"), QStringLiteral("jp"), QString()}) {
        const postal::AddressParts parts = postal::readAddress(text, home);
        postal::readAddress(postal::writeAddress(parts), home);
    }
    return 0;
}
