// A record's stored form is whatever the book's file holds, damaged or not: any bytes must be
// read or refused without a crash or a hang, and the check the book makes at open must agree with
// the decoding, for a person and for a group alike, since a record it takes for sound is decoded
// only when first looked at. What is read is written again and must read back the same.

#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/sqlite/recordcodec.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const RecordPtr records[] = {Person::create(), Group::create()};
    for (const RecordPtr &record : records) {
        const bool isGroup = record->recordClass() == RecordClass::Group;
        const bool decoded = RecordCodec::decodeInto(*record, bytes);
        if (decoded != RecordCodec::isReadable(bytes, isGroup))
            __builtin_trap();
        if (!decoded)
            continue;
        const QByteArray again = RecordCodec::encode(*record);
        const RecordPtr copy = isGroup ? RecordPtr(Group::create()) : RecordPtr(Person::create());
        if (!RecordCodec::decodeInto(*copy, again) || RecordCodec::encode(*copy) != again)
            __builtin_trap();
    }
    return 0;
}
