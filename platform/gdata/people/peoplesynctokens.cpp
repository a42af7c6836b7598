/*
 * Keeps one sync token per account and list kind (contacts or groups) in a single JSON file, each
 * stored with the UTC time it was taken. Nothing is cached between calls: held, store and drop
 * read the file afresh, and store and drop write the whole object back. The only state kept in
 * memory is the process-wide set of lists that have already asked for a token. wantsNewToken
 * consults that set, and markAsked adds to it.
 */
#include "platform/gdata/people/peoplesynctokens.h"

#include "platform/defaults/durablefile.h"
#include "platform/defaults/privatepaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>

namespace {

constexpr char kFileName[] = "people-sync-tokens.json";
constexpr char kTokenKey[] = "token";
constexpr char kTakenAtKey[] = "takenAt";
constexpr qint64 kRenewAfterSeconds = 6 * 24 * 3600;

QString keyOf(const QString &account, GDataEntryBase::Kind kind)
{
    return account.toLower() + (kind == GDataEntryBase::Kind::Contact ? QStringLiteral("/contacts")
                                                                      : QStringLiteral("/groups"));
}

// A missing or unreadable file, or text that is not a JSON object, gives an empty object. Callers
// then see no tokens rather than an error, and store starts the file afresh.
QJsonObject readState(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// On failure the reason from DurableFile is logged and false is returned; the file as it was
// before is not touched by this code.
bool writeState(const QString &path, const QJsonObject &state)
{
    // The tokens stand for the account's contacts: the user's alone, as the book is.
    privatepaths::makePath(QFileInfo(path).absolutePath());
    QString reason;
    if (DurableFile::replace(path, QJsonDocument(state).toJson(QJsonDocument::Compact),
                             DurableFile::Mode::Private, &reason))
        return true;
    qWarning("People: cannot write the sync tokens: %s", qPrintable(reason));
    return false;
}

// The lists of this process that asked for a token already, by state file and key.
QSet<QString> &askedThisProcess()
{
    // The key joins the state file's path and the list key, so instances that use different files
    // track their asks apart.
    static QSet<QString> asked;
    return asked;
}

} // namespace

QString PeopleSyncTokens::path() const
{
    if (!m_path.isEmpty())
        return m_path;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QLatin1Char('/') + QLatin1String(kFileName);
}

// A token counts only when both its text and an ISO time with milliseconds parse. An entry lacking
// either gives nullopt.
std::optional<PeopleSyncTokens::Held> PeopleSyncTokens::held(const QString &account,
                                                             GDataEntryBase::Kind kind) const
{
    const QJsonObject entry = readState(path()).value(keyOf(account, kind)).toObject();
    const QString token = entry.value(QLatin1String(kTokenKey)).toString();
    const QDateTime takenAt = QDateTime::fromString(
        entry.value(QLatin1String(kTakenAtKey)).toString(), Qt::ISODateWithMs);
    if (token.isEmpty() || !takenAt.isValid())
        return std::nullopt;
    return Held{token, takenAt};
}

// A list's first ask in a process always wants a new token. After markAsked, it wants one only
// when none is held or the held one is over six days old. For example, a token taken seven days
// ago is 604800 seconds old, which exceeds 518400, so the answer is true.
bool PeopleSyncTokens::wantsNewToken(const QString &account, GDataEntryBase::Kind kind) const
{
    if (!askedThisProcess().contains(path() + QLatin1Char('|') + keyOf(account, kind)))
        return true;
    const auto token = held(account, kind);
    return !token || token->takenAt.secsTo(QDateTime::currentDateTimeUtc()) > kRenewAfterSeconds;
}

// This records the ask in memory only; the file is unchanged.
void PeopleSyncTokens::markAsked(const QString &account, GDataEntryBase::Kind kind)
{
    askedThisProcess().insert(path() + QLatin1Char('|') + keyOf(account, kind));
}

// This is a read-modify-write, so tokens under other keys are kept. The time is written with
// milliseconds so that held can parse it back.
bool PeopleSyncTokens::store(const QString &account, GDataEntryBase::Kind kind,
                             const QString &token)
{
    QJsonObject state = readState(path());
    state.insert(keyOf(account, kind),
                 QJsonObject{{QLatin1String(kTokenKey), token},
                             {QLatin1String(kTakenAtKey),
                              QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}});
    return writeState(path(), state);
}

// Even when the key was absent, the file is written again.
bool PeopleSyncTokens::drop(const QString &account, GDataEntryBase::Kind kind)
{
    QJsonObject state = readState(path());
    state.remove(keyOf(account, kind));
    return writeState(path(), state);
}
