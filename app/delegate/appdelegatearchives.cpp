// Backups and restores of either side: the Google account through the engine, the address book
// as one file of the whole book.
#include "app/delegate/appdelegate.h"

#include "app/confirm/confirmtexts.h"
#include "app/confirm/passcounts.h"
#include "app/delegate/archivetexts.h"
#include "foundation/log.h"
#include "google/backup/archivenames.h"
#include "google/engine/googlecontacttool.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/archiverecords.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/filechooser.h"
#include "platform/ui/prompter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kClass = QStringLiteral("AppDelegate");

void showFailure(QWidget *window, const QString &message, const QString &detail)
{
    Prompter::current().beginSheet(
        Prompt{message, detail, {archivetexts::okButton}, Prompt::Style::Critical}, window,
        [](int) {});
}

} // namespace

AppDelegate::AgentListener &AppDelegate::agentListener()
{
    static AgentListener listener;
    return listener;
}

void AppDelegate::setAgentListener(AgentListener listener)
{
    agentListener() = std::move(listener);
}

GoogleContactTool *AppDelegate::archiveEngine() const
{
    // A browser of a second account in front works on its own account; any other window in front
    // of such a browser takes nothing.
    WindowController *const key = keyWindowController();
    if (!m_browserControllerCache.empty() && key != m_googleBrowserWindowController) {
        if (!key || key->kind() != WindowController::Kind::Browser)
            return nullptr;
        return key->googleTool();
    }
    return m_appGoogleContactTool.get();
}

void AppDelegate::backupGMail()
{
    if (GoogleContactTool *tool = archiveEngine())
        tool->backupGoogleContacts();
}

void AppDelegate::restoreGMail()
{
    if (GoogleContactTool *tool = archiveEngine())
        tool->restoreGoogleContacts();
}

QString AppDelegate::addressBookBackupFolderPath() const
{
    return QDir(m_folders.libraryFolderPath).filePath(archivetexts::backupFolder);
}

void AppDelegate::backupAddressBook()
{
    tlog::trace(kClass, QStringLiteral("backupAddressBook:"));
    // The copy holds what the user sees, so the changes not yet saved go in first.
    AddressBook *const book = AddressBook::shared();
    if (book->hasUnsavedChanges() && !book->save()) {
        showFailure(keyWindow(), archivetexts::backupFailed, archivetexts::unsavedChangesFailed);
        return;
    }
    const QString folder = addressBookBackupFolderPath();
    QDir().mkpath(folder);
    FileChoice choice;
    choice.mode = FileChoice::Mode::Save;
    choice.prompt = archivetexts::backupPrompt;
    choice.nameFilters = {archivetexts::backupFilter};
    choice.directory = folder;
    choice.fileName =
        archivetexts::backupName.arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    QPointer<QWidget> window = keyWindow();
    FileChooser::current().choose(choice, window, [window](const QString &path) {
        if (path.isEmpty())
            return;
        // The book is written to a file beside the chosen one and renamed into place, so a
        // backup that was there stays whole when the copy fails.
        if (!AddressBook::shared()->exportArchive(path)) {
            tlog::labelled(kClass, QStringLiteral("backupAddressBook:"), QStringLiteral("ERROR:"),
                           path);
            showFailure(window, archivetexts::backupFailed,
                        archivetexts::backupNotWritten.arg(QFileInfo(path).fileName()));
        }
    });
}

void AppDelegate::restoreAddressBook()
{
    tlog::trace(kClass, QStringLiteral("restoreAddressBook:"));
    const QString folder = addressBookBackupFolderPath();
    FileChoice choice;
    choice.mode = FileChoice::Mode::Open;
    choice.prompt = archivetexts::restorePrompt;
    choice.nameFilters = {archivetexts::backupFilter};
    choice.directory = QFileInfo(folder).isDir() ? folder : QDir::homePath();
    QPointer<QWidget> window = keyWindow();
    QPointer<AppDelegate> self(this);
    FileChooser::current().choose(choice, window, [self, window](const QString &path) {
        if (!path.isEmpty() && self)
            self->confirmRestore(path, window);
    });
}

void AppDelegate::confirmRestore(const QString &path, QWidget *window)
{
    // The archive is read whole first: one the restore would refuse is refused now, before the
    // user is asked, and the counts are those of what the restore brings.
    AddressBook *const book = AddressBook::shared();
    QString error;
    const std::optional<QHash<QString, RecordClass>> restored =
        archiverecords::read(book->path(), path, &error);
    if (!restored) {
        tlog::labelled(kClass, QStringLiteral("restoreAddressBook:"), QStringLiteral("ERROR:"),
                       error);
        showFailure(window, archivetexts::restoreFailed, archivetexts::restoreUnchanged.arg(error));
        return;
    }
    passcounts::SideCounts counts;
    QSet<QString> kept;
    const auto count = [&](const QString &uniqueId, RecordClass recordClass) {
        const auto found = restored->constFind(uniqueId);
        if (found != restored->cend() && *found == recordClass)
            kept.insert(uniqueId);
        else
            ++(recordClass == RecordClass::Person ? counts.contactsDeleted : counts.groupsDeleted);
    };
    for (const PersonPtr &person : book->people())
        count(person->uniqueId(), RecordClass::Person);
    for (const GroupPtr &group : book->groups())
        count(group->uniqueId(), RecordClass::Group);
    for (auto it = restored->cbegin(); it != restored->cend(); ++it) {
        if (!kept.contains(it.key()))
            ++(*it == RecordClass::Person ? counts.contactsAdded : counts.groupsAdded);
    }
    counts.contacts = int(book->people().size());
    // Cancel is the default: a Return meant for something else replaces nothing.
    const Prompt prompt{archivetexts::restoreConfirm,
                        archivetexts::restoreCounts.arg(
                            archivetexts::restoreConfirmDetail.arg(QFileInfo(path).fileName()),
                            passcounts::sideLine(confirmtexts::addressBookSide, counts),
                            addressBookBackupFolderPath()),
                        {archivetexts::restoreButton, archivetexts::cancelButton},
                        Prompt::Style::Warning,
                        1};
    QPointer<AppDelegate> self(this);
    Prompter::current().beginSheet(prompt, window, [self, path](int answer) {
        if (self && answer == kAlertFirstButtonReturn)
            self->restoreAddressBookFrom(path);
    });
}

QString AppDelegate::backupBeforeRestore()
{
    AddressBook *const book = AddressBook::shared();
    const QString folder = addressBookBackupFolderPath();
    // Dated to the second, and numbered from 2 when a copy of that second is there already.
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    const QString backup = archivenames::unusedPath(folder, [&](int attempt) {
        return archivetexts::beforeRestoreName.arg(
            attempt == 0 ? stamp : stamp + u' ' + QString::number(attempt + 1));
    });
    // What the user sees goes into the copy, the changes not yet saved with it.
    if ((book->hasUnsavedChanges() && !book->save()) || !QDir().mkpath(folder) ||
        !book->exportArchive(backup)) {
        tlog::labelled(kClass, QStringLiteral("restoreAddressBook:"), QStringLiteral("ERROR:"),
                       backup);
        showFailure(keyWindow(), archivetexts::restoreFailed, archivetexts::beforeRestoreFailed);
        return QString();
    }
    return backup;
}

void AppDelegate::restoreAddressBookFrom(const QString &path)
{
    const QString backup = backupBeforeRestore();
    if (backup.isEmpty())
        return;
    // A listening agent would take the restored book for the user's changes and push them, its
    // deletions included.
    const AgentListener &agent = agentListener();
    const bool agentWasListening = agent.isListening && agent.isListening();
    if (agentWasListening)
        agent.silence();
    AddressBook *const book = AddressBook::shared();
    const bool restored = book->restoreArchive(path);
    if (agentWasListening)
        agent.turnOn();
    if (!restored) {
        tlog::labelled(kClass, QStringLiteral("restoreAddressBook:"), QStringLiteral("ERROR:"),
                       book->errorString());
        showFailure(keyWindow(), archivetexts::restoreFailed,
                    archivetexts::restoreUnchanged.arg(book->errorString()));
        return;
    }
    addressBookWasRestored();
    Prompter::current().beginSheet(
        Prompt{archivetexts::restoreDone,
               archivetexts::restoreDoneDetail.arg(QFileInfo(path).fileName(), backup),
               {archivetexts::okButton},
               Prompt::Style::Informational},
        keyWindow(), [](int) {});
}

void AppDelegate::addressBookWasRestored()
{
    if (m_dataMoverWindowController)
        m_dataMoverWindowController->performCommand(QStringLiteral("setABBackingData"));
    // Nothing of the restored book may reach Google until the user has loaded it on purpose and
    // turned the automatic push on again: the switch goes off, and the agent, which pushes by its
    // own mode, with it.
    if (!pushmode::stopForRestore())
        return;
    Prompter::current().runModal(Prompt{
        archivetexts::restoredAlert, archivetexts::restoredAlertSmall, {archivetexts::okButton}});
}
