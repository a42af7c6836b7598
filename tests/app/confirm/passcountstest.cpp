/*
 * Tests the passcounts functions that summarise a sync pass before it runs. ofUpload counts the
 * actions of a group queue and a contact queue and names the deleted contacts. countsMessage turns
 * those counts into CR-separated text. heavyDeletion decides whether a second question, with its
 * own title and delete button, is asked. queueOf builds queues from action strings, and
 * HeavyDeletionTest pins the thresholds case by case.
 */
#include "app/confirm/passcounts.h"
#include "app/confirm/confirmtexts.h"

#include "addressbook/addressbookkeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "tests/support/google/googleentrybuilders.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using passcounts::DeletedContact;
using passcounts::PassCounts;
using passcounts::SideCounts;

// Each action gets an empty GDataEntryContact, so a deleted contact has no title and is named "No
// Title" in the message.
BatchActionQueue queueOf(const QStringList &actions)
{
    BatchActionQueue queue;
    for (const QString &action : actions)
        queue.push_back(BatchAction{nullptr, std::make_shared<GDataEntryContact>(), action});
    return queue;
}

TEST(PassCountsTest, AnUploadCountsItsDeletionsAndAdditionsOfGroupsAndContactsApart)
{
    // The arguments are the group queue, the contact queue, the Google contact total and a
    // predicate on record ids. The "update" actions change none of the checked counts.
    const PassCounts counts =
        passcounts::ofUpload(queueOf({"delete", "add", "update"}),
                             queueOf({"delete", "delete", "update", "add", "add", "add"}), 9,
                             [](const QString &) { return false; });
    EXPECT_EQ(counts.google.groupsDeleted, 1);
    EXPECT_EQ(counts.google.groupsAdded, 1);
    EXPECT_EQ(counts.google.contactsDeleted, 2);
    EXPECT_EQ(counts.google.contactsAdded, 3);
    EXPECT_EQ(counts.google.contacts, 9);
    EXPECT_TRUE(counts.deletesAnything());
    // The Address Book side is all zeros for an upload. Only the two deleted contacts are listed,
    // not the deleted group.
    EXPECT_EQ(passcounts::countsMessage(counts),
              "Google: delete 2 contacts and 1 group, add 3 contacts and 1 group.\r"
              "Address Book: delete 0 contacts and 0 groups, add 0 contacts and 0 groups.\r"
              "Google contacts it deletes:\r"
              "  No Title\r"
              "  No Title");

    // With no "delete" action, deletesAnything is false even though there are additions.
    EXPECT_FALSE(
        passcounts::ofUpload(queueOf({"update", "add"}), queueOf({"add"}), 0, [](const QString &) {
            return false;
        }).deletesAnything());
}

// The contacts an upload deletes are named as the user finds them, with their address; those of
// records cleared as damaged come first and say so, and past the bound the rest are counted.
TEST(PassCountsTest, AnUploadNamesTheContactsItDeletes_ClearedDamagedFirst_ManyCounted)
{
    // The extended property name is read from the defaults. The "aID" value stored under it is the
    // record id passed to the predicate, which is how "D1:ABPerson" marks Dana.
    const QString property = QStringLiteral("tolvaneContact");
    UserDefaults::standard().setString(property, abkeys::googleContactExtendedPropertyName);
    const auto deletion = [&property](const char *title, const QStringList &emails,
                                      const QString &uid) {
        const GDataEntryContactPtr contact = makeContact({{}, QString::fromLatin1(title), emails});
        if (!uid.isEmpty())
            contact->addExtendedProperty(makeProperty(property, {{QStringLiteral("aID"), uid}}));
        return BatchAction{nullptr, contact, batchactions::remove};
    };
    const auto clearedDamaged = [](const QString &uid) {
        return uid == "D1:ABPerson";
    };
    // The update action has a null contact and is left out of the list. Dana is listed first,
    // though queued second, because her record was cleared as damaged. Ann's e-mail is added in
    // angle brackets.
    const BatchActionQueue few{deletion("Ann Lee", {"ann@x.org"}, "A1:ABPerson"),
                               deletion("Dana Damaged", {}, "D1:ABPerson"),
                               {nullptr, nullptr, batchactions::update}};
    const PassCounts counts = passcounts::ofUpload({}, few, 5, clearedDamaged);
    const std::vector<DeletedContact> expected{{"Dana Damaged", true},
                                               {"Ann Lee <ann@x.org>", false}};
    EXPECT_EQ(counts.google.deletedContacts, expected);
    EXPECT_TRUE(passcounts::countsMessage(counts).endsWith(
        "\rGoogle contacts it deletes:\r"
        "  Dana Damaged (its Address Book record was damaged and you cleared it: this contact may "
        "be the only readable copy of the person)\r"
        "  Ann Lee <ann@x.org>"))
        << passcounts::countsMessage(counts).toStdString();

    // The two counts and the title, then the names shown.
    constexpr int kMax = passcounts::kNamedDeletionsMax;
    struct Case
    {
        int deleted;
        qsizetype lines;
        const char *last;
    };
    // With exactly kMax deletions every name is shown: two count lines, the title and kMax names.
    // Three more deletions add a single "and 3 more" line instead of their names.
    for (const Case &c : {Case{kMax, 3 + kMax, "  P9"}, Case{kMax + 3, 4 + kMax, "  and 3 more"}}) {
        BatchActionQueue many;
        for (int i = 0; i < c.deleted; ++i)
            many.push_back(deletion(QStringLiteral("P%1").arg(i).toLatin1().constData(), {}, {}));
        const QStringList lines =
            passcounts::countsMessage(passcounts::ofUpload({}, many, 20, clearedDamaged))
                .split(u'\r');
        EXPECT_EQ(lines.size(), c.lines) << c.deleted;
        EXPECT_EQ(lines.back(), QString::fromLatin1(c.last)) << c.deleted;
    }
}

struct HeavyCase
{
    const char *name;
    SideCounts google;
    SideCounts addressBook;
    // The button of the second question; empty when the counts are the only one.
    QString button;
};

// Makes gtest print a failing case by its name instead of its bytes.
void PrintTo(const HeavyCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeavyDeletionTest : public testing::TestWithParam<HeavyCase>
{
};

// A second question is asked when a side deletes all of its contacts or more than half of them: 3
// of 4 asks, 2 of 4 does not. Deleting groups alone never asks. When both sides qualify, the
// button names Google.
TEST_P(HeavyDeletionTest, EveryContactOrMoreThanHalfOfASideIsAskedAgainWithTheNumber)
{
    const HeavyCase &c = GetParam();
    const std::optional<passcounts::HeavyDeletion> heavy =
        passcounts::heavyDeletion(PassCounts{c.google, c.addressBook});
    ASSERT_EQ(heavy.has_value(), !c.button.isEmpty());
    if (heavy) {
        EXPECT_EQ(heavy->deleteButton, c.button);
    }
}

// contactsDeleted, contactsAdded, groupsDeleted, groupsAdded, contacts
INSTANTIATE_TEST_SUITE_P(
    Cases, HeavyDeletionTest,
    testing::Values(
        HeavyCase{"NothingDeleted", {0, 5, 0, 0, 4}, {0, 0, 0, 0, 3}, {}},
        HeavyCase{"OneOfFour", {1, 0, 0, 0, 4}, {}, {}},
        HeavyCase{"ExactlyHalf", {2, 0, 0, 0, 4}, {}, {}},
        HeavyCase{"MoreThanHalf", {3, 0, 0, 0, 4}, {}, "Delete 3 Google contacts"},
        HeavyCase{"EveryGoogleContact", {4, 1, 0, 0, 4}, {}, "Delete 4 Google contacts"},
        HeavyCase{"TheOnlyRecord", {}, {1, 0, 0, 0, 1}, "Delete 1 Address Book contact"},
        HeavyCase{"EveryGroupButNoContact", {0, 0, 6, 0, 4}, {0, 0, 3, 0, 3}, {}},
        HeavyCase{
            "GoogleBeforeTheBook", {3, 0, 0, 0, 3}, {2, 0, 0, 0, 2}, "Delete 3 Google contacts"}),
    [](const testing::TestParamInfo<HeavyCase> &info) { return info.param.name; });

TEST(PassCountsTest, TheSecondQuestionNamesHowManyOfHowManyOnWhichSide)
{
    // Address Book deletes 5 of its 7 contacts, more than half, so the title gives both numbers.
    const std::optional<passcounts::HeavyDeletion> heavy =
        passcounts::heavyDeletion(PassCounts{{}, {5, 0, 0, 0, 7}});
    ASSERT_TRUE(heavy);
    EXPECT_EQ(heavy->title, "This update deletes 5 of the 7 contacts in Address Book.");
}

} // namespace
