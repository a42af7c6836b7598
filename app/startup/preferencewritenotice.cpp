#include "app/startup/preferencewritenotice.h"

#include "app/apptexts.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QDir>

namespace preferencewritenotice {
namespace {

void show(const UserDefaults::WriteFailure &failure)
{
    Prompter::current().beginSheet(
        Prompt{title,
               text.arg(QDir::toNativeSeparators(failure.path), failure.error),
               {apptexts::okButton}},
        QApplication::activeWindow(), [](int) {});
}

} // namespace

void install()
{
    UserDefaults::setWriteFailureHandler([](const UserDefaults::WriteFailure &failure) {
        if (QCoreApplication *const app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [failure] { show(failure); }, Qt::QueuedConnection);
    });
}

} // namespace preferencewritenotice
