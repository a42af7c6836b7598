#include "platform/defaults/pendingpreferences.h"

#include "platform/defaults/preferencevalue.h"

#include <QHash>

#include <atomic>
#include <mutex>

namespace pendingpreferences {
namespace {

std::mutex s_mutex;
QHash<QString, Changes> s_pending;
// The count of files with changes waiting, read without the lock at every preference read.
std::atomic<int> s_files{0};

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return preferencevalue::encode(a) == preferencevalue::encode(b);
}

} // namespace

bool any()
{
    return s_files.load() > 0;
}

QStringList paths()
{
    const std::lock_guard lock(s_mutex);
    return s_pending.keys();
}

Changes of(const QString &path)
{
    if (!any())
        return {};
    const std::lock_guard lock(s_mutex);
    return s_pending.value(path);
}

void keep(const QString &path, const QVariantMap &changes, const QVariantMap &onDisk)
{
    if (changes.isEmpty())
        return;
    const std::lock_guard lock(s_mutex);
    Changes &kept = s_pending[path];
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const auto found = kept.find(it.key());
        if (found != kept.end())
            found->value = it.value();
        else
            kept.insert(it.key(), {it.value(), onDisk.value(it.key())});
    }
    s_files = int(s_pending.size());
}

void forget(const QString &path, const Changes &done)
{
    if (done.isEmpty())
        return;
    const std::lock_guard lock(s_mutex);
    const auto found = s_pending.find(path);
    if (found == s_pending.end())
        return;
    for (auto it = done.cbegin(); it != done.cend(); ++it) {
        const auto kept = found->find(it.key());
        if (kept != found->end() && sameValue(kept->value, it->value))
            found->erase(kept);
    }
    if (found->isEmpty())
        s_pending.erase(found);
    s_files = int(s_pending.size());
}

Changes overtaken(const Changes &changes, const QVariantMap &onDisk)
{
    Changes found;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!sameValue(onDisk.value(it.key()), it->base))
            found.insert(it.key(), *it);
    }
    return found;
}

void overlay(const QString &path, QVariantMap &values)
{
    const Changes changes = of(path);
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it->value.isValid())
            values.insert(it.key(), it->value);
        else
            values.remove(it.key());
    }
}

std::optional<QVariant> value(const QString &path, const QString &key)
{
    if (!any())
        return std::nullopt;
    const std::lock_guard lock(s_mutex);
    const auto file = s_pending.constFind(path);
    if (file == s_pending.cend())
        return std::nullopt;
    const auto found = file->constFind(key);
    if (found == file->cend())
        return std::nullopt;
    return found->value;
}

} // namespace pendingpreferences
