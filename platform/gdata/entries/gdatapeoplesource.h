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
        // The text the JSON lies in, UTF-8 as it came. A full account holds this for every person
        // and each of its values, so an entry and the values read with it share one text, of
        // which each holds its own part.
        QByteArray text;
        // An entry's clientData items that the projection it was read through kept out of sight.
        QJsonArray hiddenClientData;
    };
    // None for what was not read on the People protocol, as for every value of an Atom feed: such
    // a value carries one pointer and an empty part, and copying, moving or freeing it reads
    // nothing more.
    QSharedDataPointer<Data> m_data;
    // Where in the text the JSON lies: a person's text is far shorter than this can count.
    qint32 m_from = 0;
    qint32 m_size = 0;
};
