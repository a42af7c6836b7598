// The parts of a contact an update of its person writes, judged against the prints both sides had
// when they were last in step (here: as a download left them).
#include "tests/support/google/abpersontestbook.h"
#include "tests/support/logcapture.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "foundation/text/textdate.h"
#include "google/download/downloadstamp.h"
#include "google/upload/changedparts.h"
#include "google/upload/fieldprints.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

namespace {

using Part = GDataContactPart;

class ChangedPartsTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        UserDefaults::standard().setString(QStringLiteral("com.test.googleAsOf"),
                                           abkeys::googleContactAsOfDatePropertyName);
        ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        ann->setValueForProperty(QStringLiteral("Acme"), kABOrganizationProperty);
        ann->setValueForProperty(QStringLiteral("Clerk"), kABJobTitleProperty);
        contact.setTitle(QStringLiteral("Ann Lee"));
        GDataOrganization work;
        work.orgName = QStringLiteral("Acme");
        work.orgTitle = QStringLiteral("Clerk");
        contact.setOrganizations({work});
        contact.setUpdatedDate(QDateTime::currentDateTimeUtc().addSecs(-7200));
        // A download wrote Ann from the contact: both sides in step.
        downloadstamp::writeStamp(ann, contact, QDateTime::currentDateTime());
    }

    std::optional<GDataContactParts> parts(bool membershipsDiffer = false) const
    {
        const auto update = changedparts::toUpdate(ann, contact, membershipsDiffer);
        return update ? std::optional(update->parts) : std::nullopt;
    }

    LogCapture log;
    PersonPtr ann;
    GDataEntryContact contact;
};

TEST_F(ChangedPartsTest, OnlyWhatTheBookChangedGoes_TheProgramsPropertyAlways)
{
    EXPECT_EQ(parts(), GDataContactParts(Part::ExtendedProperties));
    EXPECT_EQ(parts(true), Part::ExtendedProperties | Part::GroupMemberships);

    // Settings that change how the name is written change none of the book's values.
    UserDefaults::standard().setInteger(1, abkeys::gmUpdateNameFormat);
    UserDefaults::standard().setInteger(2, abkeys::gmUpdateNicknameUsage);
    EXPECT_EQ(parts(), GDataContactParts(Part::ExtendedProperties));

    // Another client's rename is no change of the book's.
    contact.setTitle(QStringLiteral("Phone Ann Lee"));
    contact.setUpdatedDate(QDateTime::currentDateTimeUtc());
    ann->setValueForProperty(QStringLiteral("Manager"), kABJobTitleProperty);
    EXPECT_EQ(parts(), Part::ExtendedProperties | Part::Organizations);
    ann->setValueForProperty(QStringLiteral("Fair"), kABNoteProperty);
    EXPECT_EQ(parts(), Part::ExtendedProperties | Part::Organizations | Part::Content);
}

TEST_F(ChangedPartsTest, APersonWithoutConfirmedPrints_GoesWhole)
{
    AddressBookTool::setLinkProperty(*ann, fieldprints::propertyName(), QString());
    ann->setValueForProperty(QStringLiteral("Manager"), kABJobTitleProperty);
    EXPECT_EQ(parts(), std::nullopt);
}

// The book renames Ann and the phone renames her contact: the later change is kept where both
// times are known, else the book's, and the log names the person and the field.
TEST_F(ChangedPartsTest, AFieldBothSidesChanged_GoesToTheLaterChange)
{
    struct Case
    {
        const char *what;
        int googleAfterBookSeconds; // 0: Google's time unknown
        bool bookKept;
    };
    const Case cases[] = {
        {"Google later", 3600, false},
        {"book later", -3600, true},
        {"Google's time unknown", 0, true},
    };
    ann->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty);
    const QDateTime edited = ann->valueForProperty(kABModificationDateProperty).toDateTime();
    ASSERT_TRUE(edited.isValid());
    contact.setTitle(QStringLiteral("Phone Ann Lee"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        contact.setUpdatedDate(c.googleAfterBookSeconds ? edited.addSecs(c.googleAfterBookSeconds)
                                                        : QDateTime());
        const qsizetype before = log.lines().size();
        EXPECT_EQ(parts(), c.bookKept ? Part::ExtendedProperties | Part::Title
                                      : GDataContactParts(Part::ExtendedProperties));
        const QStringList written = log.lines().mid(before);
        ASSERT_EQ(written.size(), 1);
        EXPECT_TRUE(written[0].contains(
            QStringLiteral("Anna Lee (%1): the name changed in the book (%2) and on Google (%3)")
                .arg(ann->uniqueId(), textdate::format(edited),
                     c.googleAfterBookSeconds
                         ? textdate::format(edited.addSecs(c.googleAfterBookSeconds))
                         : QStringLiteral("unknown"))))
            << written[0].toStdString();
        EXPECT_TRUE(written[0].contains(c.bookKept
                                            ? QStringLiteral("the book's change is kept")
                                            : QStringLiteral("Google's later change is kept")))
            << written[0].toStdString();
    }
}

} // namespace
