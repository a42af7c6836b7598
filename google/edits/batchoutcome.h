#pragma once

#include "platform/gdata/entries/gdataentrybase.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a finished send did, told by the contacts and groups it named: for each kind of change a
// heading with the count, then the names; what Google refused, with its reason. Google's statuses
// and batch identifiers are no words for a person, and stay in the report kept for the record.
class BatchOutcome
{
public:
    // Whether Google did not take the entry: interrupted, without a status or with a failing one.
    static bool wasRefused(const GDataEntryBase &result);

    // The result under the name the user knows its entry by.
    void add(const GDataEntryBase &result, const QString &name);

    bool anyTaken() const { return !m_taken.isEmpty(); }
    bool anyRefused() const { return !m_refused.isEmpty(); }
    // What Google took.
    QString takenText() const;
    // What Google refused, then what it took.
    QString refusedText() const;

private:
    struct Paragraph
    {
        QString heading;
        GDataEntryBase::Kind kind;
        QStringList names;

        QString text() const;
    };

    static void addTo(QList<Paragraph> &paragraphs, const QString &heading,
                      GDataEntryBase::Kind kind, const QString &name);
    static QString textOf(const QList<Paragraph> &paragraphs);

    QList<Paragraph> m_taken;
    QList<Paragraph> m_refused;
};
