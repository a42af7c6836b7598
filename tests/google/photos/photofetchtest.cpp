// The single photo fetch against the loopback server: the bytes of one photo, no request for an
// empty address, nothing for a contact without a photo, the photo put on an address book person,
// the give-up time, and a late answer that must not become the photo of the next fetch.

#include "tests/support/google/photoservertest.h"

#include "addressbook/fields/personimages.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/photos/phototexts.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/quitsignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

QUrl photoURL(const GDataEntryContactPtr &contact)
{
    return QUrl(tolvane::tolvanePhotoLink(*contact));
}

class PhotoFetchTest : public PhotoServerTest
{
};

TEST_F(PhotoFetchTest, FetchesTheStoredBytes)
{
    const QStringList ids = seedAndLogIn({"Ann"});
    const QByteArray jpeg = picture(Qt::red, "JPEG");
    const QString etag = server.setPhoto(kUser, ids[0], jpeg);

    EXPECT_EQ(engine->imageDataForURL(photoURL(contact(ids[0])), etag), jpeg);
    EXPECT_TRUE(flag(googlekeys::imageFetchComplete));
}

TEST_F(PhotoFetchTest, EmptyURLAnswersNullWithoutARequest)
{
    seedAndLogIn({"Ann"});
    server.clearRequestLog();

    EXPECT_TRUE(engine->imageDataForURL(QUrl(), std::nullopt).isNull());
    EXPECT_TRUE(engine->imageDataForURL(QUrl(QString()), QString()).isNull());
    EXPECT_TRUE(requestsTo("/photos/").isEmpty());
}

TEST_F(PhotoFetchTest, ContactWithoutPhotoAnswersNullAtOnce)
{
    const QStringList ids = seedAndLogIn({"Ann"});
    QElapsedTimer timer;
    timer.start();

    EXPECT_TRUE(engine->imageDataForURL(photoURL(contact(ids[0])), std::nullopt).isNull());
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_TRUE(flag(googlekeys::imageFetchComplete));
}

TEST_F(PhotoFetchTest, SetImageForPersonStoresThePhotoOnThePerson)
{
    const QStringList ids = seedAndLogIn({"Ann", "Bea"});
    server.setPhoto(kUser, ids[0], picture(Qt::blue, "PNG"), "image/png");
    const PersonPtr withPhoto = Person::create();
    const PersonPtr withoutPhoto = Person::create();

    EXPECT_TRUE(engine->setImageForPerson(withPhoto, photoURL(contact(ids[0])), std::nullopt));
    EXPECT_FALSE(engine->setImageForPerson(withoutPhoto, photoURL(contact(ids[1])), std::nullopt));

    EXPECT_TRUE(showsColour(AddressBookTool::imageDataABForPerson(withPhoto), Qt::blue));
    EXPECT_TRUE(AddressBookTool::imageDataABForPerson(withoutPhoto).isEmpty());
}

// The fetch for a person returns at once and marks the photo as not yet come; the answer puts
// the photo on the person and marks it come. A contact without a photo, or a server that fails,
// leaves the person as it was, logs the failure and marks the fetch ended all the same.
TEST_F(PhotoFetchTest, PersonFetchPutsThePhotoOnThePersonWhenItComes)
{
    setLevel(1);
    const QStringList ids = seedAndLogIn({"Ann", "Bea", "Cid"});
    server.setPhoto(kUser, ids[0], picture(Qt::blue, "PNG"), "image/png");
    server.setPhoto(kUser, ids[2], picture(Qt::red, "JPEG"));
    server.injectFault(photoURL(contact(ids[2])).path(), 500, 1);
    const struct
    {
        const char *name;
        QString id;
        bool getsPhoto;
        bool fails;
    } cases[] = {
        {"a photo", ids[0], true, false},
        {"no photo", ids[1], false, true},
        {"a server error", ids[2], false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype logged = lines().size();
        const PersonPtr person = Person::create();
        engine->beginImageFetchForPerson(person, photoURL(contact(c.id)));
        EXPECT_FALSE(flag(googlekeys::gsImageFetchComplete));
        EXPECT_TRUE(AddressBookTool::imageDataABForPerson(person).isEmpty());

        ASSERT_TRUE(runUntil([] { return flag(googlekeys::gsImageFetchComplete); }));
        if (c.getsPhoto)
            EXPECT_TRUE(showsColour(AddressBookTool::imageDataABForPerson(person), Qt::blue));
        else
            EXPECT_TRUE(AddressBookTool::imageDataABForPerson(person).isEmpty());
        const QStringList failures = lines().mid(logged).filter(QStringLiteral("imageFetcher:"));
        EXPECT_EQ(failures.size(), c.fails ? 1 : 0) << lines().join(u'\n').toStdString();
        if (c.fails) {
            EXPECT_TRUE(failures.value(0).contains(photoURL(contact(c.id)).toString()));
        }
    }
}

// A reply that takes longer than the give-up time yields nothing, logs the failure with the
// address, re-reads the wait from the preference, and must not be taken for the answer of the
// fetch that follows: here it arrives while the next fetch still waits for its own, slower photo.
TEST_F(PhotoFetchTest, LateAnswerDoesNotBecomeTheNextFetchsPhoto)
{
    setLevel(1);
    UserDefaults::standard().setInteger(0, googlekeys::imageTime);
    engine->setImageTime();
    const QStringList ids = seedAndLogIn({"Ann", "Bea"});
    server.setPhoto(kUser, ids[0], picture(Qt::red, "JPEG"));
    const QByteArray second = picture(Qt::green, "JPEG");
    server.setPhoto(kUser, ids[1], second);
    const QUrl first = photoURL(contact(ids[0]));
    server.injectFault(first.path(), 0, 1, 4000);
    server.injectFault(photoURL(contact(ids[1])).path(), 0, 1, 2000);

    UserDefaults::standard().setInteger(1, googlekeys::imageTime);

    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(engine->imageDataForURL(first, std::nullopt).isNull());
    EXPECT_GE(timer.elapsed(), 2900);
    EXPECT_LT(timer.elapsed(), 3900);
    EXPECT_EQ(engine->imageTime(), 4.0);
    EXPECT_TRUE(lines().contains(QStringLiteral("[GoogleContactTool imageDataForURL:eTag:] ") +
                                 phototexts::imageDataForURLFailed + QStringLiteral(": ") +
                                 first.toString()));

    EXPECT_EQ(engine->imageDataForURL(photoURL(contact(ids[1])), std::nullopt), second);
}

// A quit signal that comes while a photo is awaited ends the wait at once, and the program, which
// is ending, asks Google for no more photos, so a loop over many contacts ends at once. Nothing
// timed out: no failure is logged and the give-up time stays as it was.
TEST_F(PhotoFetchTest, AQuitSignalEndsTheFetchAndNoOtherPhotoIsAskedFor)
{
    setLevel(1);
    const QStringList ids = seedAndLogIn({"Ann"});
    server.setPhoto(kUser, ids[0], picture(Qt::red, "JPEG"));
    const QUrl url = photoURL(contact(ids[0]));
    UserDefaults::standard().setInteger(1, googlekeys::imageTime);
    engine->setImageTime();
    const double before = engine->imageTime();
    EXPECT_EXIT(
        {
            quitsignals::install(QCoreApplication::instance());
            QTimer::singleShot(100, [] { std::raise(SIGTERM); });
            QElapsedTimer timer;
            timer.start();
            const bool firstEmpty = engine->imageDataForURL(url, std::nullopt).isNull();
            const qint64 waited = timer.elapsed();
            UserDefaults::standard().setBool(true, googlekeys::imageFetchComplete);
            const bool secondEmpty = engine->imageDataForURL(url, std::nullopt).isNull();
            // A fetch begun marks the photo as not yet come.
            const bool secondBegun = !flag(googlekeys::imageFetchComplete);
            const bool passed = firstEmpty && waited < 1000 && engine->imageTime() == before &&
                                lines().filter(phototexts::imageDataForURLFailed).isEmpty() &&
                                secondEmpty && !secondBegun;
            std::fprintf(stderr, "waited %lld ms, second begun %d\n", waited, secondBegun);
            std::_Exit(passed ? EXIT_SUCCESS : EXIT_FAILURE);
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
}

} // namespace
