// A person a download wrote from its contact: each value of its lists stands for the element it
// was read from. Another client then adds a phone number, an e-mail address and an address to the
// contact, and the book removes the ones it read: the push removes those from Google and keeps
// the other client's, on both protocols.
#include "tests/support/google/anotherclient.h"
#include "tests/support/google/downloadroad.h"
#include "tests/support/google/pushfixture.h"
#include "tests/support/google/uploadservertest.h"

#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataconstants.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

struct Downloaded
{
    QString resourceName;
    PersonPtr ann;
};

class DownloadedListsPushTest : public UploadServerTest,
                                public ::testing::WithParamInterface<ServiceProtocol>
{
protected:
    DownloadedListsPushTest()
        : UploadServerTest(GetParam())
    {}

    void SetUp() override
    {
        UploadServerTest::SetUp();
        downloadroad::useDownloadOptions();
        UserDefaults &defaults = UserDefaults::standard();
        for (const QString &key :
             {googlekeys::gmUpdateEmail, googlekeys::gmUpdatePhone, googlekeys::gmUpdatePostal})
            defaults.setBool(true, key);
        pushing.emplace(engine.get());
    }

    // Ann Lee with a phone number, an e-mail address and an address, downloaded into the book;
    // then another client adds one of each to her contact. Empty where a step failed.
    Downloaded downloadThenLetAnotherClientAdd()
    {
        const QString resourceName = server.seedPerson(
            kUser,
            {{"names", QJsonArray{QJsonObject{{"givenName", "Ann"}, {"familyName", "Lee"}}}},
             {"phoneNumbers", QJsonArray{QJsonObject{{"value", "555 0100"}, {"type", "mobile"}}}},
             {"emailAddresses",
              QJsonArray{QJsonObject{{"value", "ann@example.com"}, {"type", "home"}}}},
             {"addresses",
              QJsonArray{QJsonObject{{"formattedValue", "1 Main St\nSpringfield, IL 62701\nUSA"},
                                     {"type", "home"}}}}});
        if (resourceName.isEmpty())
            return {};
        refetch();
        if (!downloadroad::downloadIntoAddressBook(*engine))
            return {};
        const PersonPtr ann = downloadroad::personWithLastName(QStringLiteral("Lee"));
        if (!ann)
            return {};

        // The other client reads the contact as it reads it, and writes it back with its additions.
        GDataEntryContactPtr contact;
        const GDataFeedPtr feed = server.entries(kUser, GDataEntryBase::Kind::Contact);
        if (!feed)
            return {};
        for (const GDataEntryPtr &entry : feed->entries())
            if (entry->title() == QStringLiteral("Ann Lee"))
                contact = std::dynamic_pointer_cast<GDataEntryContact>(entry);
        if (!contact)
            return {};
        std::vector<GDataPhoneNumber> phones = contact->phoneNumbers();
        phones.push_back(GDataPhoneNumber::phoneNumberWithString(QStringLiteral("555 0199")));
        phones.back().rel = QString::fromLatin1(kGDataPhoneNumberWork);
        contact->setPhoneNumbers(phones);
        std::vector<GDataEmail> emails = contact->emailAddresses();
        emails.push_back(
            GDataEmail::emailWithLabel(std::nullopt, QStringLiteral("ann@phone.example")));
        emails.back().rel = QString::fromLatin1(kGDataContactWork);
        contact->setEmailAddresses(emails);
        std::vector<GDataPostalAddress> addresses = contact->postalAddresses();
        addresses.push_back(GDataPostalAddress::postalAddressWithString(
            QStringLiteral("5 Elm St\nShelbyville, IL 62565\nUSA")));
        addresses.back().rel = QString::fromLatin1(kGDataContactWork);
        contact->setPostalAddresses(addresses);
        if (!anotherclient::updateContact(server.baseUrl(), kUser, kPassword, *contact).isEmpty())
            return {};
        return {resourceName, ann};
    }

    // The book removes each value of those properties it read, and the push runs.
    void removeAndPush(const PersonPtr &ann, const QStringList &properties)
    {
        waitBeforeEditing(ann);
        for (const QString &property : properties) {
            MutableMultiValue values = ann->multiValueForProperty(property).mutableCopy();
            ASSERT_EQ(values.count(), 1) << property.toStdString();
            values.removeAt(0);
            ann->setValueForProperty(QVariant::fromValue(MultiValue(values)), property);
        }
        ASSERT_TRUE(AddressBook::shared()->save());
        refetch();
        pushing->push.autoABUpdateNew({}, {ann->uniqueId()}, {});
        ASSERT_TRUE(runUntil([&] { return pushing->ended == 1; }));
        EXPECT_TRUE(pushing->failures.isEmpty()) << pushing->failures.join(u'\n').toStdString();
    }

    std::optional<PushFixture> pushing;
};

QStringList valuesOf(const QJsonObject &person, const char *field, const char *key)
{
    QStringList values;
    for (const QJsonValue &value : person.value(QLatin1String(field)).toArray())
        values << value.toObject().value(QLatin1String(key)).toString().section(u'\n', 0, 0);
    return values;
}

TEST_P(DownloadedListsPushTest, TheBookRemovesWhatItRead_TheOtherClientsAdditionsStay)
{
    const auto [resourceName, ann] = downloadThenLetAnotherClientAdd();
    ASSERT_TRUE(ann);
    removeAndPush(ann, {kABPhoneProperty, kABEmailProperty, kABAddressProperty});

    const QJsonObject onGoogle = server.peopleJson(kUser, resourceName);
    EXPECT_EQ(valuesOf(onGoogle, "phoneNumbers", "value"), QStringList{"555 0199"});
    EXPECT_EQ(valuesOf(onGoogle, "emailAddresses", "value"), QStringList{"ann@phone.example"});
    EXPECT_EQ(valuesOf(onGoogle, "addresses", "formattedValue"), QStringList{"5 Elm St"});
}

// A list the upload options leave out is Google's alone, also where both sides changed it.
TEST_P(DownloadedListsPushTest, AListTheOptionsLeaveOut_StaysAsGoogleHasIt)
{
    UserDefaults::standard().setBool(false, googlekeys::gmUpdatePhone);
    const auto [resourceName, ann] = downloadThenLetAnotherClientAdd();
    ASSERT_TRUE(ann);
    removeAndPush(ann, {kABPhoneProperty, kABEmailProperty});

    const QJsonObject onGoogle = server.peopleJson(kUser, resourceName);
    EXPECT_EQ(valuesOf(onGoogle, "phoneNumbers", "value"), (QStringList{"555 0100", "555 0199"}));
    EXPECT_EQ(valuesOf(onGoogle, "emailAddresses", "value"), QStringList{"ann@phone.example"});
}
INSTANTIATE_TEST_SUITE_P(Protocols, DownloadedListsPushTest, ::testing::ValuesIn(kServiceProtocols),
                         [](const ::testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

} // namespace
