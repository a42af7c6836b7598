#include "foundation/log.h"

#include "foundation/text/textdate.h"
#include "platform/defaults/privatepaths.h"
#include "platform/defaults/userdefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace tlog {
namespace {

QString s_programName;

constexpr auto kLevelKey = "appLogLevel";
// Another program's change of the level is seen within this time.
constexpr qint64 kLevelRefreshMs = 50;

// The level is asked for at every statement, some on hot paths (lookups over a whole account),
// where a preference read each time cost more than the lookups. A change made in this process is
// seen at once through the change signal, one made by another program within kLevelRefreshMs.
class CachedLevel
{
public:
    int value()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_watching) {
            QObject::connect(&UserDefaults::standard(), &UserDefaults::valueChanged,
                             [this](const QString &key) {
                                 if (key == QLatin1String(kLevelKey))
                                     invalidate();
                             });
            m_watching = true;
        }
        if (!m_read.isValid() || m_read.elapsed() >= kLevelRefreshMs) {
            m_value = UserDefaults::standard().integerForKey(QLatin1String(kLevelKey));
            m_read.start();
        }
        return m_value;
    }

private:
    void invalidate()
    {
        const std::lock_guard lock(m_mutex);
        m_read.invalidate();
    }

    std::mutex m_mutex;
    bool m_watching = false;
    int m_value = 0;
    QElapsedTimer m_read;
};

QString prefix(const QString &cls, const QString &op)
{
    return u'[' + cls + u' ' + op + u']';
}

QString programName()
{
    if (!s_programName.isEmpty())
        return s_programName;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationName();
    return QStringLiteral("Tolvane");
}

QString indent(int depth)
{
    return QString(depth * 4, u' ');
}

QString describe(const QVariant &value, int depth)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        QString text = QStringLiteral("{\n");
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            text += indent(depth + 1) + it.key() + QStringLiteral(" = ") +
                    describe(it.value(), depth + 1) + QStringLiteral(";\n");
        return text + indent(depth) + u'}';
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        QStringList items;
        for (const QVariant &item : list)
            items.append(indent(depth + 1) + describe(item, depth + 1));
        return QStringLiteral("(\n") + items.join(QStringLiteral(",\n")) +
               (items.isEmpty() ? QString() : QStringLiteral("\n")) + indent(depth) + u')';
    }
    case QMetaType::UnknownType:
        return QStringLiteral("(null)");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return textdate::format(value.toDateTime());
    case QMetaType::QByteArray:
        return u'<' + QString::fromLatin1(value.toByteArray().toHex()) + u'>';
    default:
        return value.toString();
    }
}

void handleQtMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    write(text);
}

// The lines the living HeldLines scopes hold, and how many of them live.
struct Held
{
    std::mutex mutex;
    int scopes = 0;
    QByteArray lines;
};

Held &held()
{
    static Held h;
    return h;
}

void put(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// The start of a line in its encoding, "yyyy-MM-dd HH:mm:ss.zzz program[pid] ". A pass stamps a
// line for each of thousands of records, where working out the local time for each cost more than
// the rest of the line: it is worked out once a second, and each line adds its milliseconds.
// Offsets from UTC change on whole seconds, so the text is the same. The program's part is made
// again only when its name or process changes.
QByteArray linePrefix()
{
    thread_local qint64 second = -1;
    thread_local QByteArray dateAndTime;
    thread_local QString name;
    thread_local qint64 pid = -1;
    thread_local QByteArray program;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now / 1000 != second) {
        second = now / 1000;
        dateAndTime = QDateTime::fromMSecsSinceEpoch(second * 1000)
                          .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss."))
                          .toUtf8();
    }
    const QString currentName = programName();
    const qint64 currentPid = ::getpid();
    if (currentName != name || currentPid != pid) {
        name = currentName;
        pid = currentPid;
        program = ' ' + name.toUtf8() + '[' + QByteArray::number(pid) + "] ";
    }
    const int millisecond = int(now % 1000);
    const char digits[3] = {char('0' + millisecond / 100), char('0' + millisecond / 10 % 10),
                            char('0' + millisecond % 10)};
    // With room for the text of most lines after it.
    constexpr qsizetype kTextRoom = 160;
    QByteArray prefix;
    prefix.reserve(dateAndTime.size() + 3 + program.size() + kTextRoom);
    prefix.append(dateAndTime).append(digits, 3).append(program);
    return prefix;
}

} // namespace

int level()
{
    static CachedLevel cached;
    return cached.value();
}

bool diagnostics()
{
    return level() > 0;
}

bool tracing()
{
    return level() == 2;
}

QString formatDouble(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void write(const QString &text)
{
    QByteArray line = linePrefix();
    line.append(text.toUtf8()).append('\n');
    Held &h = held();
    {
        const std::lock_guard lock(h.mutex);
        if (h.scopes > 0) {
            h.lines += line;
            if (h.lines.size() >= HeldLines::kHeldBytes) {
                put(h.lines);
                h.lines.clear();
            }
            return;
        }
    }
    put(line);
}

HeldLines::HeldLines()
{
    Held &h = held();
    const std::lock_guard lock(h.mutex);
    ++h.scopes;
}

HeldLines::~HeldLines()
{
    Held &h = held();
    const std::lock_guard lock(h.mutex);
    if (--h.scopes > 0 || h.lines.isEmpty())
        return;
    put(h.lines);
    h.lines.clear();
}

QString orNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
}

QString describe(const QVariant &value)
{
    return describe(value, 0);
}

QString logFilePath(const QString &bundleIdentifier)
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty())
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Tolvane/") + bundleIdentifier + QStringLiteral(".log");
}

void bare(const QString &text)
{
    if (diagnostics())
        write(text);
}

void trace(const QString &cls, const QString &op)
{
    if (tracing())
        write(u'*' + prefix(cls, op));
}

void verbose(const QString &cls, const QString &op, const QString &message)
{
    if (tracing())
        write(QStringLiteral("(v) ") + prefix(cls, op) + QStringLiteral(" - ") + message);
}

void message(const QString &cls, const QString &op, const QString &message)
{
    if (diagnostics())
        write(prefix(cls, op) + QStringLiteral(" - ") + message);
}

void value(const QString &cls, const QString &op, const QString &name, const QString &value)
{
    if (diagnostics())
        write(prefix(cls, op) + u' ' + name + QStringLiteral(" = ") + value);
}

void value(const QString &cls, const QString &op, const QString &name, int value)
{
    if (diagnostics())
        write(prefix(cls, op) + u' ' + name + QStringLiteral(" = ") + QString::number(value));
}

void number(const QString &cls, const QString &op, const QString &name, double value)
{
    if (diagnostics())
        write(prefix(cls, op) + u' ' + name + QStringLiteral(" = ") + formatDouble(value));
}

void labelled(const QString &cls, const QString &op, const QString &label, const QString &object)
{
    if (diagnostics())
        write(prefix(cls, op) + u' ' + label + QStringLiteral(": ") + object);
}

void labelled(const QString &cls, const QString &op, const QString &label, int number)
{
    if (diagnostics())
        write(prefix(cls, op) + u' ' + label + QStringLiteral(": ") + QString::number(number));
}

void labelledNumber(const QString &cls, const QString &op, const QString &label, double number)
{
    if (diagnostics())
        write(prefix(cls, op) + u' ' + label + QStringLiteral(": ") + formatDouble(number));
}

void size(const QString &cls, const QString &op, const QString &name, const QString &field1,
          double value1, const QString &field2, double value2)
{
    if (diagnostics())
        write(prefix(cls, op) + u' ' + name + QStringLiteral(" - ") + field1 +
              QStringLiteral(" = ") + formatDouble(value1, 2) + QStringLiteral("; ") + field2 +
              QStringLiteral(" = ") + formatDouble(value2, 2));
}

void rect(const QString &cls, const QString &op, const QString &name, double ox, double oy,
          double width, double height)
{
    if (!diagnostics())
        return;
    const auto field = [](const char *label, double v) {
        return QString::fromLatin1(label) + QStringLiteral(" = ") + formatDouble(v, 2);
    };
    write(prefix(cls, op) + u' ' + name + QStringLiteral(" - ") + field("ox", ox) +
          QStringLiteral("; ") + field("oy", oy) + QStringLiteral("; ") + field("width", width) +
          QStringLiteral("; ") + field("height", height));
}

void caughtInTemplate(const QString &cls, const QString &op, const QString &templateName,
                      const QString &exception, const QString &reason)
{
    write(prefix(cls, op) + QStringLiteral(" (Template:") + templateName +
          QStringLiteral(") Caught ") + exception + QStringLiteral(": ") + reason);
}

QString previousLogFilePath(const QString &path)
{
    return path + QStringLiteral(".1");
}

bool openLogFile(const QString &path, const QString &programName)
{
    s_programName = programName;
    // A rename keeps the file and its mode, and replaces the log before it in the same step. A
    // log that cannot be moved aside is written on after its last line rather than lost.
    const QByteArray encoded = QFile::encodeName(path);
    const QByteArray previous = QFile::encodeName(previousLogFilePath(path));
    const bool keptAside =
        ::rename(encoded.constData(), previous.constData()) == 0 || errno == ENOENT;
    // Made private before the stream opens it: "w" keeps the mode of a file it truncates.
    if (!privatepaths::createFile(path))
        return false;
    if (!std::freopen(encoded.constData(), keptAside ? "w" : "a", stderr))
        return false;
    qInstallMessageHandler(handleQtMessage);
    return true;
}

} // namespace tlog
