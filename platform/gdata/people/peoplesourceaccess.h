// The People mapping's way into the JSON that values and entries carry from a read. The JSON is
// held as its text and parsed again when asked for: a parsed object costs a few hundred bytes for
// every object nested in it, eight times its text for a person, and a full account holds tens of
// thousands of persons with their values.
#pragma once

#include "platform/gdata/entries/gdatapeoplesource.h"

#include <QByteArrayView>
#include <QJsonObject>

struct PeopleSourceAccess
{
    // The JSON as it was read; empty when there was none.
    static QJsonObject read(const GDataPeopleSource &source);
    static bool hasRead(const GDataPeopleSource &source)
    {
        return source.m_data && source.m_size > 0;
    }
    static void setRead(GDataPeopleSource &source, const QJsonObject &json);
    // A source of a JSON object's whole text as read (parsed before, so it is known to be one).
    static GDataPeopleSource sourceOfText(const QByteArray &text);
    // source reads the JSON object whose text lies within whole's, and shares whole's text rather
    // than holding a copy; the clientData items it kept out of sight stay its own.
    static void setReadWithin(GDataPeopleSource &source, const GDataPeopleSource &whole,
                              QByteArrayView text);

    static const QJsonArray &hiddenClientData(const GDataPeopleSource &source);
    static void setHiddenClientData(GDataPeopleSource &source, QJsonArray items);

private:
    static GDataPeopleSource::Data &data(GDataPeopleSource &source);
};
