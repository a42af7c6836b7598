// The data loader of an account that signs in through the browser, as People accounts do: the
// loopback server's scripted browser installed, and its grant kept in the keyring so that the
// login asks for none.
#pragma once

#include "tests/loader/window/dataloadertest.h"
#include "tests/support/app/scriptedbrowser.h"
#include "tests/support/google/googleentrybuilders.h"

class BrowserLoginLoaderTest : public DataLoaderTest
{
protected:
    void SetUp() override
    {
        DataLoaderTest::SetUp();
        ASSERT_TRUE(browser.install(server, kClientId, kClientSecret));
        ASSERT_TRUE(ScriptedBrowser::keepGrant(server, keychainService, kAccount, kClientId));
    }

    void TearDown() override
    {
        browser.uninstall();
        DataLoaderTest::TearDown();
    }

    // A group of the user's own and three contacts of My Contacts, the first of them in that group
    // as well; then the data loader opened on them, its lists fetched.
    bool seedOneInAGroupAndTwoInNone(const char *inGroup, const char *first, const char *second)
    {
        const QString club = server.seedGroups(kAccount, {makeGroup({}, "Club")}).value(0);
        QString myContacts;
        for (const GDataEntryPtr &entry : liveEntries(GDataEntryBase::Kind::ContactGroup)) {
            if (entry->title() == QStringLiteral("System Group: My Contacts"))
                myContacts = entry->identifier();
        }
        if (myContacts.isEmpty())
            return false;
        server.seedContacts(kAccount, {makeContact({{}, inGroup, {}, {myContacts, club}}),
                                       makeContact({{}, first, {}, {myContacts}}),
                                       makeContact({{}, second, {}, {myContacts}})});
        return openLoader() && runUntil([this] { return tool()->contactArray().size() == 3; }) &&
               settle();
    }

    static inline const QString kClientId = QStringLiteral("tolvane-loader.apps.loopback");
    static inline const QString kClientSecret = QStringLiteral("loader-client-secret");
    ScriptedBrowser browser;
};
