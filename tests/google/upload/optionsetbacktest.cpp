// An update option changed and later set back: every upload leaves the contact's program property
// with the one data mask element of the options it was written under, so each change of the
// options makes the contact stale again, the upload decisions and the data loader's comparison
// alike, and the identifier index reads the mask and the record's version from it.

#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/google/uploadservertest.h"

#include "foundation/text/textdate.h"
#include "google/engine/googlecontactlists.h"
#include "google/engine/googlekeys.h"
#include "google/entries/datamask.h"
#include "google/entries/extendedproperty.h"
#include "google/entries/samesecondwrites.h"
#include "google/lookups/identifierindex.h"
#include "google/upload/uploaddecisions.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using uploaddecisions::UploadAction;

// Three settings of the options: the name format changed, then the nickname usage.
const QString kMaskA = QStringLiteral("dm1111111111001");
const QString kMaskB = QStringLiteral("dm1111111111011");
const QString kMaskC = QStringLiteral("dm1111111111012");

struct OptionChanges
{
    const char *what;
    std::vector<QString> masks; // the options of each upload in turn
};

class OptionSetBackTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        options.people = true;
        options.extendedPropertyName = kContactExtended;
    }

    void useMask(const QString &mask)
    {
        options.dataMask = mask;
        UserDefaults::standard().setString(mask, googlekeys::googleDataMask);
    }

    UploadAction decide(const PersonPtr &person, const GDataEntryContactPtr &contact)
    {
        GoogleContactLists lists;
        lists.setContacts({contact});
        lists.setContactListComplete(true);
        lists.setGroupListComplete(true);
        return uploaddecisions::decisionForABPerson(lists, person, options).action;
    }

    // The program property as an upload writes it, and Google's updated date as Google takes it,
    // the write-back noting the version taken.
    static void upload(GDataEntryContact &contact, const PersonPtr &person)
    {
        extendedproperty::abExtendedPropertiesFor(contact, person);
        const GDataExtendedProperty &property = contact.extendedProperties().front();
        contact.setUpdatedDate(textdate::parse(*property.findXMLValue(u"asOf")));
        samesecondwrites::noteTaken(person->uniqueId());
    }

    static QStringList maskElementsOf(const GDataEntryContact &contact)
    {
        QStringList names;
        for (const GDataExtendedProperty::XMLValue &value :
             contact.extendedProperties().front().XMLValues()) {
            if (value.first.startsWith(QLatin1String("dm")))
                names << value.first;
        }
        return names;
    }

    uploaddecisions::ContactDecisionOptions options;
};

TEST_F(OptionSetBackTest, EachChangeOfTheOptionsMakesTheContactStaleAgain)
{
    const OptionChanges changes[] = {
        {"A, B, A", {kMaskA, kMaskB, kMaskA}},
        {"A, B, C, A", {kMaskA, kMaskB, kMaskC, kMaskA}},
        {"A, B, A, B", {kMaskA, kMaskB, kMaskA, kMaskB}},
    };
    for (const OptionChanges &change : changes) {
        const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        const QString version = textdate::format(
            person->valueForProperty(kABModificationDateProperty).isValid()
                ? person->valueForProperty(kABModificationDateProperty).toDateTime()
                : person->valueForProperty(kABCreationDateProperty).toDateTime());
        const GDataEntryContactPtr contact = makeContact({"c/ann", QStringLiteral("Ann Lee")});
        useMask(change.masks.front());
        upload(*contact, person);
        for (std::size_t step = 1; step < change.masks.size(); ++step) {
            const QString &mask = change.masks[step];
            SCOPED_TRACE(
                QStringLiteral("%1, upload %2").arg(change.what).arg(step + 1).toStdString());
            useMask(mask);
            EXPECT_EQ(decide(person, contact), UploadAction::Update);
            EXPECT_TRUE(uploaddecisions::contactDataIsStale(*contact, person, options));

            upload(*contact, person);
            EXPECT_EQ(maskElementsOf(*contact), QStringList{mask});
            const IdentifierIndex index = buildIdentifierIndex({}, {contact});
            ASSERT_EQ(index.rows.size(), 1u);
            EXPECT_EQ(index.rows[0].dataMask, mask);
            ASSERT_TRUE(index.rows[0].abVersion);
            EXPECT_EQ(textdate::format(*index.rows[0].abVersion), version);
            // Uploaded under these options, the contact is up to date until they change.
            EXPECT_EQ(decide(person, contact), UploadAction::Skip);
            EXPECT_FALSE(uploaddecisions::contactDataIsStale(*contact, person, options));
        }
    }
}

// A contact an older upload left with the elements of two masks is stale under either.
TEST_F(OptionSetBackTest, AContactHoldingTwoMasksIsStaleUnderEither)
{
    const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const GDataEntryContactPtr contact = makeContact({"c/ann", QStringLiteral("Ann Lee")});
    useMask(kMaskB);
    upload(*contact, person);
    GDataExtendedProperty property = contact->extendedProperties().front();
    std::vector<GDataExtendedProperty::XMLValue> values = property.XMLValues();
    values.emplace_back(kMaskA, *property.findXMLValue(kMaskB));
    property.setXMLValues(values);
    contact->setExtendedProperties({property});
    for (const QString &mask : {kMaskA, kMaskB}) {
        useMask(mask);
        EXPECT_EQ(decide(person, contact), UploadAction::Update) << mask.toStdString();
    }
    upload(*contact, person);
    EXPECT_EQ(maskElementsOf(*contact), QStringList{kMaskB});
    EXPECT_EQ(decide(person, contact), UploadAction::Skip);
}

class OptionSetBackServerTest : public UploadServerTest
{
protected:
    QString serverTitle()
    {
        QStringList titles;
        for (const GDataEntryPtr &entry : serverEntries(GDataEntryBase::Kind::Contact)) {
            if (!entry->isDeleted())
                titles << entry->title().value_or(QString());
        }
        return titles.size() == 1 ? titles.front() : titles.join(u'|');
    }
};

// Upload to Google, All People, with the name format First Last, then Last, First, then First
// Last again: Google ends with the name as the options last asked for it.
TEST_F(OptionSetBackServerTest, TheNameFormatSetBackReachesGoogle)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(AddressBook::shared()->save());
    const std::pair<int, const char *> steps[] = {{0, "Ann Lee"}, {1, "Lee, Ann"}, {0, "Ann Lee"}};
    for (const auto &[format, title] : steps) {
        UserDefaults::standard().setInteger(format, googlekeys::gmUpdateNameFormat);
        datamask::setGoogleDataMask();
        // Upload to Google, All People: the person goes each time the options changed.
        const BatchActionQueue actions = engine->buildBatchArrayForABContactArray({ann});
        ASSERT_EQ(actions.size(), 1u) << "name format " << format;
        ASSERT_TRUE(sendContactActions(actions));
        EXPECT_EQ(serverTitle(), QString::fromUtf8(title));
        refetch();
    }
}

} // namespace
