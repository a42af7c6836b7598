/*
 * Checks field by field, over the update mask, whether a person read after a lost write answer
 * holds what the write sent.
 */
#include "platform/gdata/people/peoplewriteoutcome.h"

#include <QJsonArray>

namespace {

// Every key of a sent object except metadata must hold in the read one, and extra read keys are
// ignored. Arrays must match in length and order. Other values must be equal. For example, sent
// {value:"a"} holds in read {value:"a", formattedType:"Home"}.
bool holds(const QJsonValue &read, const QJsonValue &sent)
{
    if (sent.isObject()) {
        const QJsonObject sentObject = sent.toObject();
        const QJsonObject readObject = read.toObject();
        for (auto it = sentObject.begin(); it != sentObject.end(); ++it) {
            if (it.key() != QLatin1String("metadata") && !holds(readObject.value(it.key()), *it))
                return false;
        }
        // An empty sent object holds only against a read object.
        return read.isObject();
    }
    if (sent.isArray()) {
        const QJsonArray sentArray = sent.toArray();
        const QJsonArray readArray = read.toArray();
        if (!read.isArray() || readArray.size() != sentArray.size())
            return false;
        for (qsizetype i = 0; i < sentArray.size(); ++i) {
            if (!holds(readArray.at(i), sentArray.at(i)))
                return false;
        }
        return true;
    }
    return read == sent;
}

} // namespace

namespace peoplewriteoutcome {

// A mask field absent from sent compares as undefined, so the read must lack it too.
bool shows(const QJsonObject &read, const QJsonObject &sent, const QStringList &fields)
{
    for (const QString &field : fields) {
        // An empty list sent clears the field, which a read then leaves out.
        const QJsonValue sentValue = sent.value(field);
        const bool cleared = sentValue.isArray() && sentValue.toArray().isEmpty();
        if (cleared ? !read.value(field).toArray().isEmpty() : !holds(read.value(field), sentValue))
            return false;
    }
    return true;
}

} // namespace peoplewriteoutcome
