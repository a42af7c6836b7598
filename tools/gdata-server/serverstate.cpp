/*
 * Holds the server's accounts (keyed by email), sign-in tokens, OAuth state, updated-date clock
 * and ETag counter, and persists them as one JSON file. load reads that file when the server
 * starts. Each save arms a coalesced write, and after the delay queueWrite builds the file text in
 * parts and hands it to the StateFileWriter, whose own thread writes it. flush forces a pending
 * write and waits for the disk. revision counts every updated time handed out and every clearing.
 */
#include "tools/gdata-server/serverstate.h"

#include "platform/gdata/atom/atomreader.h"
#include "tools/gdata-server/membershiplinks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

namespace {

using Collection = Account::Collection;

// Pairs each collection with its JSON key in the state file. load and queueWrite both walk this
// table, so it fixes the keys and their order in the file.
constexpr std::pair<Collection, const char *> kCollections[] = {
    {Collection::Contacts, "contacts"},
    {Collection::Groups, "groups"},
};

// Parses the kept Atom text as an entry of the given kind; nullopt when it cannot be read, which
// fails the whole load. A missing photo object gives empty data, type and etag.
std::optional<StoredEntry> storedFromJson(const QJsonObject &object, GDataEntryBase::Kind kind)
{
    const auto entry = atomreader::parseEntry(object.value("xml").toString().toUtf8(), kind);
    if (!entry)
        return std::nullopt;
    StoredEntry stored{
        object.value("localId").toString(), *entry, {}, object.value("people").toObject()};
    const QJsonObject photo = object.value("photo").toObject();
    stored.photo = {QByteArray::fromBase64(photo.value("data").toString().toLatin1()),
                    photo.value("type").toString().toLatin1(), photo.value("etag").toString()};
    return stored;
}

// Fills bytes/4 random 32-bit words and encodes them as unpadded base64url: 48 bytes give 64
// characters and 12 bytes give 16.
QString randomText(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(
        data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Long enough to gather the writes of one client's burst (a batch and its follow-ups) into one,
// short enough that little is at stake when the server is killed outright.
constexpr int kStateWriteDelayMs = 250;

} // namespace

// The coalesced write calls queueWrite once its delay has passed after a request.
ServerState::ServerState(const QString &statePath)
    : m_path(statePath)
    , m_file(statePath)
    , m_pendingWrite(kStateWriteDelayMs, [this] { queueWrite(); })
{}

// Writes any pending save and waits for it before the writer and the coalesced write are
// destroyed, so a normal shutdown loses nothing.
ServerState::~ServerState()
{
    flush();
}

bool ServerState::load(QString *error)
{
    QFile file(m_path);
    // An empty path or a missing file means a fresh server with no state, not an error.
    if (m_path.isEmpty() || !file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &parseError).object();
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return false;
    }
    bool rewritten = false;
    for (const QJsonValue &value : root.value("accounts").toArray()) {
        const QJsonObject object = value.toObject();
        const QString email = object.value("email").toString();
        Account account(email, object.value("password").toString(), false);
        account.setNextId(object.value("nextId").toInteger(0x100));
        for (const auto &[collection, key] : kCollections) {
            const auto kind = collection == Collection::Contacts
                                  ? GDataEntryBase::Kind::Contact
                                  : GDataEntryBase::Kind::ContactGroup;
            for (const QJsonValue &entry : object.value(key).toArray()) {
                auto stored = storedFromJson(entry.toObject(), kind);
                // One unreadable entry fails the whole load, and the message names its account.
                if (!stored) {
                    *error = QStringLiteral("unreadable entry in account %1").arg(email);
                    return false;
                }
                // Written by an earlier server: absolute hrefs, under the port it ran on then.
                rewritten |= membershiplinks::keep(*stored->entry, account.email());
                account.restore(collection, *stored);
            }
        }
        // A later account in the file with the same email replaces the earlier one.
        m_accounts.insert_or_assign(email, std::move(account));
    }
    const QJsonObject tokens = root.value("tokens").toObject();
    for (auto it = tokens.begin(); it != tokens.end(); ++it)
        m_tokens.insert(it.key(), it.value().toString());
    m_oauth.fromJson(root.value("oauth").toObject());
    m_lastUpdatedMs = root.value("lastUpdated").toInteger();
    m_etagCounter = quint64(root.value("etagCounter").toInteger());
    // When any entry's links were changed while loading, a write is scheduled so that the file
    // holds the rewritten form.
    if (rewritten)
        save();
    return true;
}

void ServerState::save() const
{
    // request only arms the delayed write, so many saves within the delay produce a single write
    // of the newest state.
    if (!m_path.isEmpty())
        m_pendingWrite.request();
}

bool ServerState::flush()
{
    m_pendingWrite.flush();
    return m_file.waitForWrites();
}

void ServerState::queueWrite() const
{
    // The accounts are written as text around their entries' kept objects; the rest through
    // QJsonDocument. The kept objects are shared with the writer, not copied: only the entries
    // changed since the last write are made again here.
    QByteArrayList parts{QByteArrayLiteral("{\"accounts\":[")};
    bool firstAccount = true;
    for (const auto &[email, account] : m_accounts) {
        if (!firstAccount)
            parts += QByteArrayLiteral(",");
        firstAccount = false;
        QByteArray head = QJsonDocument(QJsonObject{{"email", email},
                                                    {"password", account.password()},
                                                    {"nextId", account.nextId()}})
                              .toJson(QJsonDocument::Compact);
        head.chop(1); // the closing brace: the entry lists follow
        parts += head;
        for (const auto &[collection, key] : kCollections) {
            parts += ",\"" + QByteArray(key) + "\":[";
            bool first = true;
            for (const StoredEntry &stored : account.entries(collection)) {
                if (!first)
                    parts += QByteArrayLiteral(",");
                first = false;
                // Each entry's JSON comes from m_savedJson, which kept it from an earlier write
                // when it can.
                parts += m_savedJson.jsonOf(stored);
            }
            parts += QByteArrayLiteral("]");
        }
        parts += QByteArrayLiteral("}");
    }
    // Called once all entries of this write have been gathered.
    m_savedJson.writeDone();
    QJsonObject tokens;
    for (auto it = m_tokens.cbegin(); it != m_tokens.cend(); ++it)
        tokens.insert(it.key(), it.value());
    const QByteArray rest = QJsonDocument(QJsonObject{{"tokens", tokens},
                                                      {"oauth", m_oauth.toJson()},
                                                      {"lastUpdated", m_lastUpdatedMs},
                                                      {"etagCounter", qint64(m_etagCounter)}})
                                .toJson(QJsonDocument::Compact);
    // rest is {"tokens":…,…}. Dropping its opening brace makes its members continue the top-level
    // object after the accounts array, and its closing brace ends the file.
    parts += "]," + rest.mid(1); // after the opening brace
    // The parts move to the writer thread; this thread goes on answering without waiting for the
    // disk.
    m_file.write(std::move(parts));
}

Account *ServerState::account(const QString &email)
{
    const auto found = m_accounts.find(email.toLower());
    return found == m_accounts.end() ? nullptr : &found->second;
}

// An existing account keeps its entries; only its password is replaced.
Account &ServerState::addAccount(const QString &email, const QString &password)
{
    const QString key = email.toLower();
    if (Account *existing = account(key)) {
        existing->setPassword(password);
        return *existing;
    }
    return m_accounts.insert_or_assign(key, Account(key, password)).first->second;
}

// Bumps the revision because every list changes. The updated-date clock and the ETag counter are
// not reset, so later times and ETags still follow the earlier ones.
void ServerState::clear()
{
    ++m_revision;
    m_accounts.clear();
    m_tokens.clear();
    m_oauth.clear();
}

QString ServerState::signIn(const QString &email)
{
    // The token maps to the lowercased email, not to the account object, so it resolves again on
    // each use and gives null once that account is gone.
    const QString token = randomText(48);
    m_tokens.insert(token, email.toLower());
    return token;
}

Account *ServerState::accountForToken(const QString &token)
{
    const auto found = m_tokens.constFind(token);
    return found == m_tokens.cend() ? nullptr : account(*found);
}

QDateTime ServerState::nextUpdated()
{
    // A burst of writes faster than one a millisecond would otherwise carry the times ever further
    // ahead of the clock, where a client comparing them with its own clock sees changes nobody
    // made; past a second ahead, writes share the last time.
    constexpr qint64 kMostAheadMs = 1000;
    ++m_revision;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With last = now = 1000, the time is max(1000, min(1001, 2000)) = 1001. With last = 2000 and
    // now = 1000 it stays 2000, and later writes share it until the clock catches up.
    m_lastUpdatedMs = qMax(now, qMin(m_lastUpdatedMs + 1, now + kMostAheadMs));
    return QDateTime::fromMSecsSinceEpoch(m_lastUpdatedMs, Qt::UTC);
}

QString ServerState::nextETag()
{
    ++m_etagCounter;
    // The format is a quote, 16 random characters, the counter in base 36, a dot and a quote;
    // counter 37 gives "…11.". The counter is saved with the state, so it keeps rising across
    // restarts.
    return QStringLiteral("\"%1%2.\"").arg(randomText(12)).arg(m_etagCounter, 0, 36);
}
