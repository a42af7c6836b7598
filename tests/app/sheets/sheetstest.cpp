/*
 * Test fixture helpers for the sheets tests, driving the app against a seeded fake server.
 * `startWith` must run first: it seeds the server, logs in, opens the browser window and stores it
 * in `m_browser`. `serverContact` and `waitForServerContact` check what reached the server, and
 * `browserRowOf` builds a browser row from the engine's lists.
 */
#include "tests/app/sheets/sheetstest.h"

#include "google/browser/browserdictionary.h"
#include "google/lookups/contactlookups.h"

void SheetsTest::startWith(const std::vector<GDataEntryPtr> &contacts,
                           const std::vector<GDataEntryPtr> &groups)
{
    if (!groups.empty())
        server.seedGroups(kAccount, groups);
    if (!contacts.empty())
        server.seedContacts(kAccount, contacts);
    storePassword(kPassword);
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return engine()->isLoggedIn(); }));
    if (WindowController *const loader = delegate->dataMoverWindowController())
        loader->window()->close();
    // Runs the deletions queued with deleteLater, so the closed window is gone before the browser
    // opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The browser fetches Google's lists again as it opens; the tests start once they are in.
    const GDataFeedPtr fetched = engine()->contactFeed();
    delegate->openBrowserView();
    ASSERT_TRUE(runUntil([&] { return engine()->contactFeed() != fetched; }));
    m_browser = qobject_cast<RecordingWindow *>(delegate->googleBrowserWindowController());
    ASSERT_NE(m_browser, nullptr);
    m_browser->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_browser->window()));
    // Later checks then see only the requests caused by the test's own steps.
    server.clearRequestLog();
}

void SheetsTest::typeInto(QLineEdit *edit, const QString &text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // keyClicks sends no Return and leaves focus in place, so editingFinished would not fire
    // without this.
    emit edit->editingFinished();
}

GDataEntryContactPtr SheetsTest::serverContact(const QString &title)
{
    const GDataFeedPtr feed = server.entries(kAccount, GDataEntryBase::Kind::Contact);
    // A null feed is iterated as an empty vector, so the result is nullptr.
    for (const GDataEntryPtr &entry : feed ? feed->entries() : std::vector<GDataEntryPtr>{}) {
        const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry);
        // Deleted entries are skipped, and the first live contact with that title is returned.
        if (contact && !contact->isDeleted() && contact->title() == title)
            return contact;
    }
    return nullptr;
}

bool SheetsTest::waitForServerContact(const QString &title)
{
    return runUntil([&] { return serverContact(title) != nullptr; });
}

QVariantMap SheetsTest::browserRowOf(const QString &identifier) const
{
    const GDataEntryContactPtr contact =
        contactlookups::contactForID(engine()->lists(), identifier);
    // An unknown identifier yields an empty map.
    return contact ? tolvane::tolvaneBrowserDictionary(*contact) : QVariantMap();
}
