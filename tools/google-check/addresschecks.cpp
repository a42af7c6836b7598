#include "tools/google-check/addresschecks.h"

#include "platform/gdata/people/peopleaddressparts.h"

#include <QStringList>

#include <algorithm>

namespace addresschecks {

namespace {

// A made-up address in the layout of the United States, whose parts are known here: nothing of
// the account's.
const QJsonObject kParts{{"streetAddress", "12 Check Street"},
                         {"extendedAddress", "Suite 5"},
                         {"city", "Checkton"},
                         {"region", "CA"},
                         {"postalCode", "94043"},
                         {"country", "United States"},
                         {"countryCode", "US"}};
const QString kText = QStringLiteral("12 Check Street\nSuite 5\nCheckton, CA 94043\nUnited States");

struct Way
{
    const char *name;
    const char *type;
    bool text;
    bool parts;
};

constexpr Way kWays[] = {
    {"textAlone", "home", true, false},
    {"partsAlone", "work", false, true},
    {"textAndParts", "other", true, true},
};

QJsonObject written(const Way &way)
{
    QJsonObject address = way.parts ? kParts : QJsonObject();
    if (way.text)
        address.insert("formattedValue", kText);
    address.insert("type", QLatin1String(way.type));
    return address;
}

// The text with each part known here named in its place, longest first so that no part is found
// inside another.
QString layoutOf(QString text)
{
    QStringList keys = kParts.keys();
    std::sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return kParts.value(a).toString().size() > kParts.value(b).toString().size();
    });
    for (const QString &key : keys)
        text.replace(kParts.value(key).toString(), u'{' + key + u'}');
    return text;
}

QJsonObject describeWay(const Way &way, const QJsonObject &read)
{
    QStringList keys = read.keys();
    keys.removeAll(QStringLiteral("metadata"));
    QJsonObject section{{"keys", QJsonArray::fromStringList(keys)}};
    const QString formatted = read.value(QLatin1String("formattedValue")).toString();
    if (way.text)
        section.insert("formattedValueAsSent", formatted == kText);
    else
        section.insert("formattedValueLayout", layoutOf(formatted));
    // Of the parts sent, those that came back otherwise; of a text alone, the parts Google made
    // of it and those that are not what the text meant.
    QJsonArray made;
    QJsonArray otherwise;
    for (const peopleaddressparts::Key &key : peopleaddressparts::kKeys) {
        const QString name = QLatin1String(key.name);
        const QJsonValue value = read.value(name);
        if (!value.isUndefined())
            made.append(name);
        if ((way.parts || !value.isUndefined()) && value != kParts.value(name))
            otherwise.append(name);
    }
    if (way.parts) {
        section.insert("partsOtherThanSent", otherwise);
    } else {
        section.insert("partsMadeOfTheText", made);
        section.insert("partsMadeOtherThanMeant", otherwise);
    }
    return section;
}

} // namespace

QJsonArray addressesEachWay()
{
    QJsonArray addresses;
    for (const Way &way : kWays)
        addresses.append(written(way));
    return addresses;
}

QJsonObject describe(const QJsonArray &read)
{
    QJsonObject section;
    for (const Way &way : kWays) {
        const auto found = std::find_if(read.begin(), read.end(), [&](const QJsonValue &item) {
            return item.toObject().value(QLatin1String("type")).toString() ==
                   QLatin1String(way.type);
        });
        section.insert(QLatin1String(way.name), found == read.end()
                                                    ? QJsonObject{{"missing", true}}
                                                    : describeWay(way, found->toObject()));
    }
    return section;
}

} // namespace addresschecks
