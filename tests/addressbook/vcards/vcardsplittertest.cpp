/*
 * Tests the vCard splitter. extractVCardDatas cuts a byte buffer into cards at each END line,
 * whatever the line ending or letter case. It keeps accented bytes exact and gives the whole input
 * as one item when no card ends. It reads UTF-16 with a byte order mark as UTF-8. extractPeople
 * and extractPeopleViews read a file first, so a missing file or a device gives no cards, and the
 * views say why; extractVCardStrings does the same cutting on text.
 */
#include "addressbook/vcards/vcardsplitter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a minimal card whose lines are joined by end, with nothing after END:VCARD, so each card
// the splitter returns can be compared byte for byte.
QByteArray card(const QByteArray &name, const QByteArray &end = "\r\n")
{
    return "BEGIN:VCARD" + end + "VERSION:3.0" + end + "N:" + name + ";;;;" + end + "FN:" + name +
           end + "END:VCARD";
}

TEST(VCardSplitter, ExtractVCardDatas_CutsAfterEachEndWhateverTheLineEnds)
{
    for (const QByteArray end : {"\r\n", "\n", "\r"}) {
        const QByteArray first = card("Ann", end);
        const QByteArray second = card("Bob", end);
        const QList<QByteArray> cards =
            AddressBookTool::extractVCardDatas(first + end + second + end + end + end);
        // Printed as hex because CR and LF show nothing readable in a failure message.
        ASSERT_EQ(cards.size(), 2) << end.toHex().constData();
        EXPECT_EQ(cards[0], first);
        EXPECT_EQ(cards[1], second) << "the first character of the second card must stay";
    }
}

TEST(VCardSplitter, ExtractVCardDatas_CutsBytesExactlyAroundAccentedText)
{
    // The same name as multibyte UTF-8 and as single Latin-1 bytes: in either encoding the cards
    // must come back byte for byte.
    const QByteArray utf8First = card("M\xC3\xBCller \xE2\x82\xAC");
    const QByteArray latin1First = card("M\xFCller");
    const QByteArray second = card("Bob");
    for (const QByteArray &first : {utf8First, latin1First}) {
        const QList<QByteArray> cards =
            AddressBookTool::extractVCardDatas(first + "\r\n" + second + "\r\n");
        ASSERT_EQ(cards.size(), 2);
        EXPECT_EQ(cards[0], first);
        EXPECT_EQ(cards[1], second);
    }
}

TEST(VCardSplitter, ExtractVCardDatas_WithoutAnEndGivesTheInputAsOneItem)
{
    // Empty input gives a list of one empty item, not an empty list, and a card that begins but
    // never ends comes back whole.
    const QByteArray cases[] = {"", "no vcard at all", "BEGIN:VCARD\r\nN:A;;;;\r\n"};
    for (const QByteArray &data : cases)
        EXPECT_EQ(AddressBookTool::extractVCardDatas(data), QList<QByteArray>({data}));
}

TEST(VCardSplitter, ExtractVCardDatas_EndsACardInAnyLetterCase)
{
    const QByteArray mixed = card("Ann").replace("END:VCARD", "END:vCard");
    EXPECT_EQ(AddressBookTool::extractVCardDatas(mixed + "\n" + card("Bob") + "\n"),
              QList<QByteArray>({mixed, card("Bob")}));
}

TEST(VCardSplitter, ExtractVCardDatas_KeepsALastCardWhoseEndWasCutOff)
{
    const QByteArray truncated = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cut;;;;\r\n";
    const QList<QByteArray> cards =
        AddressBookTool::extractVCardDatas(card("Ann") + "\r\n" + truncated);
    EXPECT_EQ(cards, QList<QByteArray>({card("Ann"), truncated}));
}

TEST(VCardSplitter, ExtractVCardDatas_IgnoresAnEndInsideAValue)
{
    // END:VCARD appears inside the NOTE value and on a continuation line that starts with spaces;
    // neither ends the card.
    const QByteArray tricky =
        "BEGIN:VCARD\r\nNOTE:write END:VCARD\r\n  END:VCARD here\r\nEND:VCARD";
    const QList<QByteArray> cards =
        AddressBookTool::extractVCardDatas(tricky + "\r\n" + card("Bob") + "\r\n");
    EXPECT_EQ(cards, QList<QByteArray>({tricky, card("Bob")}));
}

TEST(VCardSplitter, ExtractVCardDatas_ReadsUtf16AsUtf8)
{
    const QString text = QString::fromUtf8(card("\xC5\x81\xC3\xB3"
                                                "d\xC5\xBA") +
                                           "\r\n" + card("Bob") + "\r\n");
    // FF FE marks little-endian UTF-16, and the code units follow in host order.
    QByteArray bytes("\xFF\xFE");
    bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const QList<QByteArray> cards = AddressBookTool::extractVCardDatas(bytes);
    ASSERT_EQ(cards.size(), 2);
    // The first card comes back as UTF-8, the same bytes card() builds from the UTF-8 literal.
    EXPECT_EQ(cards[0], card("\xC5\x81\xC3\xB3"
                             "d\xC5\xBA"));
}

TEST(VCardSplitter, ExtractPeople_ReadsTheFileAndFailsEmptyForAMissingOne)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("two.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(card("Ann") + "\r\n" + card("Bob") + "\r\n");
    file.close();
    EXPECT_EQ(AddressBookTool::extractPeople(file.fileName()),
              QList<QByteArray>({card("Ann"), card("Bob")}));
    // A missing file gives an empty list, unlike extractVCardDatas on empty bytes.
    EXPECT_TRUE(AddressBookTool::extractPeople(dir.filePath(QStringLiteral("none.vcf"))).isEmpty());
}

// The splitter reads through the same door: a device gives no cards and the caller learns why.
TEST(VCardSplitter, ExtractPeople_RefusesADeviceAtOnceAndSaysWhy)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(AddressBookTool::extractPeople(QStringLiteral("/dev/zero")).isEmpty());
    const AddressBookTool::VCardFileCards views =
        AddressBookTool::extractPeopleViews(QStringLiteral("/dev/zero"));
    // A read that waited on the device would run past this bound.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(views.cards.isEmpty());
    EXPECT_EQ(views.error, AddressBookTool::VCardFileError::NotAFile);
}

TEST(VCardSplitter, ExtractVCardStrings_CutsTextAsTheBytesAre)
{
    const QString first = QString::fromUtf8(card("Zo\xC3\xAB", "\n"));
    const QString second = QString::fromUtf8(card("Bob", "\n"));
    EXPECT_EQ(AddressBookTool::extractVCardStrings(first + u'\n' + second + u'\n'),
              QStringList({first, second}));
    // Empty text gives an empty list, yet text without an END line still comes back as one item.
    EXPECT_TRUE(AddressBookTool::extractVCardStrings(QString()).isEmpty());
    EXPECT_EQ(AddressBookTool::extractVCardStrings(QStringLiteral("plain")),
              QStringList(QStringLiteral("plain")));
}

} // namespace
