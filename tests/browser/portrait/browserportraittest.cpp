// The browser's portraits against the loopback server: the current contact's photo loaded into
// the image well, the list row and the engine's cache; the editor's sheet saving the square as
// the contact's photo or deleting it; and pictures dropped on the window and the image well.

#include "app/windows/windowfactory.h"
#include "browser/inspector/contactinspector.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/portrait/clickableimageview.h"
#include "browser/portrait/portraitmakerview.h"
#include "browser/portrait/portraitsheet.h"
#include "browser/portrait/tolvanewindow.h"
#include "browser/portrait/zoomslider.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/splitview/browserimagesplitview.h"
#include "browser/window/browserwindowcontroller.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/lookups/contactlookups.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/google/testpicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The server gets this many contacts, and openBrowser waits until the list shows all of them.
constexpr int kContacts = 4;

// Four quadrants of their own colours.
const QColor kTopLeft(220, 20, 20);
const QColor kTopRight(20, 200, 20);
const QColor kBottomLeft(20, 20, 220);
const QColor kBottomRight(230, 230, 20);

// Paints a square of the given side in the four colours above and encodes it as JPEG at quality
// 95. With side 200 each quadrant is 100 pixels, so a moved crop can be checked by colour.
QByteArray quadrantsJPEG(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    const int half = side / 2;
    painter.fillRect(0, 0, half, half, kTopLeft);
    painter.fillRect(half, 0, side - half, half, kTopRight);
    painter.fillRect(0, half, half, side - half, kBottomLeft);
    painter.fillRect(half, half, side - half, side - half, kBottomRight);
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return data;
}

// Each channel may differ by up to 30, since JPEG encoding shifts colours a little.
bool near(const QColor &shown, const QColor &colour)
{
    const auto close = [](int a, int b) {
        return std::abs(a - b) <= 30;
    };
    return close(shown.red(), colour.red()) && close(shown.green(), colour.green()) &&
           close(shown.blue(), colour.blue());
}

// The identifier's last path segment, as used in the server's photo path and in its faults and
// request counts.
QString localID(const QString &identifier)
{
    return identifier.section(QLatin1Char('/'), -1);
}

} // namespace

// Runs the whole program against the loopback server with a browser window for the test account.
// The helpers select contacts, read the inspector's current contact and the list rows, fetch the
// server's stored photo, count logged requests and build drops of files.
class BrowserPortraitTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        // Browser windows are made as BrowserWindowController, which browser() casts back to.
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        // Identifiers are read back in the server feed's order. Only ids[0] and ids[1] get photos,
        // so ids[3] serves as a photo-less contact to select between steps.
        server.generateContacts(kAccount, kContacts);
        const GDataFeedPtr stored = server.entries(kAccount, GDataEntryBase::Kind::Contact);
        for (const GDataEntryPtr &entry : stored->entries())
            ids << entry->identifier();
        ASSERT_EQ(ids.size(), kContacts);
        // Two contacts with photos: a picture of four quadrants, and a plain blue one.
        withQuadrants = ids[0];
        withBlue = ids[1];
        server.setPhoto(kAccount, withQuadrants, quadrantsJPEG(200));
        server.setPhoto(kAccount, withBlue, testpicture::encoded(kBottomLeft, "JPEG", 60));
        addReadersToBook(QStringLiteral("Person"));
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
        // The temporary folder holds the picture files that the drop tests write.
        ASSERT_TRUE(folder.isValid());
    }

    BrowserWindowController *browser() const
    {
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }
    GoogleContactTool *tool() const { return delegate->appGoogleContactTool(); }

    // Starts the program and waits until the browser's list holds every generated contact; it
    // returns false if either step fails.
    bool openBrowser()
    {
        if (!startProgram())
            return false;
        return runUntil([this] {
            return browser() && browser()->contactArrayController() &&
                   browser()->contactArrayController()->rowCount() == kContacts;
        });
    }

    // Makes the contact with this identifier the current row and replaces any selection. An
    // unknown identifier records a failure but lets the test go on.
    void select(const QString &gID)
    {
        ContactArrayController *const contacts = browser()->contactArrayController();
        for (int row = 0; row < contacts->rowCount(); ++row) {
            if (contacts->gIDAt(row) == gID) {
                browser()->groupSetController()->contactSelection()->setCurrentIndex(
                    contacts->index(row, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                return;
            }
        }
        ADD_FAILURE() << "no row for " << gID.toStdString();
    }

    // The list's arranged values for that contact, or an empty map when no row has it.
    QVariantMap row(const QString &gID) const
    {
        ContactArrayController *const contacts = browser()->contactArrayController();
        for (int row = 0; row < contacts->rowCount(); ++row) {
            if (contacts->gIDAt(row) == gID)
                return contacts->arrangedObject(row);
        }
        return {};
    }

    QVariantMap current() const { return browser()->inspector()->currentContact(); }

    // Waits until the inspector's current contact is this one and its image is marked loaded.
    bool loaded(const QString &gID)
    {
        return runUntil([&] {
            return current().value("gID") == gID && current().value("imageLoaded").toBool();
        });
    }

    // The photo the server holds for the contact, fetched as any client would; empty when none.
    QByteArray storedPhoto(const QString &gID)
    {
        // The photo address is built from the account and the identifier's last segment, resolved
        // against the server's base address.
        const QUrl url = server.baseUrl().resolved(
            QUrl(QStringLiteral("/m8/feeds/photos/media/%1/%2").arg(kAccount, localID(gID))));
        QNetworkAccessManager network;
        // The request is made by the tool's contact service, as the program's own requests are.
        QNetworkReply *const reply = network.get(tool()->contactService()->requestForURL(url));
        runUntil([reply] { return reply->isFinished(); });
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a 200 answer counts. Any other status gives empty bytes, which the tests read as no
        // stored photo.
        const QByteArray data = status == 200 ? reply->readAll() : QByteArray();
        delete reply;
        return data;
    }

    // Counts logged requests with this method whose URL contains the given part. Clearing the log
    // just before an action makes the count that action's own.
    int requestsFor(const QByteArray &method, const QString &pathPart)
    {
        int count = 0;
        for (const QJsonValue &request : server.requestLog()) {
            const QJsonObject entry = request.toObject();
            if (entry.value("method").toString().toUtf8() == method &&
                entry.value("url").toString().contains(pathPart))
                ++count;
        }
        return count;
    }

    // Writes the bytes to a file of that name in the temporary folder and returns its full path. A
    // failed open is reported, but the path is still returned.
    QString file(const QString &name, const QByteArray &data)
    {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(data);
        return out.fileName();
    }

    // Builds mime data that carries the paths as local file URLs, the way a drop of files does.
    static std::unique_ptr<QMimeData> files(const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    // Runs the step from inside the wait of the next photo fetch, once its request is out: the
    // engine holds "imageFetchComplete" false from a fetch's request until its answer.
    void whenAPhotoFetchWaits(std::function<void()> step)
    {
        // A fetch still under way (the portrait of the contact current as a window opened) ends
        // first, or the step would run inside that one.
        UserDefaults &ud = UserDefaults::standard();
        // An absent key counts as no fetch under way.
        ASSERT_TRUE(runUntil([&ud] {
            return !ud.objectForKey(googlekeys::imageFetchComplete).isValid() ||
                   ud.boolForKey(googlekeys::imageFetchComplete);
        }));
        // Set true here so that the next false the timer sees belongs to the fetch the test starts
        // next.
        ud.setBool(true, googlekeys::imageFetchComplete);
        // Kept as a member so the timer outlives this call; a later call replaces and deletes the
        // earlier timer.
        fetchWatch = std::make_unique<QTimer>();
        // Polls every 2 ms and does nothing while the key is true. On the first false it stops, so
        // the step runs exactly once.
        fetchWatch->callOnTimeout([this, step = std::move(step)] {
            if (UserDefaults::standard().boolForKey(googlekeys::imageFetchComplete))
                return;
            fetchWatch->stop();
            step();
        });
        fetchWatch->start(2);
    }

    // Until the photo fetch under way has its answer, or has given up.
    static bool photoFetchEnded()
    {
        // Waits until the engine sets the key back to true.
        return runUntil(
            [] { return UserDefaults::standard().boolForKey(googlekeys::imageFetchComplete); });
    }

    TolvaneWindow *window() const { return static_cast<TolvaneWindow *>(browser()->window()); }
    PortraitSheet *sheet() const { return browser()->imageMaker(); }
    PortraitMakerView *editor() const { return browser()->portraitView(); }

    QStringList ids;
    QString withQuadrants;
    QString withBlue;
    QTemporaryDir folder;
    std::unique_ptr<QTimer> fetchWatch;
};

TEST_F(BrowserPortraitTest, SelectingAContact_LoadsItsPhotoIntoTheWellTheRowAndTheCache)
{
    ASSERT_TRUE(openBrowser());
    select(withBlue);
    ASSERT_TRUE(loaded(withBlue));
    EXPECT_TRUE(current().value("hasImage").toBool());
    // 60 is the side passed to testpicture::encoded for this contact in SetUp.
    EXPECT_EQ(qvariant_cast<QImage>(current().value("image")).size(), QSize(60, 60));
    EXPECT_EQ(current().value("newImage"), QString());
    EXPECT_EQ(browser()->imageView()->image().size(), QSize(60, 60));
    EXPECT_TRUE(row(withBlue).value("imageLoaded").toBool());
    EXPECT_EQ(qvariant_cast<QImage>(row(withBlue).value("image")).size(), QSize(60, 60));
    // The engine caches the photo under the contact's full identifier.
    ASSERT_TRUE(tool()->currentImagesCache().contains(withBlue));
    EXPECT_EQ(tool()->currentImagesCache().value(withBlue).size(), QSize(60, 60));

    // A contact without a photo clears the well; coming back takes the cached photo.
    select(ids[3]);
    ASSERT_TRUE(runUntil([this] { return browser()->imageView()->image().isNull(); }));
    // The log is cleared so the count below covers only the return to withBlue.
    server.clearRequestLog();
    select(withBlue);
    ASSERT_TRUE(loaded(withBlue));
    EXPECT_EQ(browser()->imageView()->image().size(), QSize(60, 60));
    // A predicate that is never true just lets events run for 200 ms, giving any late fetch time
    // to be logged.
    runUntil([] { return false; }, 200);
    EXPECT_EQ(requestsFor("GET", QStringLiteral("/photos/")), 0);
}

TEST_F(BrowserPortraitTest, Save_SendsTheSquareShownAsAJPEGPhoto)
{
    ASSERT_TRUE(openBrowser());
    select(withQuadrants);
    ASSERT_TRUE(loaded(withQuadrants));
    // Opening the editor shows the sheet modal to the window, with the contact's full 200 by 200
    // photo.
    browser()->openImageView();
    ASSERT_TRUE(sheet()->isVisible());
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(editor()->myImage().size(), QSize(200, 200));
    EXPECT_FLOAT_EQ(browser()->portraitImageSize(), 1.0f);
    // Right and down by a quarter: the square shows the top-left quadrant in its lower right.
    editor()->setImageZoom(1.0f);
    // Each event made as it is sent: events of one device share their point.
    const auto send = [this](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, at, at, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(editor(), &event);
    };
    // The press, then the move and release 50 pixels right and down, leave the origin at -50, -50.
    send(QEvent::MouseButtonPress, {10, 10});
    send(QEvent::MouseMove, {60, 60});
    send(QEvent::MouseButtonRelease, {60, 60});
    ASSERT_EQ(editor()->currentOrigin(), QPointF(-50, -50));
    // Taken before saving so the wait below can tell the new upload from the old photo.
    const QByteArray before = storedPhoto(withQuadrants);

    sheet()->saveButton()->click();
    EXPECT_FALSE(sheet()->isVisible());
    // The list shows the new portrait at once, and the cache keeps it.
    EXPECT_EQ(qvariant_cast<QImage>(row(withQuadrants).value("image")).size(), QSize(100, 100));
    EXPECT_EQ(tool()->currentImagesCache().value(withQuadrants).size(), QSize(100, 100));
    // Polls the server until it holds a non-empty photo that differs from the one before.
    ASSERT_TRUE(runUntil([&] {
        const QByteArray now = storedPhoto(withQuadrants);
        return !now.isEmpty() && now != before;
    }));
    const QByteArray stored = storedPhoto(withQuadrants);
    EXPECT_TRUE(stored.startsWith("\xFF\xD8\xFF"));
    const QImage photo = QImage::fromData(stored);
    ASSERT_EQ(photo.size(), QSize(100, 100));
    EXPECT_TRUE(near(photo.pixelColor(75, 75), kTopLeft))
        << photo.pixelColor(75, 75).name().toStdString();
    EXPECT_TRUE(near(photo.pixelColor(75, 25), kTopLeft));
    EXPECT_TRUE(near(photo.pixelColor(25, 75), kTopLeft));
    // The top-left point is only required to be opaque.
    EXPECT_EQ(photo.pixelColor(25, 25).alpha(), 255);

    // Once the contacts have come again, the editor starts from the saved portrait.
    ASSERT_TRUE(runUntil([this] { return !row(withQuadrants).value("imageLoaded").toBool(); }));
    browser()->openImageView();
    // After the reload, the editor starts from the 100 by 100 portrait rather than the old 200 by
    // 200 photo; cancelling sends nothing.
    EXPECT_EQ(editor()->myImage().size(), QSize(100, 100));
    sheet()->cancelButton()->click();
}

TEST_F(BrowserPortraitTest, RemoveThenSave_DeletesThePhoto_AndTheRowAndTheCacheLoseIt)
{
    ASSERT_TRUE(openBrowser());
    select(withBlue);
    ASSERT_TRUE(loaded(withBlue));
    browser()->openImageView();
    // Remove empties the editor and resets its zoom to 1 but leaves the sheet open; only the save
    // sends the change.
    sheet()->removeButton()->click();
    EXPECT_TRUE(sheet()->isVisible());
    EXPECT_TRUE(editor()->myImage().isNull());
    EXPECT_FLOAT_EQ(editor()->imageZoom(), 1.0f);
    sheet()->saveButton()->click();
    EXPECT_FALSE(sheet()->isVisible());
    // The cache entry and the row's image fields go at once, before the server has answered.
    EXPECT_FALSE(tool()->currentImagesCache().contains(withBlue));
    EXPECT_FALSE(row(withBlue).value("hasImage").toBool());
    EXPECT_FALSE(row(withBlue).value("imageLoaded").toBool());
    EXPECT_EQ(row(withBlue).value("image"), QString());
    EXPECT_FALSE(current().value("hasImage").toBool());
    EXPECT_TRUE(browser()->imageView()->image().isNull());
    ASSERT_TRUE(runUntil([&] { return storedPhoto(withBlue).isEmpty(); }));
    // Exactly one DELETE goes out for the contact's photo.
    EXPECT_EQ(requestsFor("DELETE", localID(withBlue)), 1);
}

TEST_F(BrowserPortraitTest, SaveWithoutRemove_AfterAFailedOrTimedOutFetch_LeavesThePhotoAlone)
{
    struct Case
    {
        const char *name;
        int status;
        int delayMs;
    };
    // The photo wait is the preference imageTime (0 here) plus 3 seconds.
    const Case cases[] = {{"failed", 500, 0}, {"timed out", 0, 4000}};
    // With imageTime 0 the wait is 3 seconds, so the 4000 ms delay of the timed-out case outlasts
    // it.
    UserDefaults::standard().setInteger(0, QStringLiteral("imageTime"));
    ASSERT_TRUE(openBrowser());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting the photo-less contact first makes each round's selection of withBlue a
        // change.
        select(ids[3]);
        ASSERT_TRUE(runUntil([this] { return current().value("gID") == ids[3]; }));
        // Emptying the cache forces the next load of withBlue to go to the server.
        tool()->currentImagesCache().clear();
        // The server's fault is set for withBlue's photo with this case's status and delay.
        server.injectFault(localID(withBlue), c.status, 1, c.delayMs);
        server.clearRequestLog();
        select(withBlue);
        ASSERT_TRUE(runUntil([this] { return requestsFor("GET", localID(withBlue)) == 1; }));
        // The load gives up; the contact keeps only its type icon.
        runUntil([] { return false; }, c.delayMs ? 3500 : 300);
        // 3500 ms passes the 3-second wait in the timed-out case; the failed case has no delay, so
        // 300 ms is enough.
        ASSERT_FALSE(current().value("imageLoaded").toBool());

        browser()->openImageView();
        ASSERT_TRUE(sheet()->isVisible());
        // The icon is no portrait: the editor starts empty.
        EXPECT_TRUE(editor()->myImage().isNull());
        sheet()->saveButton()->click();
        runUntil([] { return false; }, 300);
        // Neither a delete nor an upload goes out, and the server still holds the photo.
        EXPECT_EQ(requestsFor("DELETE", localID(withBlue)), 0);
        EXPECT_EQ(requestsFor("PUT", localID(withBlue)), 0);
        EXPECT_FALSE(storedPhoto(withBlue).isEmpty());
    }
}

TEST_F(BrowserPortraitTest, SelectionChangeDuringASlowFetch_PutsEachPhotoOnItsOwnContact)
{
    ASSERT_TRUE(openBrowser());
    select(ids[3]);
    ASSERT_TRUE(runUntil([this] { return current().value("gID") == ids[3]; }));
    // The quadrants photo is delayed 800 ms so its fetch is still waiting when the step runs.
    server.injectFault(localID(withQuadrants), 0, 1, 800);
    server.clearRequestLog();
    // While the first fetch waits, the user picks another contact with a photo.
    bool picked = false;
    // The step selects withBlue from inside the quadrants fetch's wait.
    whenAPhotoFetchWaits([&] {
        select(withBlue);
        picked = true;
    });
    select(withQuadrants);
    ASSERT_TRUE(runUntil([&picked] { return picked; }));
    EXPECT_EQ(current().value("gID"), withBlue);
    ASSERT_TRUE(loaded(withBlue));
    // Only one GET for the quadrants photo. Its late answer lands on its own row and cache entry,
    // while the current contact shows withBlue's 60 by 60 photo.
    EXPECT_EQ(requestsFor("GET", localID(withQuadrants)), 1);
    EXPECT_EQ(qvariant_cast<QImage>(current().value("image")).size(), QSize(60, 60));
    EXPECT_EQ(browser()->imageView()->image().size(), QSize(60, 60));
    EXPECT_EQ(tool()->currentImagesCache().value(withQuadrants).size(), QSize(200, 200));
    EXPECT_EQ(tool()->currentImagesCache().value(withBlue).size(), QSize(60, 60));
    EXPECT_EQ(qvariant_cast<QImage>(row(withQuadrants).value("image")).size(), QSize(200, 200));
    EXPECT_EQ(qvariant_cast<QImage>(row(withBlue).value("image")).size(), QSize(60, 60));
}

TEST_F(BrowserPortraitTest, WindowGoneDuringAPhotoFetch_TakesNothingAfterTheWait)
{
    ASSERT_TRUE(openBrowser());
    select(ids[3]);
    ASSERT_TRUE(runUntil([this] { return current().value("gID") == ids[3]; }));
    server.injectFault(localID(withBlue), 0, 1, 800);
    server.clearRequestLog();
    // The QPointer turns null once the controller is deleted, which the test checks after the
    // step.
    QPointer<BrowserWindowController> shown = browser();
    // While the fetch waits the window closes and its controller goes, as a close whose
    // deferred deletion runs inside the wait leaves it.
    bool closed = false;
    whenAPhotoFetchWaits([&] {
        shown->window()->close();
        delete shown.data();
        closed = true;
    });
    select(withBlue);
    ASSERT_TRUE(runUntil([&closed] { return closed; }, 5000));
    EXPECT_TRUE(shown.isNull());
    // After the wait ends, the answer is dropped: no cache entry for withBlue, and the delegate
    // holds no browser controller.
    ASSERT_TRUE(photoFetchEnded());
    EXPECT_EQ(requestsFor("GET", localID(withBlue)), 1);
    EXPECT_FALSE(tool()->currentImagesCache().contains(withBlue));
    EXPECT_EQ(delegate->googleBrowserWindowController(), nullptr);
}

TEST_F(BrowserPortraitTest,
       SecondAccountsWindowGoneDuringAPhotoFetch_KeepsItsEngineUntilTheWaitEnds)
{
    const QString other = QStringLiteral("ann@example.com");
    // A second account with three contacts of its own; Ann and Cid get pictures of side 30, and
    // Bea gets none.
    server.addAccount(other, QStringLiteral("other"));
    // Ann, first in the list, may be current as the window opens and have her portrait loaded
    // then; Cid never is before the test picks him.
    const QStringList theirs = server.seedContacts(
        other, {GDataEntryContact::contactEntryWithTitle(QStringLiteral("Ann Photo")),
                GDataEntryContact::contactEntryWithTitle(QStringLiteral("Bea Plain")),
                GDataEntryContact::contactEntryWithTitle(QStringLiteral("Cid Photo"))});
    server.setPhoto(other, theirs[0], testpicture::encoded(kTopRight, "JPEG", 30));
    server.setPhoto(other, theirs[2], testpicture::encoded(kTopLeft, "JPEG", 30));
    ASSERT_TRUE(openBrowser());
    delegate->openBrowser2View();
    // openBrowser2View puts one controller in the delegate's cache, and the test logs it in as the
    // second account.
    ASSERT_EQ(delegate->browserControllerCache().size(), 1u);
    QPointer<BrowserWindowController> second = qobject_cast<BrowserWindowController *>(
        delegate->browserControllerCache().begin()->second.data());
    ASSERT_TRUE(second);
    second->userTextField()->setText(other);
    second->pwTextField()->setText(QStringLiteral("other"));
    second->login();
    ASSERT_TRUE(runUntil([&second] { return second->contactArrayController()->rowCount() == 3; }));
    // The image pane is shown if hidden, since a hidden pane fetches no photos.
    if (!second->browserImageSplitView()->imageIsVisible())
        second->toggleBrowserImage();
    ContactArrayController *const contacts = second->contactArrayController();
    // Finds the row for an identifier. When none matches, the loop stops at the last row and
    // selects that row instead.
    const auto pick = [&second, contacts](const QString &gID) {
        int row = 0;
        while (row < contacts->rowCount() - 1 && contacts->gIDAt(row) != gID)
            ++row;
        second->groupSetController()->contactSelection()->setCurrentIndex(
            contacts->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    // Bea, who has no photo, is made current first so that picking Cid starts a fresh fetch.
    pick(theirs[1]);
    ASSERT_TRUE(runUntil([&second, &theirs] {
        return second->inspector()->currentContact().value("gID") == theirs[1];
    }));
    // Cid's photo is delayed 800 ms so the second window can close during the wait.
    server.injectFault(localID(theirs[2]), 0, 1, 800);
    server.clearRequestLog();
    bool closed = false;
    whenAPhotoFetchWaits([&] {
        second->window()->close();
        delete second.data();
        closed = true;
    });
    pick(theirs[2]);
    ASSERT_TRUE(runUntil([&closed] { return closed; }, 5000));
    EXPECT_TRUE(second.isNull());
    ASSERT_TRUE(photoFetchEnded());
    // The fetch still runs to its end after the second window is gone, with one GET for Cid's
    // photo.
    EXPECT_EQ(requestsFor("GET", localID(theirs[2])), 1);
    // The main browser goes on as before.
    EXPECT_EQ(browser()->contactArrayController()->rowCount(), kContacts);
}

TEST_F(BrowserPortraitTest, HiddenPane_FetchesNothingUntilOpened_AndTheEditorStartsEmpty)
{
    ASSERT_TRUE(openBrowser());
    select(ids[3]);
    // The image pane is hidden before withBlue is selected, so selecting it fetches nothing.
    browser()->toggleBrowserImage();
    ASSERT_FALSE(browser()->browserImageSplitView()->imageIsVisible());
    server.clearRequestLog();
    select(withBlue);
    // 300 ms of events, enough for a fetch to be logged if one were made.
    runUntil([] { return false; }, 300);
    EXPECT_EQ(requestsFor("GET", localID(withBlue)), 0);
    EXPECT_FALSE(current().value("imageLoaded").toBool());

    // A double click on the well, with or without Alt: the type icon is no portrait.
    ClickableImageView *const well = browser()->imageView();
    // Both double clicks open the sheet with an empty editor, and saving that sends neither an
    // upload nor a delete.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::AltModifier}) {
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(well, &twice);
        ASSERT_TRUE(sheet()->isVisible());
        EXPECT_TRUE(editor()->myImage().isNull());
        sheet()->saveButton()->click();
    }
    runUntil([] { return false; }, 300);
    EXPECT_EQ(requestsFor("PUT", localID(withBlue)), 0);
    EXPECT_EQ(requestsFor("DELETE", localID(withBlue)), 0);

    // Opening the pane fetches the current contact's photo; the editor then starts from it.
    browser()->toggleBrowserImage();
    ASSERT_TRUE(loaded(withBlue));
    EXPECT_EQ(browser()->imageView()->image().size(), QSize(60, 60));
    // Once the photo has been fetched, the Alt double click opens the editor on the 60 by 60
    // photo.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5),
                      Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
    QCoreApplication::sendEvent(well, &twice);
    ASSERT_TRUE(sheet()->isVisible());
    EXPECT_EQ(editor()->myImage().size(), QSize(60, 60));
    sheet()->cancelButton()->click();
}

TEST_F(BrowserPortraitTest, ZoomSliderAndPortraitImageSize_StayInStepBothWays)
{
    ASSERT_TRUE(openBrowser());
    ZoomSlider *const slider = browser()->imageSizeSlider();
    // Setting the size moves both the slider and the editor's zoom.
    browser()->setPortraitImageSize(2.0f);
    EXPECT_DOUBLE_EQ(slider->floatValue(), 2.0);
    EXPECT_FLOAT_EQ(editor()->imageZoom(), 2.0f);
    // A slider value of 150 reads as 1.5, so the slider counts in hundredths.
    slider->setValue(150);
    EXPECT_FLOAT_EQ(browser()->portraitImageSize(), 1.5f);
    EXPECT_FLOAT_EQ(editor()->imageZoom(), 1.5f);
    // The editor's own first zoom and its minimum reach both.
    editor()->setMyImage(QImage(150, 80, QImage::Format_RGB32));
    // The 150 by 80 image gives the editor a first zoom of 1.2, and both the size and the slider
    // follow it.
    EXPECT_NEAR(browser()->portraitImageSize(), 1.2, 1e-6);
    EXPECT_NEAR(slider->floatValue(), 1.2, 1e-6);
    // 50 would mean 0.5, below the editor's minimum for this image, so both stay at 1.2.
    slider->setValue(50);
    EXPECT_NEAR(browser()->portraitImageSize(), 1.2, 1e-6);
    EXPECT_NEAR(slider->floatValue(), 1.2, 1e-6);
}

TEST_F(BrowserPortraitTest, Drops_OnePictureFileOpensTheEditor_TwoOpenNothing_TheWellTakesTheFirst)
{
    ASSERT_TRUE(openBrowser());
    select(ids[3]);
    // Picture files of side 40, a red JPEG, and side 50, a green PNG, written to the temporary
    // folder.
    const QString red = file(QStringLiteral("red.jpg"), testpicture::encoded(kTopLeft, "JPEG", 40));
    const QString green =
        file(QStringLiteral("green.png"), testpicture::encoded(kTopRight, "PNG", 50));

    // With two files the window accepts the drop but opens no sheet.
    const auto two = files({red, green});
    EXPECT_TRUE(window()->performDragOperation(two.get()));
    runUntil([] { return false; }, 500);
    EXPECT_FALSE(sheet()->isVisible());

    // A single file opens the editor with that picture, but only after the drop has returned.
    const auto one = files({green});
    EXPECT_TRUE(window()->performDragOperation(one.get()));
    // Never inside the drop.
    EXPECT_FALSE(sheet()->isVisible());
    ASSERT_TRUE(runUntil([this] { return sheet()->isVisible(); }));
    EXPECT_EQ(editor()->myImage().size(), QSize(50, 50));

    // A drop while the sheet is open replaces its picture; the sheet stays open.
    const auto onSheet = files({red});
    // A drop on the open sheet loads red's 40 by 40 picture into the editor.
    EXPECT_TRUE(sheet()->performDragOperation(onSheet.get()));
    ASSERT_TRUE(runUntil([this] { return editor()->myImage().size() == QSize(40, 40); }));
    EXPECT_TRUE(sheet()->isVisible());
    sheet()->cancelButton()->click();
    EXPECT_FALSE(sheet()->isVisible());

    // The well takes the first of the two files, red at 40 by 40, and opens the editor.
    EXPECT_TRUE(browser()->imageView()->performDragOperation(two.get()));
    ASSERT_TRUE(runUntil([this] { return sheet()->isVisible(); }));
    EXPECT_EQ(editor()->myImage().size(), QSize(40, 40));
    sheet()->cancelButton()->click();
}

TEST_F(BrowserPortraitTest, Drops_ARemoteAddressIsRefusedAndNeverFetched_PictureDataIsTaken)
{
    ASSERT_TRUE(openBrowser());
    select(ids[3]);
    server.clearRequestLog();
    auto remote = std::make_unique<QMimeData>();
    // A remote address on the loopback server, not a local file.
    remote->setUrls({server.baseUrl().resolved(QUrl(QStringLiteral("/dropped/picture.jpg")))});
    // The well accepts the drag when it enters but refuses the drop; the window ignores it from
    // the start.
    EXPECT_EQ(browser()->imageView()->draggingEntered(remote.get()), Qt::CopyAction);
    EXPECT_FALSE(browser()->imageView()->performDragOperation(remote.get()));
    EXPECT_EQ(window()->draggingEntered(remote.get()), Qt::IgnoreAction);
    EXPECT_FALSE(window()->performDragOperation(remote.get()));
    runUntil([] { return false; }, 500);
    EXPECT_FALSE(sheet()->isVisible());
    // The server logged no request under /dropped/, so the address was never fetched.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/dropped/")), QStringList());

    auto picture = std::make_unique<QMimeData>();
    // Raw image data, not a file, is accepted by the window and opens the editor with a 70 by 70
    // picture.
    picture->setImageData(QImage::fromData(testpicture::encoded(kTopRight, "PNG", 70)));
    EXPECT_TRUE(window()->performDragOperation(picture.get()));
    ASSERT_TRUE(runUntil([this] { return sheet()->isVisible(); }));
    EXPECT_EQ(editor()->myImage().size(), QSize(70, 70));
    sheet()->cancelButton()->click();
}
