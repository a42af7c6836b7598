// The photo step that uploads the address book's own pictures: each photo of the job's list is
// found by the address book identifier it names, and the contact gets that person's own picture,
// not the one the list holds; then the groups and contacts are fetched again.
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/testpicture.h"

#include "google/batch/batchkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/push/googleabautoupdate.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QImage>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ABPicturesTest : public CommandServerTest
{
protected:
    // The address book people go to Google with their identifiers, and the engine fetches them.
    void sendToGoogle(const QList<PersonPtr> &people)
    {
        ASSERT_TRUE(AddressBook::shared()->save());
        GoogleABAutoUpdate push;
        push.setGoogleTool(engine.get());
        QSignalSpy ended(&push, &GoogleABAutoUpdate::pushEnded);
        QStringList ids;
        for (const PersonPtr &person : people)
            ids << person->uniqueId();
        push.autoABUpdateNew(ids, {}, {});
        ASSERT_TRUE(runUntil([&] { return !ended.isEmpty(); }));
        UserDefaults::standard().setBool(false, googlekeys::gmRefetchAllContactsComplete);
        engine->refetchAllContacts(QString());
        ASSERT_TRUE(runUntil([] { return flag(googlekeys::gmRefetchAllContactsComplete); }));
    }

    // The photo the server holds for the contact, fetched as any client would.
    QByteArray storedPhoto(const QString &title)
    {
        const GDataEntryContactPtr contact = serverContact(title);
        if (!contact)
            return {};
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(
            engine->contactService()->requestForURL(QUrl(tolvane::tolvanePhotoLink(*contact))));
        runUntil([reply] { return reply->isFinished(); });
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray data = status == 200 ? reply->readAll() : QByteArray();
        delete reply;
        return data;
    }

    static bool isMostly(const QByteArray &data, Qt::GlobalColor colour)
    {
        const QImage image = QImage::fromData(data);
        if (image.isNull())
            return false;
        const QColor shown = image.pixelColor(image.width() / 2, image.height() / 2);
        const QColor wanted(colour);
        const auto near = [](int a, int b) {
            return std::abs(a - b) <= 24;
        };
        return near(shown.red(), wanted.red()) && near(shown.green(), wanted.green()) &&
               near(shown.blue(), wanted.blue());
    }

    static QStringList requestURLs(const QJsonArray &log)
    {
        QStringList urls;
        for (const QJsonValue &value : log)
            urls << value.toObject().value("method").toString() + u' ' +
                        value.toObject().value("url").toString();
        return urls;
    }
};

} // namespace

TEST_F(ABPicturesTest, EachContactGetsItsPersonsOwnPicture_ThenGroupsAndContactsAreFetched)
{
    const PersonPtr ann = addPerson("Ann", "Lee");
    ASSERT_TRUE(ann->setImageData(testpicture::encoded(Qt::red, "JPEG", 16)));
    // No picture of his own: the placeholder the book shows for him is not his picture.
    const PersonPtr ben = addPerson("Ben", "Moss");
    const PersonPtr cy = addPerson("Cy", "Dunn"); // a picture, but not on Google
    ASSERT_TRUE(cy->setImageData(testpicture::encoded(Qt::red, "JPEG", 16)));
    sendToGoogle({ann, ben});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(storedPhoto("Ann Lee").isEmpty());

    // The list names each person; its own pictures are blue.
    const QImage blue = QImage::fromData(testpicture::encoded(Qt::blue, "PNG", 16));
    engine->setForeignVCardImportData({{ann->uniqueId(), {}, "Ann Lee", blue},
                                       {ben->uniqueId(), {}, "Ben Moss", blue},
                                       {cy->uniqueId(), {}, "Cy Dunn", blue}});
    server.clearRequestLog();
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roe;Dee;;;\r\nFN:Dee Roe\r\n"
                            "EMAIL;type=INTERNET;type=HOME:dee@example.org\r\nEND:VCARD\r\n";
    engine->addVCardArrayToGroupWithID({card}, "NoGroup", QString(), "batchABPictures");

    ASSERT_TRUE(runUntil([&] { return !server.requestsTo("/photos/").isEmpty(); }));
    runUntil([] { return false; }, 1500);
    const QStringList photos = server.requestsTo("/photos/");
    ASSERT_EQ(photos.size(), 1) << photos.join(u' ').toStdString();
    EXPECT_TRUE(photos.front().endsWith(serverContact("Ann Lee")->identifier().section('/', -1)))
        << photos.front().toStdString();
    EXPECT_TRUE(isMostly(storedPhoto("Ann Lee"), Qt::red));
    EXPECT_TRUE(storedPhoto("Ben Moss").isEmpty());
    EXPECT_TRUE(serverContactTitles().contains("Dee Roe"));
    EXPECT_FALSE(serverContactTitles().contains("Cy Dunn"));

    // After the photo: the groups, then the contacts, fetched again.
    const QStringList log = requestURLs(server.requestLog());
    const qsizetype photo = log.indexOf(QRegularExpression(".*/photos/.*"));
    ASSERT_GE(photo, 0);
    const QStringList after = log.mid(photo + 1);
    const qsizetype groups = after.indexOf(QRegularExpression("GET .*/groups/.*"));
    const qsizetype contacts = after.indexOf(QRegularExpression("GET .*/contacts/.*"));
    EXPECT_GE(groups, 0) << after.join('\n').toStdString();
    EXPECT_GT(contacts, groups) << after.join('\n').toStdString();
}
