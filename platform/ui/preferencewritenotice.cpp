#include "platform/ui/preferencewritenotice.h"

#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QDir>

namespace preferencewritenotice {
namespace {

void show(const QString &programName, const UserDefaults::WriteFailure &failure)
{
    Prompter::current().beginSheet(
        Prompt{title.arg(programName),
               text.arg(QDir::toNativeSeparators(failure.path), failure.error),
               {QStringLiteral("OK")}},
        QApplication::activeWindow(), [](int) {});
}

} // namespace

void install(const QString &programName)
{
    UserDefaults::setWriteFailureHandler([programName](const UserDefaults::WriteFailure &failure) {
        if (QCoreApplication *const app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [programName, failure] { show(programName, failure); }, Qt::QueuedConnection);
    });
}

} // namespace preferencewritenotice
