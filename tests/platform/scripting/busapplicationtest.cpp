#include "platform/scripting/busapplication.h"
#include "platform/scripting/busprograms.h"
#include "platform/scripting/quitsignals.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

const QString kIdentifier = QStringLiteral("com.zel-tor.test.quitDuringAlert");

// An alert as the prompter shows it: modal, and it cannot be closed before it is answered.
class Alert : public QWindow
{
public:
    Alert() { setModality(Qt::ApplicationModal); }
    void answer()
    {
        m_answered = true;
        close();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!m_answered)
            event->ignore();
    }

private:
    bool m_answered = false;
};

void sendQuit()
{
    QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall(kIdentifier, busprograms::kApplicationPath,
                                       busprograms::kApplicationInterface, QStringLiteral("Quit")));
}

// A Quit that arrives over the bus while an alert waits for its answer ends the program once the
// alert is answered, never under it, and every time it is sent.
TEST(BusApplicationTest, AQuitDuringAnAlertEndsTheProgramOnceTheAlertIsAnsweredEveryTime)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        BusApplication bus(kIdentifier);
        ASSERT_TRUE(bus.isRegistered());
        Alert alert;
        bool openWhenAnswered = false;
        QTimer::singleShot(0, [&] {
            alert.show();
            sendQuit();
        });
        QTimer::singleShot(500, [&] {
            openWhenAnswered = alert.isVisible();
            alert.answer();
        });
        // A quit that was lost leaves the loop to this timer.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
        guard.start(10000);
        EXPECT_EQ(quitsignals::exec(), 0);
        EXPECT_TRUE(openWhenAnswered);
    }
}

// A notice asks nothing (any caller on the bus can raise one): a Quit does not wait for its click.
TEST(BusApplicationTest, AQuitWithANoticeOpenEndsTheProgramAtOnce)
{
    BusApplication bus(kIdentifier);
    ASSERT_TRUE(bus.isRegistered());
    QWindow notice;
    notice.setModality(Qt::WindowModal);
    notice.create();
    BusApplication::markAsNotice(&notice);
    QTimer::singleShot(0, [&] {
        notice.show();
        sendQuit();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    guard.start(5000);
    EXPECT_EQ(quitsignals::exec(), 0);
}

} // namespace
