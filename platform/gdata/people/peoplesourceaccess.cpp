#include "platform/gdata/people/peoplesourceaccess.h"

#include "platform/gdata/people/peoplejson.h"

QJsonObject PeopleSourceAccess::read(const GDataPeopleSource &source)
{
    if (!hasRead(source))
        return {};
    return peoplejson::parseObject(source.m_data->read).value_or(QJsonObject());
}

void PeopleSourceAccess::setRead(GDataPeopleSource &source, const QJsonObject &json)
{
    if (json.isEmpty()) {
        if (source.m_data)
            source.m_data->read = {};
    } else {
        data(source).read = peoplejson::compact(json);
    }
}

void PeopleSourceAccess::setReadText(GDataPeopleSource &source, QByteArrayView text)
{
    data(source).read = text.toByteArray();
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
