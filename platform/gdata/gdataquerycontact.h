// A feed query: the feed URL with the parameters the engine sets.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

class GDataQueryContact
{
public:
    static GDataQueryContact contactQueryWithFeedURL(const QUrl &feedURL);

    QUrl feedURL() const { return m_feedURL; }
    void setShouldShowDeleted(bool show) { m_showDeleted = show; }
    bool shouldShowDeleted() const { return m_showDeleted; }
    void setMaxResults(int max) { m_maxResults = max; }
    void setIsAscendingOrder(bool ascending) { m_ascending = ascending; }
    void setStartIndex(int index) { m_startIndex = index; }
    // Only the entries changed at or after this time (Atom's updated-min).
    void setUpdatedMin(const QDateTime &updatedMin) { m_updatedMin = updatedMin; }
    QDateTime updatedMin() const { return m_updatedMin; }
    // People: only the persons changed since the list that ended with this sync token, the
    // deleted ones as tombstones.
    void setSyncToken(const QString &token) { m_syncToken = token; }
    QString syncToken() const { return m_syncToken; }
    // People: a whole list ends with the token its changes can be asked since.
    void setRequestsSyncToken(bool requests) { m_requestsSyncToken = requests; }
    bool requestsSyncToken() const { return m_requestsSyncToken; }

    // The feed URL with showdeleted, max-results, sortorder, start-index and updated-min as set.
    QUrl URL() const;

private:
    QUrl m_feedURL;
    bool m_showDeleted = false;
    std::optional<int> m_maxResults;
    std::optional<bool> m_ascending;
    std::optional<int> m_startIndex;
    QDateTime m_updatedMin;
    QString m_syncToken;
    bool m_requestsSyncToken = false;
};
