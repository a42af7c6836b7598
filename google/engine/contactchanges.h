// The engine brings a held contact list up to date by asking Google only for the contacts changed
// since that list, instead of the whole account: when it may, since when, and how the changed
// entries go into the held list.
#pragma once

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdatafeed.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

class ContactChanges
{
public:
    // What a held list was read from, and the service's count of writes the changes may not
    // show, then.
    struct Source
    {
        QString account;
        QUrl feedURL;
        quint64 writesNotInChanges = 0;
    };

    // What the changes are asked since: the time of the held list on Atom, the sync token it
    // ended with on People.
    struct Since
    {
        QDateTime time;
        QString syncToken;
        bool operator==(const Since &) const = default;
    };

    // A whole list of the source was read.
    void wholeListRead(const Source &source, const GDataFeed &list, const QDateTime &now);
    // The changes since the held list's time or token were applied to it.
    void changesApplied(const GDataFeed &changes, const QDateTime &now);
    void forget() { m_base.reset(); }

    // What to ask the changes of the source since, or nothing when only a whole list will do:
    // there is none of that source, a write ended since that the changes may not show (an entry
    // changed in place that Google refused, a photo), or the held list is too old to trust
    // Google still keeps every tombstone since.
    std::optional<Since> changesSince(const Source &source, const QDateTime &now) const;

    // The held contacts with each changed entry in the place of the one of its identifier (or of
    // one of its previous identifiers), the
    // new ones added and the deleted ones gone; a list that shows deleted entries keeps their
    // tombstones instead. Unchanged contacts stay the same objects.
    static std::vector<GDataEntryContactPtr> applied(const std::vector<GDataEntryContactPtr> &held,
                                                     const std::vector<GDataEntryPtr> &changes,
                                                     bool keepDeleted);

private:
    struct Base
    {
        Source source;
        Since from;
        QDateTime readAt;
        QDateTime wholeListReadAt;
    };
    std::optional<Base> m_base;
};
