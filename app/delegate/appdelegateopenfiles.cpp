// vCard files opened with the program: each card becomes a contact added to Google through the
// application engine, with the data loader or the browser showing the progress.
#include "app/delegate/appdelegate.h"

#include "addressbook/fields/personnames.h"
#include "addressbook/vcards/vcardsplitter.h"
#include "app/delegate/openfilestexts.h"
#include "foundation/log.h"
#include "google/engine/googlecontacttool.h"
#include "platform/addressbook/person.h"
#include "platform/ui/prompter.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

const QString kClass = QStringLiteral("AppDelegate");

// What one opening reads at most, whatever the number of its files: the cards of fifty copies of
// a large file took the program gigabytes. A first file larger still is read, within the bound of
// any vCard file.
constexpr qint64 kMaxOpenedBytes = 64 * 1024 * 1024;
// More contacts than this from one opening are sent only once the person agrees: any program can
// hand over any file, any number of times.
constexpr qsizetype kSentWithoutAsking = 5;

// A file that was not read, as the person is told of it: its path and why.
QString refusal(const QString &path, AddressBookTool::VCardFileError error)
{
    using AddressBookTool::VCardFileError;
    switch (error) {
    case VCardFileError::None:
        break;
    case VCardFileError::Unreadable:
        return openfilestexts::unreadable.arg(path);
    case VCardFileError::NotAFile:
        return openfilestexts::notAFile.arg(path);
    case VCardFileError::TooLarge:
        return openfilestexts::tooLarge.arg(path);
    }
    return path;
}

// The first of the names, one a line, and how many more there are: a notice of thousands of lines
// is no use to read and takes the program hundreds of megabytes to lay out.
QString namedLines(const QStringList &names)
{
    constexpr qsizetype kNamed = 20;
    QString text = names.mid(0, kNamed).join(u'\n');
    if (names.size() > kNamed)
        text += u'\n' + openfilestexts::andMore.arg(names.size() - kNamed);
    return text;
}

} // namespace

bool AppDelegate::openFiles(const QStringList &paths)
{
    tlog::value(kClass, QStringLiteral("application:openFiles:"), QStringLiteral("filenames"),
                paths.join(QStringLiteral(", ")));
    if (paths.isEmpty())
        return false;
    // Files given at start-up go once the launch has shown its first window; until then there
    // is no account to send them to and nothing to show the work.
    if (!m_launchWindowShown) {
        m_heldOpenFiles += paths;
        return true;
    }
    return sendOpenedFiles(paths);
}

void AppDelegate::launchWindowDidOpen()
{
    if (m_launchWindowShown)
        return;
    m_launchWindowShown = true;
    if (m_heldOpenFiles.isEmpty())
        return;
    // After the window has taken its place and its engine, on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] {
        const QStringList held = std::exchange(m_heldOpenFiles, {});
        sendOpenedFiles(held);
    });
}

bool AppDelegate::sendOpenedFiles(const QStringList &paths)
{
    WindowController *const window = m_dataMoverWindowController
                                         ? m_dataMoverWindowController.data()
                                         : m_googleBrowserWindowController.data();
    GoogleContactTool *const tool = m_appGoogleContactTool.get();
    GoogleContactToolUIDelegate *const progress = window ? window->engineUIDelegate() : nullptr;
    if (!progress || !tool) {
        Prompter::current().runModal(Prompt{
            openfilestexts::noWindow, openfilestexts::noWindowDetail, {openfilestexts::okButton}});
        return false;
    }
    progress->openUserInfoWithMessage(openfilestexts::sending, int(paths.size()));
    BatchActionQueue actions;
    QStringList withoutCards;
    QStringList refused;
    QStringList missing;
    QStringList sentFiles;
    QSet<QString> read;
    qint64 bytesRead = 0;
    for (const QString &path : paths) {
        // Told with the others and logged once for all: the reader logs each file it refuses, and
        // a caller can name any number of paths that lead nowhere.
        if (!QFileInfo::exists(path)) {
            missing << path;
            refused << refusal(path, AddressBookTool::VCardFileError::Unreadable);
            continue;
        }
        // A file named twice, under one name or through a link, is read once: its cards would
        // make each contact twice.
        const QFileInfo info(path);
        const QString canonical = info.canonicalFilePath();
        if (read.contains(canonical))
            continue;
        read.insert(canonical);
        if (bytesRead > 0 && bytesRead + info.size() > kMaxOpenedBytes) {
            refused << openfilestexts::beyondBound.arg(path).arg(kMaxOpenedBytes / (1024 * 1024));
            continue;
        }
        const qsizetype before = actions.size();
        const AddressBookTool::VCardFileCards file = AddressBookTool::extractPeopleViews(path);
        if (file.error != AddressBookTool::VCardFileError::None) {
            refused << refusal(path, file.error);
            continue;
        }
        bytesRead += file.data.size();
        for (const QByteArrayView card : file.cards) {
            const PersonPtr person = Person::fromVCardRepresentation(card.toByteArray());
            if (!person)
                continue;
            progress->updateUserInfoWithMessage(
                openfilestexts::processing.arg(AddressBookTool::firstLastNameForPerson(person)));
            actions.push_back(BatchAction{person, nullptr, batchactions::add});
        }
        if (qsizetype(actions.size()) == before)
            withoutCards << info.fileName();
        else
            sentFiles << info.fileName();
    }
    if (!missing.isEmpty())
        tlog::write(openfilestexts::missingLogged.arg(missing.size()).arg(missing.front()));
    QStringList untaken;
    if (!withoutCards.isEmpty())
        untaken << openfilestexts::noCards.arg(namedLines(withoutCards));
    if (!refused.isEmpty())
        untaken << openfilestexts::notRead.arg(namedLines(refused));
    if (actions.empty())
        progress->closeUserInfo();
    const bool ask = qsizetype(actions.size()) > kSentWithoutAsking;
    // A question tells what was not read along with it: one sheet at a time.
    if (actions.empty() || (!refused.isEmpty() && !ask))
        Prompter::current().beginSheet(
            Prompt{actions.empty() ? openfilestexts::nothingSent : openfilestexts::someNotSent,
                   untaken.join(QStringLiteral("\n\n")),
                   {openfilestexts::okButton}},
            window->window(), [](int) {});
    if (actions.empty())
        return false;
    if (!ask) {
        sendOpenedCards(actions, window);
        return true;
    }
    QStringList detail{
        openfilestexts::askManyDetail.arg(actions.size()).arg(namedLines(sentFiles))};
    if (!refused.isEmpty())
        detail += untaken;
    // Asked on a sheet, so that the program that handed the files over has its answer at once.
    const QPointer<AppDelegate> self(this);
    const QPointer<WindowController> asked(window);
    Prompter::current().beginSheet(
        Prompt{openfilestexts::askMany.arg(actions.size()),
               detail.join(QStringLiteral("\n\n")),
               {openfilestexts::sendButton, openfilestexts::cancelButton},
               Prompt::Style::Warning,
               1},
        window->window(), [self, asked, actions](int answer) {
            if (!self)
                return;
            if (answer == kAlertFirstButtonReturn && asked && self->m_appGoogleContactTool) {
                self->sendOpenedCards(actions, asked);
                return;
            }
            tlog::write(openfilestexts::notSentLogged.arg(actions.size()));
            if (asked && asked->engineUIDelegate())
                asked->engineUIDelegate()->closeUserInfo();
        });
    return true;
}

void AppDelegate::sendOpenedCards(const BatchActionQueue &actions, WindowController *window)
{
    GoogleContactTool *const tool = m_appGoogleContactTool.get();
    // The window shows the engine's progress to its end; the delegate answers the actions.
    window->takeEngineDelegates();
    tool->initContactResultsArrayWithCapacity(int(actions.size()));
    m_batchActionContactArray = actions;
    tool->setDataDelegate(this);
    tool->batchSimpleABContactActions(actions);
}

BatchActionQueue AppDelegate::batchActionContactArray()
{
    return m_batchActionContactArray;
}
