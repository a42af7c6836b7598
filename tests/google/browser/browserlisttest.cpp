/*
 * Tests the browser rows that browserlist::setContactBrowserArray builds from Google contacts into
 * a GoogleContactLists, reporting each step to a recording progress sink. The rows follow the
 * order of the contacts passed in. A row is kept and taken again until its contact is replaced by
 * a new entry object or entriesChanged is called. Address keys are read only once a row is asked
 * for through browserRow or the search texts, and are then kept with the row. The gender-image
 * default depends on both the type-icon default and a gender held in the extended property that
 * SetUp names.
 */
#include "google/browser/browserlist.h"

#include "addressbook/addressbookkeys.h"
#include "google/browser/browserdictionary.h"
#include "google/browser/browsersearchtext.h"
#include "google/engine/googlekeys.h"
#include "google/engine/listkeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataconstants.h"

#include "tests/support/google/googleentrybuilders.h"

#include <gtest/gtest.h>

namespace {

// Records every value it is sent, so tests can compare the exact sequence of progress steps as
// well as the last maximum and the last message.
class RecordedProgress : public BrowserRowsProgress
{
public:
    void setProgressCurValue(double value) override { current.append(value); }
    void setProgressMaxValue(double value) override { maximum = value; }
    void updateUserInfoWithMessage(const QString &text) override { message = text; }

    QList<double> current;
    // Starts at -1 so a test can tell a maximum that was set from one that never was.
    double maximum = -1;
    QString message;
};

class BrowserListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setContacts writes Ann's gender under this same property name, so the two names must
        // match for the gender to be found.
        UserDefaults::standard().setString(u"tolvaneContact"_qs,
                                           abkeys::googleContactExtendedPropertyName);
    }

    // Replaces the lists' contacts with Ann and Bo. Only Ann can get a gender ("F"), and only when
    // withGender is set, so Bo never has one.
    void setContacts(bool withGender)
    {
        GDataEntryContactPtr ann = makeContact({u"ann"_qs, u"Ann"_qs});
        if (withGender)
            ann->setExtendedProperties(
                {makeProperty(u"tolvaneContact"_qs, {{u"gender"_qs, u"F"_qs}})});
        lists.setContacts({ann, makeContact({u"bo"_qs, u"Bo"_qs})});
    }

    // The gID of each built row, in row order, which is the order of the contacts passed to
    // setContactBrowserArray rather than the order of lists.contacts().
    QStringList rowIDs() const
    {
        QStringList ids;
        for (const QVariantMap &row : lists.browserRows())
            ids.append(row.value(u"gID"_qs).toString());
        return ids;
    }

    GoogleContactLists lists;
    RecordedProgress progress;
};

TEST_F(BrowserListTest, Rows_FollowTheContactsAndReportProgress)
{
    setContacts(false);
    // Passed in reverse, so the rows must come out as bo, ann.
    const QList<GDataEntryContactPtr> shown = {lists.contacts()[1], lists.contacts()[0]};
    browserlist::setContactBrowserArray(lists, shown, progress);
    EXPECT_EQ(rowIDs(), (QStringList{u"bo"_qs, u"ann"_qs}));
    EXPECT_EQ(progress.maximum, 2.0);
    // A 0 comes first, then one value per row built: two rows built from scratch give 0, 1, 2.
    EXPECT_EQ(progress.current, (QList<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(progress.message, u"Processing Google Data"_qs);

    // An empty list leaves no rows at all, not stale ones.
    browserlist::setContactBrowserArray(lists, {}, progress);
    EXPECT_TRUE(lists.browserRows().isEmpty());
}

TEST_F(BrowserListTest, GenderImages_NeedTypeIconsAndAGender)
{
    struct Case
    {
        const char *name;
        bool typeIcons;
        bool gender;
        bool expected;
    } cases[] = {
        {"type icons and a gender", true, true, true},
        {"type icons, no gender", true, false, false},
        {"a gender, no type icons", false, true, false},
    };
    // Only Bo, who never has a gender, is shown, yet the first case expects the default to be set.
    // The gender is therefore found among the lists' contacts, not among the rows shown.
    for (const Case &c : cases) {
        UserDefaults::standard().setBool(c.typeIcons, listkeys::useTypeIcons);
        setContacts(c.gender);
        browserlist::setContactBrowserArray(lists, {lists.contacts()[1]}, progress);
        EXPECT_EQ(UserDefaults::standard().boolForKey(googlekeys::useGenderBasedImages), c.expected)
            << c.name;
    }
}

TEST_F(BrowserListTest, KeptRows_AreTakenAgainUntilTheirEntryChanges)
{
    setContacts(false);
    const QList<GDataEntryContactPtr> all(lists.contacts().begin(), lists.contacts().end());
    // Builds both rows first, so the later calls have kept rows to take again.
    browserlist::setContactBrowserArray(lists, all, progress);
    const QVariantMap annRow = lists.browserRows()[0];

    // Another list of the same contacts builds nothing: the rows are the kept ones, shared.
    progress.current.clear();
    browserlist::setContactBrowserArray(lists, {all[0]}, progress);
    // No progress values at all means no row was built.
    EXPECT_TRUE(progress.current.isEmpty());
    EXPECT_TRUE(lists.browserRows()[0].isSharedWith(annRow));
    // The search text comes from the kept row: the lowercase name followed by nine null
    // characters.
    EXPECT_EQ(lists.browserSearchTexts(),
              QStringList{QStringLiteral("ann") + QString(9, QChar(0))});

    // A contact replaced by a new entry gets a new row; the other keeps its row.
    GDataEntryContactPtr annNow = makeContact({u"ann"_qs, u"Ann Lee"_qs});
    // A new entry object with Ann's ID counts as a change. Progress 0, 1 shows that only one row,
    // Ann's, is built again.
    lists.setContacts({annNow, all[1]});
    browserlist::setContactBrowserArray(lists, {annNow, all[1]}, progress);
    EXPECT_EQ(progress.current, (QList<double>{0.0, 1.0}));
    EXPECT_EQ(lists.browserRows()[0].value(u"name"_qs), u"Ann Lee"_qs);
    const QVariantMap boRow = lists.browserRows()[1];

    // Entries changed in place leave no row standing.
    progress.current.clear();
    // entriesChanged drops every kept row, so even Bo's unchanged entry is built again and no
    // longer shares data with its old row.
    lists.entriesChanged();
    browserlist::setContactBrowserArray(lists, {all[1]}, progress);
    EXPECT_EQ(progress.current, (QList<double>{0.0, 1.0}));
    EXPECT_FALSE(lists.browserRows()[0].isSharedWith(boRow));
}

TEST_F(BrowserListTest, Addresses_AreReadWhenARowIsAskedForAndKeptWithIt)
{
    GDataEntryContactPtr ann = makeContact({u"ann"_qs, u"Ann"_qs});
    ann->setPostalAddresses(
        {{"1 Elm St\nSmithfield UT 84335", QString(kGDataContactHome), {}, false}});
    GDataEntryContactPtr bo = makeContact({u"bo"_qs, u"Bo"_qs});
    bo->setPostalAddresses(
        {{"350 Fifth Avenue\nNew York NY 10118", QString(kGDataContactWork), {}, false}});
    lists.setContacts({ann, bo});
    browserlist::setContactBrowserArray(lists, {ann, bo}, progress);
    // Lists which of the four address keys a row holds. These keys appear only after the row has
    // been read in full.
    const auto readKeys = [](const QVariantMap &row) {
        QStringList keys;
        for (const char *key : {"homeLocation", "workLocation", "homeAddrDict", "workAddrDict"}) {
            if (row.contains(QLatin1String(key)))
                keys.append(QLatin1String(key));
        }
        return keys;
    };
    // browserRowsAsBuilt shows the rows without reading them, so right after building, neither row
    // has any address key.
    EXPECT_EQ(readKeys(lists.browserRowsAsBuilt()[0]), QStringList());
    EXPECT_EQ(readKeys(lists.browserRowsAsBuilt()[1]), QStringList());

    // Asked for, a row is the contact's whole browser dictionary; the other row reads nothing.
    EXPECT_EQ(lists.browserRow(1), tolvane::tolvaneBrowserDictionary(*bo));
    // The work address's town line comes back as city, state and ZIP separated by two spaces.
    EXPECT_EQ(lists.browserRow(1).value(u"workLocation"_qs), u"New York  NY  10118"_qs);
    EXPECT_EQ(readKeys(lists.browserRowsAsBuilt()[0]), QStringList());

    // The search reads every row, and the next list of a contact takes its row with them.
    EXPECT_EQ(lists.browserSearchTexts()[0],
              browsersearch::searchText(tolvane::tolvaneBrowserDictionary(*ann)));
    EXPECT_TRUE(lists.browserSearchTexts()[0].contains(u"smithfield  ut  84335"_qs));
    progress.current.clear();
    // Showing Ann again takes her kept row with no progress. The row now holds all four address
    // keys, because the search read it in full.
    browserlist::setContactBrowserArray(lists, {ann}, progress);
    EXPECT_TRUE(progress.current.isEmpty());
    EXPECT_EQ(readKeys(lists.browserRowsAsBuilt()[0]).size(), 4);
    EXPECT_EQ(lists.browserRowsAsBuilt()[0].value(u"homeAddrDict"_qs).toMap().value(u"postal"_qs),
              u"84335"_qs);
}

TEST_F(BrowserListTest, EntryForID_AnswersOnlyAUniqueRow)
{
    setContacts(false);
    // Bo is listed twice, so his ID is held by two rows.
    const QList<GDataEntryContactPtr> shown = {lists.contacts()[0], lists.contacts()[1],
                                               lists.contacts()[1]};
    browserlist::setContactBrowserArray(lists, shown, progress);
    const std::optional<QVariantMap> ann = browserlist::contactBrowserEntryForID(lists, u"ann"_qs);
    ASSERT_TRUE(ann.has_value());
    EXPECT_EQ(ann->value(u"name"_qs).toString(), u"Ann"_qs);
    // The duplicated ID, an unknown ID and an empty ID each get no answer.
    EXPECT_FALSE(browserlist::contactBrowserEntryForID(lists, u"bo"_qs).has_value());
    EXPECT_FALSE(browserlist::contactBrowserEntryForID(lists, u"zed"_qs).has_value());
    EXPECT_FALSE(browserlist::contactBrowserEntryForID(lists, QString()).has_value());
}

} // namespace
