// A data loader update or a push of a job title leaves on the server every value the book did not
// change, also those whose type or service the book has no label for: each goes back with its
// value, its type and its protocol as Google holds them.

#include "tests/support/google/untouchedaddressroad.h"

#include "google/download/downloadkeys.h"
#include "google/engine/googlekeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/google/downloadroad.h"

#include <QJsonArray>

namespace {

struct UnmappedValue
{
    const char *what;
    const char *field; // the Person field that holds it
    QJsonArray values; // as seeded
};

const UnmappedValue kUnmappedValues[] = {
    {"an e-mail address of a custom type",
     "emailAddresses",
     {QJsonObject{{"value", "una@school.example"}, {"type", "school"}}}},
    {"a work mobile number",
     "phoneNumbers",
     {QJsonObject{{"value", "+1 555 0100"}, {"type", "workMobile"}}}},
    {"an other fax number",
     "phoneNumbers",
     {QJsonObject{{"value", "+1 555 0101"}, {"type", "otherFax"}}}},
    {"a phone number of a custom type",
     "phoneNumbers",
     {QJsonObject{{"value", "+1 555 0102"}, {"type", "boat"}}}},
    // A handle of another service went when the book held one of the five services beside it.
    {"a Skype handle beside an AIM handle",
     "imClients",
     {QJsonObject{{"username", "unaaim"}, {"protocol", "aim"}, {"type", "work"}},
      QJsonObject{{"username", "una.skype"}, {"protocol", "skype"}, {"type", "home"}}}},
    {"a Google Talk handle",
     "imClients",
     {QJsonObject{
         {"username", "una@talk.example"}, {"protocol", "googleTalk"}, {"type", "other"}}}},
    {"a QQ handle beside a Yahoo handle",
     "imClients",
     {QJsonObject{{"username", "una_y"}, {"protocol", "yahoo"}, {"type", "work"}},
      QJsonObject{{"username", "10001"}, {"protocol", "qq"}, {"type", "work"}}}},
    {"a home AIM handle",
     "imClients",
     {QJsonObject{{"username", "unaaim"}, {"protocol", "aim"}, {"type", "home"}}}},
    {"an address of a custom type",
     "addresses",
     {QJsonObject{{"formattedValue", "1 School Lane\nSpringfield IL 62701"}, {"type", "school"}}}},
};

// The keys of a value that the person sees and Google keeps: its text, its type, its service.
QJsonObject shownKeys(const QJsonObject &value)
{
    QJsonObject shown;
    for (const char *key : {"value", "username", "formattedValue", "type", "protocol"}) {
        if (value.contains(QLatin1String(key)))
            shown.insert(QLatin1String(key), value.value(QLatin1String(key)));
    }
    return shown;
}

QString described(const QJsonArray &values)
{
    QStringList texts;
    for (const QJsonValue &value : values) {
        QStringList keys;
        const QJsonObject shown = shownKeys(value.toObject());
        for (auto key = shown.begin(); key != shown.end(); ++key)
            keys << key.key() + u'=' + key->toString().replace(u'\n', QStringLiteral("\\n"));
        texts << u'{' + keys.join(QStringLiteral(", ")) + u'}';
    }
    return u'[' + texts.join(QStringLiteral(", ")) + u']';
}

class UnmappedValuesUpdateTest : public UntouchedAddressRoadTest
{
protected:
    struct SeededValue
    {
        const UnmappedValue *source;
        QString resourceName;
    };

    // One contact per value, downloaded into the book, whose job title is then changed there;
    // the people changed, none when a step failed.
    QStringList seedDownloadAndChange()
    {
        // The book labels every handle of the five services as work, whatever Google's type.
        UserDefaults::standard().setInteger(0, googlekeys::abUpdateIMUseHome);
        int number = 0;
        for (const UnmappedValue &value : kUnmappedValues) {
            const QJsonObject person{
                {"names",
                 QJsonArray{QJsonObject{{"givenName", "Una"},
                                        {"familyName", QStringLiteral("Mapped%1").arg(++number)}}}},
                {"organizations",
                 QJsonArray{QJsonObject{{"name", "Acme"}, {"title", "Clerk"}, {"type", "work"}}}},
                {QLatin1String(value.field), value.values}};
            contacts.push_back({&value, server.seedPerson(kUser, person)});
        }
        refetch();
        if (!downloadroad::downloadIntoAddressBook(*engine))
            return {};
        return changeJobTitles();
    }

    // Fails the test with a line for each contact whose values are no longer as seeded, or
    // whose job title did not reach the server.
    void expectValuesAsSeeded()
    {
        QStringList found;
        for (const SeededValue &contact : contacts) {
            const QJsonObject person = server.peopleJson(kUser, contact.resourceName);
            QJsonArray expected;
            for (const QJsonValue &value : contact.source->values)
                expected.append(shownKeys(value.toObject()));
            QJsonArray held;
            for (const QJsonValue &value :
                 person.value(QLatin1String(contact.source->field)).toArray())
                held.append(shownKeys(value.toObject()));
            const QString what = QString::fromUtf8(contact.source->what);
            if (held != expected)
                found << what + QStringLiteral(": ") + described(expected) +
                             QStringLiteral(" became ") + described(held);
            const QJsonObject organization =
                person.value("organizations").toArray().at(0).toObject();
            if (organization.value("title").toString() != kChangedJob)
                found << what + QStringLiteral(": the job title did not reach the server");
        }
        EXPECT_TRUE(found.isEmpty()) << found.size() << " differences:\n"
                                     << found.join(u'\n').toStdString();
    }

    std::vector<SeededValue> contacts;
};

TEST_P(UnmappedValuesUpdateTest, AJobTitleUpdateOfTheDataLoaderKeepsEveryValueAsGoogleHasIt)
{
    const QStringList changed = seedDownloadAndChange();
    ASSERT_EQ(changed.size(), qsizetype(contacts.size()));
    QList<PersonPtr> people;
    for (const QString &id : changed)
        people << std::static_pointer_cast<Person>(AddressBook::shared()->recordForUniqueId(id));

    ASSERT_TRUE(sendContactActions(engine->buildBatchArrayForABContactArray(people)));

    expectValuesAsSeeded();
}

TEST_P(UnmappedValuesUpdateTest, AJobTitlePushedKeepsEveryValueAsGoogleHasIt)
{
    const QStringList changed = seedDownloadAndChange();
    ASSERT_EQ(changed.size(), qsizetype(contacts.size()));
    const QStringList failures = pushChanged(changed, 60000);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    expectValuesAsSeeded();
}

INSTANTIATE_TEST_SUITE_P(Protocols, UnmappedValuesUpdateTest,
                         ::testing::Values(kAddressRoads[0], kAddressRoads[1]), addressRoadName);

} // namespace
