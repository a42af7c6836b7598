#include "google/restore/restorerecords.h"

#include "foundation/propertylist.h"

#include <gtest/gtest.h>

#include <map>

#include <sys/resource.h>

namespace {

const QString kOwn = QStringLiteral("tolvaneContact");

QVariantMap archivedProperty(const QString &name, const QVariantMap &xml, const QString &value = {})
{
    QVariantMap property{{"name", name}, {"value", value}};
    if (!xml.isEmpty())
        property.insert("XMLValue", xml);
    return property;
}

std::map<QString, QString> elements(const GDataExtendedProperty &property)
{
    std::map<QString, QString> out;
    for (const auto &[key, text] : property.XMLValues())
        out[key] = text;
    return out;
}

TEST(RestoredPropertiesTest, OwnElementsComeBackWithoutMaskAndAsOfAndOthersAsArchived)
{
    const QVariantList archived{
        archivedProperty("otherProgram", {{"note", "Smith &amp; Co <b>"}}),
        archivedProperty(kOwn, {{"aID", "X:ABPerson"},
                                {"dm11111111110310", "2009-03-14 15:09:26 -0700"},
                                {"asOf", "2009-03-14 15:09:26 -0700"},
                                {"gID", "old"},
                                {"gT", "M"}}),
        archivedProperty("valueOnly", {}, "plain")};
    bool kept = false;
    const std::vector<GDataExtendedProperty> restored =
        restorerecords::restoredProperties(archived, kOwn, QStringLiteral("archived-id"), &kept);
    ASSERT_EQ(restored.size(), 3u);
    EXPECT_TRUE(kept);
    EXPECT_EQ(restored[0].name(), kOwn);
    EXPECT_EQ(
        elements(restored[0]),
        (std::map<QString, QString>{{"aID", "X:ABPerson"}, {"gT", "M"}, {"gID", "archived-id"}}));
    EXPECT_EQ(restored[1].name(), "otherProgram");
    // Held unescaped, as the archive has it: the writer escapes once.
    EXPECT_EQ(elements(restored[1]), (std::map<QString, QString>{{"note", "Smith &amp; Co <b>"}}));
    EXPECT_EQ(restored[2].value(), QStringLiteral("plain"));
    EXPECT_TRUE(restored[2].XMLValues().empty());
}

TEST(RestoredPropertiesTest, TheLinkNeedsRoomBesideTheOtherProperties)
{
    struct Case
    {
        const char *name;
        int others;
        bool withOwn;
        size_t expectedCount;
        bool expectedOwnKept;
    };
    const Case cases[] = {
        {"nine others and the link", 9, false, 10, true},
        {"ten others, no room for the link", 10, false, 10, false},
        {"eleven others are cut to ten", 11, true, 10, false},
        {"only the link", 0, false, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList archived;
        for (int i = 0; i < c.others; ++i)
            archived << archivedProperty(QStringLiteral("p%1").arg(i), {{"v", "1"}});
        if (c.withOwn)
            archived << archivedProperty(kOwn, {{"aID", "Y:ABPerson"}});
        bool kept = false;
        const auto restored =
            restorerecords::restoredProperties(archived, kOwn, QStringLiteral("id"), &kept);
        EXPECT_EQ(restored.size(), c.expectedCount);
        EXPECT_EQ(kept, c.expectedOwnKept);
        const bool hasOwn =
            std::any_of(restored.begin(), restored.end(),
                        [](const GDataExtendedProperty &p) { return p.name() == kOwn; });
        EXPECT_EQ(hasOwn, c.expectedOwnKept);
    }
}

TEST(RestoreRecordsTest, BatchIdentifierPrefersTheRecordIdentifier)
{
    struct Case
    {
        QString aID;
        QString identifier;
        QString expected;
    };
    const Case cases[] = {
        {"A:ABPerson", "http://g/m8/feeds/contacts/x/base/12", "A:ABPerson"},
        {"", "http://g/m8/feeds/contacts/x/base/12", "12"},
        {"", "opaque-identifier", "opaque-identifier"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(restorerecords::batchIDFor(c.aID, c.identifier), c.expected)
            << c.identifier.toStdString();
}

TEST(RestoreRecordsTest, AContactListIsTakenOnlyWhenEveryRecordCarriesItsTexts)
{
    struct Case
    {
        const char *name;
        QVariant list;
        bool taken;
    };
    const Case cases[] = {
        {"records with identifier and name",
         QVariantList{QVariantMap{{"identifier", "a"}, {"name", ""}}}, true},
        {"an empty list", QVariantList{}, true},
        {"a record without name", QVariantList{QVariantMap{{"identifier", "a"}}}, false},
        {"a name that is a number", QVariantList{QVariantMap{{"identifier", "a"}, {"name", 3}}},
         false},
        {"an empty identifier", QVariantList{QVariantMap{{"identifier", ""}, {"name", "n"}}},
         false},
        {"a text among records", QVariantList{QVariantMap{{"identifier", "a"}, {"name", "n"}}, "x"},
         false},
        {"a dictionary", QVariantMap{{"identifier", "a"}, {"name", "n"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto list =
            restorerecords::readContactList(*propertylist::xmlData(c.list, nullptr), &error);
        EXPECT_EQ(list.has_value(), c.taken);
        EXPECT_EQ(error.isEmpty(), c.taken);
    }
    QString error;
    EXPECT_FALSE(restorerecords::readGroupList("not a list", &error));
    EXPECT_FALSE(error.isEmpty());
}

// A list is bounded by its size; what it takes once read is bounded by how many values it makes,
// and a list packed with empty values is refused before they are made.
TEST(RestoreRecordsTest, AListPackedWithEmptyValuesIsRefusedAndABackupsListOfTheSameSizeIsTaken)
{
    const auto contact = [](int i) {
        return QVariantMap{
            {"identifier", QStringLiteral("http://www.google.com/m8/feeds/contacts/"
                                          "ann%40example.org/base/%1")
                               .arg(i, 0, 16)},
            {"name", QStringLiteral("Person %1").arg(i)},
            {"emails", QVariantList{QVariantMap{
                           {"address", ""}, {"isPrimary", "NO"}, {"label", ""}, {"rel", ""}}}}};
    };
    QVariantList honest;
    for (int i = 0; i < 2000; ++i)
        honest << contact(i);
    const QByteArray honestData = *propertylist::xmlData(honest, nullptr);
    // One sound record, then flags, seven bytes each, until the list is as large as the other.
    QVariantMap packed = contact(0);
    const qsizetype flags = honestData.size() / 8;
    packed.insert("flags", QVariantList(flags, QVariant(true)));
    QByteArray packedData = *propertylist::xmlData(QVariantList{packed}, nullptr);
    packedData.replace("\t", "").replace("\n", "");
    ASSERT_LE(packedData.size(), honestData.size());

    QString error;
    const auto honestList = restorerecords::readContactList(honestData, &error);
    ASSERT_TRUE(honestList) << error.toStdString();
    EXPECT_EQ(*honestList, honest);
    EXPECT_FALSE(restorerecords::readContactList(packedData, &error));
    EXPECT_TRUE(error.contains("values")) << error.toStdString();
}

// The most memory the process has held, in bytes.
qint64 peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// One long text in a small archive unpacks to a list of its size, which reading would make
// several times over: it is refused with the limit named, before any of it is made again. A note
// of half a megabyte is a backup's all the same.
TEST(RestoreRecordsTest, AListWithOneLongTextIsRefusedBeforeItIsMade)
{
    // Written as the backup writes it, the text made in place: the list alone is in memory.
    const auto listWithNote = [](qsizetype length) {
        const QByteArray list = *propertylist::xmlData(
            QVariantList{
                QVariantMap{{"identifier", "http://x/base/1"}, {"name", "Ann"}, {"notes", "NOTE"}}},
            nullptr);
        const qsizetype at = list.indexOf("NOTE");
        QByteArray withNote;
        withNote.reserve(list.size() + length);
        withNote.append(list.left(at)).append(length, 'A').append(list.mid(at + 4));
        return withNote;
    };
    QString error;
    const std::optional<QVariantList> taken =
        restorerecords::readContactList(listWithNote(512 * 1024), &error);
    ASSERT_TRUE(taken) << error.toStdString();
    EXPECT_EQ(taken->front().toMap().value("notes").toString().size(), 512 * 1024);

    const QByteArray hostile = listWithNote(64 * 1024 * 1024);
    const qint64 before = peakMemory();
    EXPECT_FALSE(restorerecords::readContactList(hostile, &error));
    EXPECT_LT(peakMemory() - before, 16 * 1024 * 1024);
    EXPECT_TRUE(error.contains("a text or data value longer than 1048576 bytes"))
        << error.toStdString();
}

} // namespace
