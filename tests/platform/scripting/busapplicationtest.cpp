#include "platform/scripting/busapplication.h"
#include "platform/scripting/busprograms.h"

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
            QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
                kIdentifier, busprograms::kApplicationPath, busprograms::kApplicationInterface,
                QStringLiteral("Quit")));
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
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(openWhenAnswered);
    }
}

} // namespace
