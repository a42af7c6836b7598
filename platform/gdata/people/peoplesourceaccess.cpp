#include "platform/gdata/people/peoplesourceaccess.h"

#include "platform/gdata/people/peoplejson.h"

QJsonObject PeopleSourceAccess::read(const GDataPeopleSource &source)
{
    if (!hasRead(source))
        return {};
    const GDataPeopleSource::Data &data = *source.m_data;
    return peoplejson::parseObject(
               QByteArray::fromRawData(data.text.constData() + data.from, data.size))
        .value_or(QJsonObject());
}

void PeopleSourceAccess::setRead(GDataPeopleSource &source, const QJsonObject &json)
{
    if (json.isEmpty()) {
        if (source.m_data)
            setReadSlice(source, {}, {});
    } else {
        const QByteArray text = peoplejson::compact(json);
        setReadSlice(source, text, text);
    }
}

void PeopleSourceAccess::setReadSlice(GDataPeopleSource &source, const QByteArray &whole,
                                      QByteArrayView text)
{
    Q_ASSERT(text.isEmpty() || (text.data() >= whole.constData() &&
                                text.data() + text.size() <= whole.constData() + whole.size()));
    GDataPeopleSource::Data &read = data(source);
    read.text = text.isEmpty() ? QByteArray() : whole;
    read.from = text.isEmpty() ? 0 : text.data() - whole.constData();
    read.size = text.size();
}

const QJsonArray &PeopleSourceAccess::hiddenClientData(const GDataPeopleSource &source)
{
    static const QJsonArray none;
    return source.m_data ? source.m_data->hiddenClientData : none;
}

void PeopleSourceAccess::setHiddenClientData(GDataPeopleSource &source, QJsonArray items)
{
    if (items.isEmpty() && !source.m_data)
        return;
    data(source).hiddenClientData = std::move(items);
}

GDataPeopleSource::Data &PeopleSourceAccess::data(GDataPeopleSource &source)
{
    if (!source.m_data)
        source.m_data = new GDataPeopleSource::Data;
    return *source.m_data;
}
