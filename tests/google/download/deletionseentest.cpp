// The mark of a Google deletion a push saw, on the records of the book.
#include "tests/support/google/abpersontestbook.h"

#include "addressbook/addressbookkeys.h"
#include "google/batch/batchwriteback.h"
#include "google/download/deletionseen.h"
#include "google/download/downloadstamp.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDateTime>
#include <QThread>

#include <functional>

namespace {

class DeletionSeenTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString(QStringLiteral("com.test.googleAsOf"),
                           abkeys::googleContactAsOfDatePropertyName);
        defaults.setString(QStringLiteral("com.test.groupAsOf"),
                           abkeys::googleGroupAsOfDatePropertyName);
    }

    // An edit of the record, in a millisecond of its own.
    static void edit(const RecordPtr &record, const QString &text)
    {
        QThread::msleep(5);
        record->setValueForProperty(text, record->recordClass() == RecordClass::Group
                                              ? kABGroupNameProperty
                                              : kABNoteProperty);
    }

    static QDateTime modified(const RecordPtr &record)
    {
        return record->valueForProperty(kABModificationDateProperty).toDateTime();
    }
};

// Google took the record, the book changed it, then a push saw its entry deleted: that change was
// made before the sighting and counts for nothing, nor waits to go; only a change after it does.
// The mark is a link write, kept in the file.
TEST_F(DeletionSeenTest, TheFirstSightingIsMarked_OnlyAnEditAfterItCounts)
{
    const std::function<RecordPtr()> makers[] = {
        [] { return addPerson(QStringLiteral("Ann"), QStringLiteral("Lee")); },
        [] {
            return addGroup(QStringLiteral("Club"));
        }};
    for (const auto &make : makers) {
        const RecordPtr record = make();
        SCOPED_TRACE(record->uniqueId().toStdString());
        EXPECT_FALSE(deletionseen::wasOnGoogle(record));
        batchwriteback::writeConfirmedVersion(record, batchwriteback::recordVersion(record));
        EXPECT_TRUE(deletionseen::wasOnGoogle(record));
        edit(record, QStringLiteral("Before the sighting"));
        EXPECT_FALSE(batchwriteback::isUnchangedSinceConfirmed(record));

        const QDateTime before = modified(record);
        EXPECT_FALSE(deletionseen::changedSinceSeen(record));
        EXPECT_EQ(modified(record), before);
        EXPECT_FALSE(deletionseen::changedSinceSeen(record));
        EXPECT_TRUE(batchwriteback::isUnchangedSinceConfirmed(record));

        edit(record, QStringLiteral("After the sighting"));
        EXPECT_TRUE(deletionseen::changedSinceSeen(record));
        EXPECT_FALSE(batchwriteback::isUnchangedSinceConfirmed(record));

        const QString id = record->uniqueId();
        ASSERT_TRUE(AddressBook::shared()->save());
        AddressBook::closeShared();
        const RecordPtr reread = AddressBook::shared()->recordForUniqueId(id);
        ASSERT_TRUE(reread);
        EXPECT_TRUE(deletionseen::wasOnGoogle(reread));
        EXPECT_TRUE(deletionseen::changedSinceSeen(reread));
    }
}

// A download writes the person from a contact Google holds: should that contact be deleted later,
// the book's edits before that new sighting count for nothing either.
TEST_F(DeletionSeenTest, ADownloadTiesThePersonAgain_ALaterDeletionIsSeenAnew)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    batchwriteback::writeConfirmedVersion(ann, batchwriteback::recordVersion(ann));
    EXPECT_FALSE(deletionseen::changedSinceSeen(ann));
    edit(ann, QStringLiteral("After the sighting"));
    GDataEntryContact contact;
    contact.setUpdatedDate(QDateTime::currentDateTimeUtc());
    downloadstamp::writeStamp(ann, contact, QDateTime::currentDateTimeUtc());
    edit(ann, QStringLiteral("After the download"));
    EXPECT_FALSE(deletionseen::changedSinceSeen(ann));
}

} // namespace
