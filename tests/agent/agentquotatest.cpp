// A quota's refusal of the agent's push that asks for a long wait, on either protocol: the write
// goes again once, after the wait the server asked, with the wait shown meanwhile, and its contact
// is made once.
#include "tests/agent/agentpeopletest.h"

#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooltexts.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

template <typename Protocol> class AgentQuotaTest : public Protocol
{
protected:
    // The agent's push meets a 429 asking for ten minutes, which are 9 s here; the agent's own
    // retry of a failed push would come after 5 s.
    void pushWaitsAsAsked(const QString &batchPath)
    {
        this->setMainPreference(pushkeys::autoABStrict, false);
        ASSERT_TRUE(this->startAndLogIn());
        GDataServiceGoogleContact *service =
            this->delegate->appGoogleContactTool()->contactService();
        GDataServiceGoogleContact::RetryPolicy scaled = service->retryPolicy();
        scaled.retryAfterSecondMs = 15;
        service->setRetryPolicy(scaled);
        service->setPeopleRetryPolicy(scaled);
        this->server.clearRequestLog();
        this->server.injectRetryAfter(batchPath, 429, QStringLiteral("600"), 1, "POST");
        ASSERT_FALSE(
            this->addPersonElsewhere(QStringLiteral("Quota"), QStringLiteral("Waited")).isEmpty());
        QElapsedTimer clock;
        clock.start();
        QList<qint64> sentAt;
        bool waitShown = false;
        const auto made = [this] {
            return this->serverContactTitles().contains(QStringLiteral("Quota Waited"));
        };
        ASSERT_TRUE(this->runUntil(
            [&] {
                AddressBook::shared()->checkForExternalChanges();
                qsizetype sent = 0;
                for (const QJsonValue &value : this->server.requestLog()) {
                    const QJsonObject request = value.toObject();
                    sent += request.value("method").toString() == QLatin1String("POST") &&
                            request.value("url").toString().contains(batchPath);
                }
                while (sentAt.size() < sent)
                    sentAt << clock.elapsed();
                waitShown = waitShown || (sentAt.size() == 1 && this->delegate->lastAction() ==
                                                                    googletexts::waitingForQuota);
                return sentAt.size() >= 2 && made() &&
                       !this->delegate->sharedABUpdateTool()->isPushing();
            },
            30000));
        ASSERT_EQ(sentAt.size(), 2);
        // Timers may fire a little early.
        EXPECT_GE(sentAt[1] - sentAt[0], 9000 * 95 / 100);
        EXPECT_TRUE(waitShown);
        EXPECT_EQ(this->serverContactTitles().count(QStringLiteral("Quota Waited")), 1);
    }
};

class AgentAtomQuotaTest : public AgentQuotaTest<AgentTest>
{
};
class AgentPeopleQuotaTest : public AgentQuotaTest<AgentPeopleTest>
{
};

TEST_F(AgentAtomQuotaTest, ALongQuotaWaitHoldsThePushAsLongAsGoogleAsks)
{
    storePassword();
    pushWaitsAsAsked(QStringLiteral("/batch"));
}

TEST_F(AgentPeopleQuotaTest, ALongQuotaWaitHoldsThePushAsLongAsGoogleAsks)
{
    storeSignedInCredential();
    pushWaitsAsAsked(QStringLiteral(":batchCreateContacts"));
}

} // namespace
