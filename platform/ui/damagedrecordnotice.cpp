#include "platform/ui/damagedrecordnotice.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/damagedfile.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QDir>
#include <QSet>

namespace damagedrecordnotice {
namespace {

// A book of thousands of damaged records (one written by a newer program) names a few; the log
// holds them all.
constexpr qsizetype kNamed = 10;

void show(const QString &programName, const QString &path, const QStringList &lines)
{
    Prompter::current().beginSheet(
        Prompt{title.arg(programName),
               text.arg(QDir::toNativeSeparators(path), lines.join(u'\n')),
               {QStringLiteral("OK")}},
        QApplication::activeWindow(), [](int) {});
}

// Once in each run of a program: the file stays damaged until the person acts.
void tellDamagedFile(const QString &programName, const AddressBook &book)
{
    static QSet<QString> told;
    const QString damage = book.fileDamage();
    if (damage.isEmpty() || told.contains(book.path()))
        return;
    told.insert(book.path());
    if (QCoreApplication *const app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [programName, damage] {
                Prompter::current().beginSheet(Prompt{damagedfiletexts::title.arg(programName),
                                                      damage,
                                                      {QStringLiteral("OK")}},
                                               QApplication::activeWindow(), [](int) {});
            },
            Qt::QueuedConnection);
}

void tell(const QString &programName, const AddressBook &book)
{
    tellDamagedFile(programName, book);
    UserDefaults preferences(kABPreferencesDomain);
    const QStringList toldList = preferences.stringArrayForKey(kABDamagedRecordsTold);
    const QSet<QString> told(toldList.cbegin(), toldList.cend());
    QStringList damagedIds;
    QStringList lines;
    qsizetype untold = 0;
    for (const DamagedRecord &damaged : book.damagedRecords()) {
        damagedIds << damaged.uniqueId;
        if (told.contains(damaged.uniqueId))
            continue;
        if (++untold <= kNamed)
            lines << damaged.description();
    }
    // Records read whole or removed since leave the list, so that new damage to them is told.
    if (damagedIds != toldList)
        preferences.setObject(damagedIds, kABDamagedRecordsTold);
    if (untold == 0)
        return;
    if (untold > kNamed)
        lines << more.arg(untold - kNamed);
    if (QCoreApplication *const app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [programName, path = book.path(), lines] { show(programName, path, lines); },
            Qt::QueuedConnection);
}

} // namespace

void install(const QString &programName)
{
    AddressBook::setDamagedRecordsHandler(
        [programName](const AddressBook &book) { tell(programName, book); });
}

} // namespace damagedrecordnotice
