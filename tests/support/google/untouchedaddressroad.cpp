#include "tests/support/google/untouchedaddressroad.h"

#include "addressbook/google/linkproperties.h"
#include "foundation/parsers/parserkeys.h"
#include "google/engine/googlekeys.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "google/upload/googleelementkeys.h"
#include "google/upload/uploadkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/people/peopleaddressparts.h"
#include "tests/support/google/downloadroad.h"

#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>

namespace {

const QString kSeededJob = QStringLiteral("Clerk");
// Every other contact holds a note; the others hold none.
const QString kNote = QStringLiteral("Met at the conference.");

QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Google's parts of the address: what its post office names each part, and its country's code.
QJsonObject seededAddress(const PostalAddressCase &c)
{
    QJsonObject address{{"formattedValue", text(c.text)}, {"type", "home"}};
    const std::pair<const char *, QString> parts[] = {
        {"streetAddress", text(c.street)}, {"city", text(c.city)},
        {"region", text(c.state)},         {"postalCode", text(c.zip)},
        {"country", text(c.country)},      {"countryCode", text(c.code).toUpper()}};
    for (const auto &[key, value] : parts) {
        if (!value.isEmpty())
            address.insert(QLatin1String(key), value);
    }
    return address;
}

QJsonObject firstOf(const QJsonObject &person, const char *field)
{
    return person.value(QLatin1String(field)).toArray().at(0).toObject();
}

QString shown(const QJsonValue &value)
{
    return value.isUndefined() ? QStringLiteral("(none)")
                               : u'"' +
                                     value.toString()
                                         .replace(u'\n', QStringLiteral("\\n"))
                                         .replace(u'\r', QStringLiteral("\\r")) +
                                     u'"';
}

} // namespace

void UntouchedAddressRoadTest::SetUp()
{
    UploadServerTest::SetUp();
    downloadroad::useDownloadOptions();
    // The factory's update options: the note carried and replaced, no tags asked for.
    UserDefaults &defaults = UserDefaults::standard();
    for (const QString &key :
         {googlekeys::gmUpdateCompany, googlekeys::gmUpdateTitle, googlekeys::gmUpdateNotes,
          googlekeys::gmUpdateEmail, googlekeys::gmUpdatePhone, googlekeys::gmUpdatePostal,
          googlekeys::gmUpdateIM, googlekeys::gmUpdateNeverMoveMeCard})
        defaults.setBool(true, key);
    defaults.setBool(false, googlekeys::gmUpdateAppendNotes);
    defaults.setBool(false, googlekeys::gmDoTagCreatedRecords);
    defaults.setString(QStringLiteral("Tolvane"), googlekeys::gmTagForCreatedRecords);
    if (*GetParam().home) {
        defaults.setString(text(GetParam().home), zeltor::kDefaultCountryKey);
    } else {
        defaults.removeObjectForKey(zeltor::kDefaultCountryKey);
        QLocale::setDefault(QLocale::c());
    }
}

std::string addressRoadName(const ::testing::TestParamInfo<AddressRoad> &info)
{
    return protocolName(info.param.protocol) + (*info.param.home ? "AtHome" : "NoHome");
}

bool UntouchedAddressRoadTest::seedAndDownload()
{
    int number = 0;
    for (const PostalAddressCase *c : allPostalAddressCases()) {
        Seeded contact{{}, seededAddress(*c), number % 2 ? kNote : QString(), c};
        QJsonObject person{
            {"names",
             QJsonArray{QJsonObject{{"givenName", "Road"},
                                    {"familyName", QStringLiteral("Case%1").arg(++number)}}}},
            {"organizations",
             QJsonArray{QJsonObject{{"name", "Acme"}, {"title", kSeededJob}, {"type", "work"}}}},
            {"addresses", QJsonArray{contact.address}}};
        if (!contact.note.isEmpty())
            person.insert("biographies", QJsonArray{QJsonObject{{"value", contact.note}}});
        contact.resourceName = server.seedPerson(kUser, person);
        if (contact.resourceName.isEmpty())
            return false;
        seeded.push_back(std::move(contact));
    }
    refetch();
    return downloadroad::downloadIntoAddressBook(*engine);
}

QStringList UntouchedAddressRoadTest::changeJobTitles()
{
    QStringList changed;
    PersonPtr last;
    for (const PersonPtr &person : AddressBook::shared()->people()) {
        if (!person->valueForProperty(AddressBookTool::contactIDPropertyName())
                 .toString()
                 .isEmpty()) {
            changed << person->uniqueId();
            last = person;
        }
    }
    if (last)
        waitBeforeEditing(last);
    for (const QString &id : changed)
        AddressBook::shared()->recordForUniqueId(id)->setValueForProperty(kChangedJob,
                                                                          kABJobTitleProperty);
    return AddressBook::shared()->save() ? changed : QStringList();
}

void UntouchedAddressRoadTest::expectAsSeeded()
{
    QStringList found;
    for (const Seeded &contact : seeded) {
        const QJsonObject person = server.peopleJson(kUser, contact.resourceName);
        const QString what = text(contact.source->what);
        if (firstOf(person, "organizations").value("title").toString() != kChangedJob)
            found << what + QStringLiteral(": the job title did not reach the server");
        const QJsonArray addresses = person.value("addresses").toArray();
        if (addresses.size() != 1) {
            found << what + QStringLiteral(": %1 addresses").arg(addresses.size());
            continue;
        }
        const QJsonObject address = addresses.at(0).toObject();
        QStringList keys = {QStringLiteral("formattedValue")};
        for (const peopleaddressparts::Key &key : peopleaddressparts::kKeys)
            keys << QLatin1String(key.name);
        for (const QString &key : keys) {
            if (address.value(key) != contact.address.value(key))
                found << what + u' ' + key + QStringLiteral(": ") +
                             shown(contact.address.value(key)) + QStringLiteral(" became ") +
                             shown(address.value(key));
        }
        const QJsonValue note = firstOf(person, "biographies").value("value");
        if (note.toString() != contact.note)
            found << what + QStringLiteral(" note: ") + shown(contact.note) +
                         QStringLiteral(" became ") + shown(note);
    }
    EXPECT_TRUE(found.isEmpty()) << found.size() << " differences:\n"
                                 << found.join(u'\n').toStdString();
}

QStringList UntouchedAddressRoadTest::pushChanged(const QStringList &changed, int timeoutMs)
{
    QTemporaryDir folder;
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(folder.path(), googlekeys::pendingFolderPath);
    defaults.setString(folder.path(), pushkeys::pendingArchiveFolderPath);
    GoogleABAutoUpdate push;
    push.setGoogleTool(engine.get());
    int ended = 0;
    QStringList failures;
    QObject::connect(&push, &GoogleABAutoUpdate::pushEnded, [&] { ++ended; });
    QObject::connect(&push, &GoogleABAutoUpdate::pushFailed,
                     [&](const QString &reason) { failures << reason; });
    push.autoABUpdateNew({}, changed, {});
    if (!runUntil([&] { return ended == 1; }, timeoutMs))
        failures << QStringLiteral("the push did not end");
    return failures;
}
