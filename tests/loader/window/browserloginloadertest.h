// The data loader of an account that signs in through the browser, as People accounts do: the
// loopback server's scripted browser installed, and its grant kept in the keyring so that the
// login asks for none.
#pragma once

#include "tests/loader/window/dataloadertest.h"
#include "tests/support/app/scriptedbrowser.h"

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

    static inline const QString kClientId = QStringLiteral("tolvane-loader.apps.loopback");
    static inline const QString kClientSecret = QStringLiteral("loader-client-secret");
    ScriptedBrowser browser;
};
