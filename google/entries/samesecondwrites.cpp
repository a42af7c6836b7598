#include "google/entries/samesecondwrites.h"

#include <QHash>

namespace samesecondwrites {

namespace {

// The programs run on their main thread alone.
struct Versions
{
    QHash<QString, QDateTime> built;
    QHash<QString, QDateTime> taken;
};

Versions &versions()
{
    static Versions held;
    return held;
}

} // namespace

void noteBuilt(const QString &recordID, const QDateTime &modified, const QDateTime &now)
{
    Versions &held = versions();
    // A record changed in an earlier second than its write has a version text of its own.
    if (modified.isValid() && modified.toSecsSinceEpoch() == now.toSecsSinceEpoch())
        held.built.insert(recordID, modified);
    else
        held.built.remove(recordID);
}

void noteTaken(const QString &recordID)
{
    Versions &held = versions();
    // A write that failed leaves what Google took before. A version taken earlier and kept past
    // a later write of another second is never asked for: that write's texts differ.
    if (const auto built = held.built.constFind(recordID); built != held.built.cend()) {
        held.taken.insert(recordID, *built);
        held.built.erase(built);
    }
}

bool isTakenVersion(const QString &recordID, const QDateTime &modified)
{
    Versions &held = versions();
    const auto taken = held.taken.constFind(recordID);
    return taken != held.taken.cend() && *taken == modified;
}

} // namespace samesecondwrites
