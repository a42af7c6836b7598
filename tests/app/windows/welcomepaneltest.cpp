#include "app/windows/welcomepanel.h"

#include "tests/support/app/mainprogramtest.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>

namespace {

// The texts the panel's progress field was painted with, in order. Start-up runs before the event
// loop turns, so a text the user sees is one painted at once, while its step runs.
class PaintedProgress : public QObject
{
public:
    PaintedProgress() { qApp->installEventFilter(this); }
    ~PaintedProgress() override { qApp->removeEventFilter(this); }

    QStringList texts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint &&
            watched->objectName() == QLatin1String("launchStatus")) {
            const QString text = static_cast<QLabel *>(watched)->text();
            if (!text.isEmpty() && (texts.isEmpty() || texts.back() != text))
                texts << text;
        }
        return false;
    }
};

using WelcomePanelTest = MainProgramTest;

TEST_F(WelcomePanelTest, ShowsEachStartUpStepWhileItRuns)
{
    storePassword(kPassword);
    QStringList painted;
    {
        PaintedProgress progress;
        ASSERT_TRUE(startProgram());
        painted = progress.texts;
    }
    EXPECT_EQ(painted,
              (QStringList{"determining machine environment", "setting up data environment",
                           "examining Address Book", "registering services and notifications",
                           "establishing Google communications", "retrieving data from Google"}));
    // The first step, "initializing Tolvane", is announced without a redraw: seven in all.
    EXPECT_EQ(delegate->updateCount(), 7);
    ASSERT_TRUE(delegate->welcomePanel());
    EXPECT_TRUE(delegate->welcomePanel()->isVisible());
    EXPECT_EQ(delegate->welcomePanel()->launchStatus(), "retrieving data from Google");
}

} // namespace
