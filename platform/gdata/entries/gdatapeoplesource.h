// The People JSON that a value or an entry was read from. Only the People mapping opens it (through
// peoplesourceaccess.h); everything else just carries it along, and a copy of the value copies it,
// so a write-back keeps the keys the entry classes do not model.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QSharedData>
#include <QSharedDataPointer>

class GDataPeopleSource
{
    friend struct PeopleSourceAccess;

    struct Data : QSharedData
    {
        // The text the JSON lies in, UTF-8 as it came, and where in it: a full account holds this
        // for every person and value, so a value's JSON is a slice of its entry's text, which the
        // two share, rather than a copy of its own.
        QByteArray text;
        qsizetype from = 0;
        qsizetype size = 0;
        // An entry's clientData items that the projection it was read through kept out of sight.
        QJsonArray hiddenClientData;
    };
    // None for what was not read on the People protocol, as for every value of an Atom feed: such
    // a value carries one pointer, and copying, moving or freeing it reads nothing more.
    QSharedDataPointer<Data> m_data;
};
