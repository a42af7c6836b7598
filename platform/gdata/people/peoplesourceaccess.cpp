/*
 * Gives access to a GDataPeopleSource's internals: a source reads its JSON from a window (m_from,
 * m_size) in text held in its m_data, which also carries hidden client data. read parses that
 * window, setRead and sourceOfText put fresh text in place, and setReadWithin points a source at
 * part of another source's text. data creates m_data on first write.
 */
#include "platform/gdata/people/peoplesourceaccess.h"

#include "platform/gdata/people/peoplejson.h"

QJsonObject PeopleSourceAccess::read(const GDataPeopleSource &source)
{
    if (!hasRead(source))
        return {};
    // fromRawData wraps the window without copying it; text that does not parse reads as an empty
    // object.
    return peoplejson::parseObject(
               QByteArray::fromRawData(source.m_data->text.constData() + source.m_from,
                                       source.m_size))
        .value_or(QJsonObject());
}

void PeopleSourceAccess::setRead(GDataPeopleSource &source, const QJsonObject &json)
{
    // Clearing a source that has no data leaves it without any.
    if (json.isEmpty() && !source.m_data)
        return;
    const QByteArray text = json.isEmpty() ? QByteArray() : peoplejson::compact(json);
    data(source).text = text;
    source.m_from = 0;
    source.m_size = qint32(text.size());
}

GDataPeopleSource PeopleSourceAccess::sourceOfText(const QByteArray &text)
{
    GDataPeopleSource source;
    data(source).text = text;
    source.m_size = qint32(text.size());
    return source;
}

void PeopleSourceAccess::setReadWithin(GDataPeopleSource &source, const GDataPeopleSource &whole,
                                       QByteArrayView text)
{
    const QByteArray &within = whole.m_data->text;
    Q_ASSERT(text.data() >= within.constData() &&
             text.data() + text.size() <= within.constData() + within.size());
    // The hidden client data lives in the Data being replaced, so it is kept and set again
    // afterwards.
    QJsonArray hidden = hiddenClientData(source);
    source.m_data = whole.m_data;
    source.m_from = qint32(text.data() - within.constData());
    source.m_size = qint32(text.size());
    setHiddenClientData(source, std::move(hidden));
}

const QJsonArray &PeopleSourceAccess::hiddenClientData(const GDataPeopleSource &source)
{
    // A static empty array lets a reference be returned for a source without data.
    static const QJsonArray none;
    return source.m_data ? source.m_data->hiddenClientData : none;
}

void PeopleSourceAccess::setHiddenClientData(GDataPeopleSource &source, QJsonArray items)
{
    // Left alone when nothing changes, so that a source sharing its text is not copied for it.
    if (items.isEmpty() && hiddenClientData(source).isEmpty())
        return;
    data(source).hiddenClientData = std::move(items);
}

GDataPeopleSource::Data &PeopleSourceAccess::data(GDataPeopleSource &source)
{
    if (!source.m_data)
        source.m_data = new GDataPeopleSource::Data;
    return *source.m_data;
}
