#include "platform/defaults/userdefaults.h"
#include "platform/defaults/preferencereadscope.h"

#include "platform/defaults/pendingpreferences.h"
#include "platform/defaults/preferenceconversion.h"
#include "platform/defaults/preferencefile.h"
#include "platform/defaults/preferencewatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSysInfo>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace {

QString s_standardDomain = QStringLiteral("com.zel-tor.tolvane");

QString readHostIdentifier()
{
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (machineId.open(QIODevice::ReadOnly)) {
        const QByteArray id = machineId.readAll().trimmed();
        if (!id.isEmpty())
            return QString::fromLatin1(id);
    }
    return QSysInfo::machineHostName();
}

// The answers of the read scopes open on this thread, per instance, as of this process's write
// count they were taken at. Each thread keeps its own, so a scope never shares a table with a
// reader on another thread. Made by the thread's first scope and never freed: a static instance
// may be destroyed after the thread's own objects at exit.
struct ScopedReads
{
    int scopes = 0;
    QHash<const UserDefaults *, QHash<QString, QVariant>> answers;
    quint64 writes = 0;
    // Moves whenever answers given before may no longer hold.
    quint64 generation = 0;
};
thread_local ScopedReads *t_scopedReads = nullptr;

void forgetScopedReads(const UserDefaults *defaults)
{
    if (t_scopedReads) {
        t_scopedReads->answers.remove(defaults);
        ++t_scopedReads->generation;
    }
}

// The reads of the scopes open on this thread, their answers dropped when this process has
// written since they were taken; null while no scope is open.
ScopedReads *openScopedReads()
{
    ScopedReads *reads = t_scopedReads;
    if (!reads || reads->scopes == 0)
        return nullptr;
    if (reads->writes != PreferenceFile::localWrites()) {
        reads->answers.clear();
        reads->writes = PreferenceFile::localWrites();
        ++reads->generation;
    }
    return reads;
}

std::mutex s_failureMutex;
UserDefaults::WriteFailureHandler s_failureHandler;
// The count of files replaced when a failure was last reported: none replaced since, the same
// trouble goes on, and the program was told of it already.
std::atomic<quint64> s_reportedAtReplacements{std::numeric_limits<quint64>::max()};

// How often the changes kept since a failed write are tried again while writes fail: room is
// often made on a full disk within minutes, and a try costs one look at each file.
constexpr int kRetryMs = 5000;
std::atomic<bool> s_retryArmed{false};
std::atomic<bool> s_quitWatched{false};

// Writes the changes kept since a failed write into their files; true when none is left.
bool writeKeptChanges(bool quitting)
{
    bool allWritten = true;
    for (const QString &path : pendingpreferences::paths()) {
        const QString keys = pendingpreferences::of(path).keys().join(u", ");
        PreferenceFile kept(path);
        if (kept.writeKept()) {
            qInfo("Preferences: wrote %s to %s, kept since a write failed", qPrintable(keys),
                  qPrintable(path));
            continue;
        }
        allWritten = false;
        if (quitting)
            qWarning("Preferences: could not write %s to %s before quitting: %s", qPrintable(keys),
                     qPrintable(path), qPrintable(kept.errorString()));
    }
    return allWritten;
}

// Tries the kept changes again after a while, on the event loop whatever thread failed, until
// none is left; and once more when the program quits.
void retryKeptChanges()
{
    QCoreApplication *const app = QCoreApplication::instance();
    if (!app)
        return;
    if (!s_quitWatched.exchange(true))
        QObject::connect(
            app, &QCoreApplication::aboutToQuit, app, [] { writeKeptChanges(true); },
            Qt::DirectConnection);
    if (s_retryArmed.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [app] {
            QTimer::singleShot(kRetryMs, app, [] {
                s_retryArmed = false;
                if (!writeKeptChanges(false))
                    retryKeptChanges();
            });
        },
        Qt::QueuedConnection);
}

void reportWriteFailure(const UserDefaults::WriteFailure &failure)
{
    retryKeptChanges();
    const quint64 replacements = PreferenceFile::localReplacements();
    if (s_reportedAtReplacements.exchange(replacements) == replacements)
        return;
    UserDefaults::WriteFailureHandler handler;
    {
        const std::lock_guard<std::mutex> lock(s_failureMutex);
        handler = s_failureHandler;
    }
    if (handler)
        handler(failure);
}

// Read once: it is asked for at every preference read.
const QString &hostIdentifier()
{
    static const QString id = readHostIdentifier();
    return id;
}

} // namespace

UserDefaults::UserDefaults(QString domain, QObject *parent)
    : QObject(parent)
    , m_domain(std::move(domain))
{}

UserDefaults::~UserDefaults()
{
    forgetScopedReads(this);
}

UserDefaults &UserDefaults::standard()
{
    static UserDefaults *instance = new UserDefaults(s_standardDomain);
    return *instance;
}

void UserDefaults::setWriteFailureHandler(WriteFailureHandler handler)
{
    const std::lock_guard<std::mutex> lock(s_failureMutex);
    s_failureHandler = std::move(handler);
}

void UserDefaults::setStandardDomain(const QString &domain)
{
    s_standardDomain = domain;
    standard().m_domain = domain;
    standard().m_searchFiles.clear();
    standard().forgetDictionary();
}

QString UserDefaults::preferencesFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tolvane");
}

QString UserDefaults::domainPath(const QString &domain)
{
    return preferencesFolder() + u'/' + domain + QStringLiteral(".ini");
}

QString UserDefaults::currentHostDomainPath(const QString &domain)
{
    return preferencesFolder() + QStringLiteral("/ByHost/") + domain + u'.' + hostIdentifier() +
           QStringLiteral(".ini");
}

PreferenceFile &UserDefaults::file(const QString &path)
{
    auto it = m_files.find(path);
    if (it == m_files.end())
        it = m_files.emplace(path, std::make_unique<PreferenceFile>(path)).first;
    return *it->second;
}

QStringList UserDefaults::searchPaths() const
{
    QStringList paths{currentHostDomainPath(m_domain), domainPath(m_domain)};
    for (const QString &suite : m_suites)
        paths << currentHostDomainPath(suite) << domainPath(suite);
    return paths;
}

const std::vector<PreferenceFile *> &UserDefaults::searchFiles()
{
    // The folder follows the two variables it is made of, which programs and tests may change
    // at any time; comparing them costs far less than making the folder's path at every read.
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    const char *home = std::getenv("HOME");
    const auto differs = [](const char *variable, const std::optional<std::string> &seen) {
        return variable ? !seen || *seen != variable : seen.has_value();
    };
    if (m_searchFiles.empty() || differs(configHome, m_searchFilesConfigHome) ||
        differs(home, m_searchFilesHome)) {
        m_searchFiles.clear();
        for (const QString &path : searchPaths())
            m_searchFiles.push_back(&file(path));
        m_searchFilesConfigHome =
            configHome ? std::optional<std::string>(configHome) : std::nullopt;
        m_searchFilesHome = home ? std::optional<std::string>(home) : std::nullopt;
    }
    return m_searchFiles;
}

void UserDefaults::forgetRegistrationAndSuites()
{
    forgetScopedReads(this);
    forgetDictionary();
    m_registration.clear();
    m_suites.clear();
    m_searchFiles.clear();
}

QVariant UserDefaults::objectForKey(const QString &key)
{
    QHash<QString, QVariant> *answers = nullptr;
    if (ScopedReads *reads = openScopedReads()) {
        answers = &reads->answers[this];
        const auto found = answers->constFind(key);
        if (found != answers->cend())
            return *found;
    }
    const QVariant value = [&] {
        PreferenceWatch::instance().readEvents();
        for (PreferenceFile *domainFile : searchFiles()) {
            // Stored values are never invalid, so an invalid one means "not in this domain".
            QVariant stored = domainFile->value(key, PreferenceFile::Events::Read);
            if (stored.isValid())
                return stored;
        }
        return m_registration.value(key);
    }();
    if (answers)
        answers->insert(key, value);
    return value;
}

PreferenceReadScope::PreferenceReadScope()
{
    if (!t_scopedReads)
        t_scopedReads = new ScopedReads;
    if (t_scopedReads->scopes++ == 0)
        ++t_scopedReads->generation;
}

PreferenceReadScope::~PreferenceReadScope()
{
    if (--t_scopedReads->scopes == 0)
        t_scopedReads->answers.clear();
}

quint64 PreferenceReadScope::answersGeneration()
{
    const ScopedReads *reads = openScopedReads();
    return reads ? reads->generation : 0;
}

std::optional<UserDefaults::DictionaryStamp> UserDefaults::dictionaryStamp()
{
    DictionaryStamp stamp;
    stamp.localWrites = PreferenceFile::localWrites();
    for (const PreferenceFile *domainFile : searchFiles()) {
        const std::optional<quint64> changes =
            PreferenceWatch::instance().changeCount(domainFile->path());
        if (!changes)
            return std::nullopt;
        stamp.files.emplace_back(domainFile, *changes);
    }
    return stamp;
}

void UserDefaults::forgetDictionary()
{
    const std::lock_guard lock(m_dictionaryMutex);
    m_dictionaryStamp.reset();
    m_dictionary.clear();
}

QVariantMap UserDefaults::dictionaryRepresentation()
{
    const std::lock_guard lock(m_dictionaryMutex);
    PreferenceWatch::instance().readEvents();
    // Taken before the files are read: a change that comes while they are read makes the next
    // call merge again.
    std::optional<DictionaryStamp> stamp = dictionaryStamp();
    if (stamp && stamp == m_dictionaryStamp)
        return m_dictionary;
    QVariantMap merged = m_registration;
    const std::vector<PreferenceFile *> &files = searchFiles();
    // The last domain searched goes in first, so that each earlier one writes over it.
    for (auto domainFile = files.crbegin(); domainFile != files.crend(); ++domainFile)
        merged.insert((*domainFile)->values(PreferenceFile::Events::Read));
    m_dictionaryStamp = std::move(stamp);
    m_dictionary = m_dictionaryStamp ? merged : QVariantMap();
    return merged;
}

QString UserDefaults::stringForKey(const QString &key)
{
    return preferenceconversion::toString(objectForKey(key));
}

int UserDefaults::integerForKey(const QString &key)
{
    return preferenceconversion::toInt(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString &key)
{
    return preferenceconversion::toDouble(objectForKey(key));
}

bool UserDefaults::boolForKey(const QString &key)
{
    return preferenceconversion::toBool(objectForKey(key));
}

QDateTime UserDefaults::dateForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
}

QByteArray UserDefaults::dataForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QVariantList UserDefaults::arrayForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        return value.toList();
    return {};
}

QStringList UserDefaults::stringArrayForKey(const QString &key)
{
    const QVariantList list = arrayForKey(key);
    QStringList strings;
    for (const QVariant &item : list) {
        if (item.typeId() != QMetaType::QString)
            return {};
        strings.append(item.toString());
    }
    return strings;
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key)
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    setObjects({{key, value}});
}

void UserDefaults::setObjects(const QVariantMap &values)
{
    QVariantMap valid;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value().isValid())
            valid.insert(it.key(), it.value());
        else
            removeObjectForKey(it.key());
    }
    if (valid.isEmpty())
        return;
    PreferenceFile &own = file(domainPath(m_domain));
    if (!own.setValues(valid)) {
        qWarning("Preferences: could not write %s to %s: %s", qPrintable(valid.keys().join(u", ")),
                 qPrintable(m_domain), qPrintable(own.errorString()));
        reportWriteFailure({m_domain, own.path(), valid.keys(), own.errorString()});
    }
    // Kept when the file did not take them: the program reads them as set either way.
    for (auto it = valid.cbegin(); it != valid.cend(); ++it)
        emit valueChanged(it.key());
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    PreferenceFile &own = file(domainPath(m_domain));
    if (!own.contains(key))
        return;
    if (!own.remove(key)) {
        qWarning("Preferences: could not remove %s from %s: %s", qPrintable(key),
                 qPrintable(m_domain), qPrintable(own.errorString()));
        reportWriteFailure({m_domain, own.path(), {key}, own.errorString()});
    }
    emit valueChanged(key);
}

void UserDefaults::registerDefaults(const QVariantMap &values)
{
    forgetScopedReads(this);
    forgetDictionary();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_registration.insert(it.key(), it.value());
}

void UserDefaults::addSuiteNamed(const QString &domain)
{
    if (domain != m_domain && !m_suites.contains(domain))
        m_suites.append(domain);
    m_searchFiles.clear();
    forgetScopedReads(this);
    forgetDictionary();
}

void UserDefaults::removeSuiteNamed(const QString &domain)
{
    m_suites.removeAll(domain);
    m_searchFiles.clear();
    forgetScopedReads(this);
    forgetDictionary();
}

void UserDefaults::synchronize()
{
    forgetScopedReads(this);
    QStringList changed;
    PreferenceWatch::instance().readEvents();
    for (const QString &path : searchPaths())
        changed += file(path).reload(PreferenceFile::Events::Read);
    changed.removeDuplicates();
    for (const QString &key : changed)
        emit valueChanged(key);
}

bool UserDefaults::setValueForCurrentHost(const QString &domain, const QString &key,
                                          const QVariant &value)
{
    PreferenceFile hostFile(currentHostDomainPath(domain));
    if (value.isValid() ? hostFile.setValue(key, value) : hostFile.remove(key))
        return true;
    qWarning("Preferences: could not write %s to %s for this host: %s", qPrintable(key),
             qPrintable(domain), qPrintable(hostFile.errorString()));
    reportWriteFailure({domain, hostFile.path(), {key}, hostFile.errorString()});
    return false;
}

QVariant UserDefaults::valueForCurrentHost(const QString &domain, const QString &key)
{
    PreferenceFile hostFile(currentHostDomainPath(domain));
    return hostFile.value(key);
}
