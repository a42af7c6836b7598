#include "tests/platform/addressbook/fullperson.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/addressbook/properties/propertyvalue.h"
#include "platform/addressbook/sqlite/recordcodec.h"

#include <gtest/gtest.h>

namespace {

// A person read as a book reads it at open: checked now, decoded when first looked at.
bool readLater(Record &person, const QByteArray &data)
{
    if (!RecordCodec::isReadable(data, false))
        return false;
    RecordCodec::keepEncoded(person, data);
    return true;
}

} // namespace

TEST(RecordCodec, EveryValueReadsBackExactly)
{
    const PersonPtr original = fullPerson();
    const PersonPtr copy = Person::create();
    ASSERT_TRUE(RecordCodec::decodeInto(*copy, RecordCodec::encode(*original)));
    for (const QString &property : original->classProperties()) {
        if (property == kABUIDProperty)
            continue;
        EXPECT_EQ(copy->valueForProperty(property), original->valueForProperty(property))
            << property.toStdString();
    }
}

TEST(RecordCodec, TextsAreStoredAsTheirUtf8BytesAfterTheirLength)
{
    // Books written before hold each text as its length and QString::toUtf8's bytes, lone
    // surrogates included; what is written now must read the same in older programs.
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("Åsa Lindqvist €"),
        QString::fromUtf8("smile \xF0\x9F\x98\x80 end"),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" high"),
        QStringLiteral("ends in a high half ") + QChar(0xD83D),
        QString(),
    };
    for (const QString &text : texts) {
        const PersonPtr person = Person::create();
        ASSERT_TRUE(person->setValueForProperty(text, kABNoteProperty));
        const QByteArray utf8 = text.toUtf8();
        const qint64 length = utf8.size();
        const QByteArray stored =
            QByteArray(reinterpret_cast<const char *>(&length), sizeof length) + utf8;
        const QByteArray encoded = RecordCodec::encode(*person);
        EXPECT_TRUE(encoded.contains(stored)) << text.toStdString();

        const PersonPtr copy = Person::create();
        ASSERT_TRUE(RecordCodec::decodeInto(*copy, encoded));
        EXPECT_EQ(copy->valueForProperty(kABNoteProperty).toString(), QString::fromUtf8(utf8));
    }
}

TEST(RecordCodec, APersonReadLaterHoldsEveryValueAndCanBeChanged)
{
    const PersonPtr original = fullPerson();
    const PersonPtr copy = Person::create();
    ASSERT_TRUE(readLater(*copy, RecordCodec::encode(*original)));
    ASSERT_TRUE(copy->setValueForProperty(QStringLiteral("Changed"), kABNoteProperty));
    for (const QString &property : original->classProperties()) {
        if (property == kABUIDProperty || property == kABNoteProperty)
            continue;
        EXPECT_EQ(copy->valueForProperty(property), original->valueForProperty(property))
            << property.toStdString();
    }
    EXPECT_EQ(copy->valueForProperty(kABNoteProperty), QVariant(QStringLiteral("Changed")));
}

TEST(RecordCodec, DamagedDataIsRefusedAndLeavesTheRecordAlone)
{
    const QByteArray stored = RecordCodec::encode(*fullPerson());
    QByteArray hugeCount = stored;
    hugeCount[8] = '\x7f'; // the property count's low byte
    hugeCount[15] = '\x7f';
    QList<QByteArray> damaged{stored + "trailing", hugeCount};
    for (qsizetype length = 0; length < stored.size(); ++length)
        damaged.append(stored.left(length));
    // The check made at open, before a person is decoded, refuses whatever decoding refuses.
    using Decode = bool (*)(Record &, const QByteArray &);
    for (const Decode decode : {Decode(&RecordCodec::decodeInto), Decode(&readLater)}) {
        const PersonPtr target = Person::create();
        target->setValueForProperty(QStringLiteral("Kept"), kABFirstNameProperty);
        for (const QByteArray &data : damaged) {
            ASSERT_FALSE(decode(*target, data)) << data.size();
            ASSERT_FALSE(RecordCodec::isReadable(data, false)) << data.size();
        }
        EXPECT_EQ(target->valueForProperty(kABFirstNameProperty), QVariant(QStringLiteral("Kept")));
    }
    EXPECT_TRUE(RecordCodec::isReadable(stored, false));
}

namespace {

// A person's stored form with one property whose value is that many lists, one in the other,
// written byte by byte as a damaged or crafted record could hold it.
QByteArray nestedLists(int levels)
{
    QByteArray data;
    const auto integer = [&data](qint64 value) {
        data.append(reinterpret_cast<const char *>(&value), sizeof value);
    };
    const QByteArray name = "Note";
    integer(0x41420002); // the format
    integer(1);          // one property
    integer(name.size());
    data.append(name);
    for (int level = 0; level < levels; ++level) {
        data.append(char(9)); // a list
        integer(1);           // of one item
    }
    data.append(char(0)); // the innermost item: no value
    return data;
}

} // namespace

TEST(RecordCodec, NestingPastTheDeepestAValueMayHave_IsDamagedNotAStackOverflow)
{
    const struct
    {
        int levels;
        bool readable;
    } cases[] = {
        {1, true}, {kMaxValueNesting, true}, {kMaxValueNesting + 1, false}, {1'000'000, false}};
    for (const auto &c : cases) {
        const QByteArray data = nestedLists(c.levels);
        EXPECT_EQ(RecordCodec::isReadable(data, false), c.readable) << c.levels;
        const PersonPtr person = Person::create();
        EXPECT_EQ(RecordCodec::decodeInto(*person, data), c.readable) << c.levels;
    }
}

TEST(RecordCodec, AValueNestedDeeperThanTheStoredFormReads_IsRefusedWhenSet)
{
    // An address entry is a dictionary inside the multi-value: two levels before its own lists.
    const auto address = [](int lists) {
        QVariant inner = QStringLiteral("innermost");
        for (int i = 0; i < lists; ++i)
            inner = QVariantList{inner};
        MutableMultiValue multi(PropertyType::MultiDictionary);
        multi.addValue(QVariantMap{{kABAddressCityKey, inner}}, kABHomeLabel);
        return QVariant::fromValue(MultiValue(multi));
    };
    const PersonPtr person = Person::create();
    ASSERT_TRUE(person->setValueForProperty(address(kMaxValueNesting - 2), kABAddressProperty));
    const PersonPtr copy = Person::create();
    ASSERT_TRUE(RecordCodec::decodeInto(*copy, RecordCodec::encode(*person)));
    EXPECT_EQ(copy->valueForProperty(kABAddressProperty),
              person->valueForProperty(kABAddressProperty));

    EXPECT_FALSE(person->setValueForProperty(address(kMaxValueNesting - 1), kABAddressProperty));
    EXPECT_EQ(person->valueForProperty(kABAddressProperty),
              copy->valueForProperty(kABAddressProperty));
}

TEST(RecordCodec, TextsListedInsideADictionary_AreStoredNotDropped)
{
    const QStringList streets{QStringLiteral("1 Main St"), QStringLiteral("Apt 2")};
    MutableMultiValue multi(PropertyType::MultiDictionary);
    multi.addValue(QVariantMap{{kABAddressStreetKey, streets}}, kABHomeLabel);
    const PersonPtr person = Person::create();
    ASSERT_TRUE(
        person->setValueForProperty(QVariant::fromValue(MultiValue(multi)), kABAddressProperty));
    const PersonPtr copy = Person::create();
    ASSERT_TRUE(RecordCodec::decodeInto(*copy, RecordCodec::encode(*person)));
    const MultiValue stored = multiValueFromVariant(copy->valueForProperty(kABAddressProperty));
    ASSERT_EQ(stored.count(), 1);
    EXPECT_EQ(stored.entries().first().value.toMap().value(kABAddressStreetKey).toStringList(),
              streets);
}

TEST(RecordCodec, TheCheckAtOpenAgreesWithDecodingOnEveryDamagedByte)
{
    // A person passed at open but not decodable later would fail when first looked at, long
    // after the open said the book was whole; one refused at open but decodable would fail a
    // whole book for nothing.
    const QByteArray stored = RecordCodec::encode(*fullPerson());
    for (qsizetype at = 0; at < stored.size(); ++at) {
        for (const char byte : {'\x00', '\x01', '\x08', '\x0b', '\x0c', '\x7f', '\x80', '\xff'}) {
            QByteArray data = stored;
            data[at] = byte;
            const PersonPtr person = Person::create();
            ASSERT_EQ(RecordCodec::isReadable(data, false), RecordCodec::decodeInto(*person, data))
                << "byte " << at << " set to " << int(byte);
        }
    }
}

TEST(RecordCodec, AnIntegerIsFoundInTheStoredFormPastValuesOfEveryKind)
{
    const PersonPtr original = fullPerson();
    const std::pair<QString, std::optional<qint64>> cases[] = {
        {kABPersonFlags, kABShowAsCompany},
        {kABNoteProperty, std::nullopt}, // a text
        {QStringLiteral("NotAProperty"), std::nullopt},
    };
    const PersonPtr stored = Person::create();
    ASSERT_TRUE(readLater(*stored, RecordCodec::encode(*original)));
    for (const auto &[property, expected] : cases)
        EXPECT_EQ(stored->integerForProperty(property), expected) << property.toStdString();
    // Once decoded, the values in memory answer the same.
    ASSERT_TRUE(stored->valueForProperty(kABNoteProperty).isValid());
    for (const auto &[property, expected] : cases)
        EXPECT_EQ(stored->integerForProperty(property), expected) << property.toStdString();
}
