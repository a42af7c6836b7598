/*
 * Names, installs and writes the custom properties that link persons and groups to Google entries.
 * The four names of each class come from preferences through keptWhileScopesAnswer, and every
 * accessor below reads them from there. Schema setup checks the identifier property first, then
 * the data mask, version and as-of date properties, logs with the class's own texts, and stops at
 * the first property it cannot add. All writes go through setLinkProperty, where a null value
 * removes the property.
 */
#include "addressbook/google/linkproperties.h"

#include "addressbook/addressbookkeys.h"
#include "foundation/log.h"
#include "foundation/text/textdate.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"

namespace AddressBookTool {

namespace {

// What adding the properties of one record class says and logs.
struct SchemaTexts
{
    // Whose schema is read and extended.
    RecordClass recordClass;
    // Names the operation in the message logged when one of the other three properties fails.
    QString operation;
    // Logged when the identifier property is already in the schema.
    QString found;
    QString added;
    // Logged when the identifier property is missing and cannot be added; setup then stops.
    QString identifierFailed;
    // Used when this property is missing and cannot be added.
    QString dataMaskFailed;
    QString versionFailed;
    QString asOfDateFailed;
};

const SchemaTexts &groupTexts()
{
    // Built once, at the first call.
    static const SchemaTexts texts{
        RecordClass::Group,
        QStringLiteral("addTolvaneGroupProperties"),
        QStringLiteral("ABGroup records - Custom Tolvane properties were found"),
        QStringLiteral("ABGroup records - Custom Tolvane properties were NOT found --> "
                       "successfully added"),
        QStringLiteral("ERROR: ABGroup records - Custom Tolvane properties were NOT found --> "
                       "Unable to add properties"),
        QStringLiteral("ERROR: Unable to add Tolvane DataMask property to ABGroup"),
        QStringLiteral("ERROR: Unable to add Tolvane Google LastModDate property to ABGroup"),
        QStringLiteral("ERROR: Unable to add Tolvane Google AsOfDate property to ABGroup"),
    };
    return texts;
}

const SchemaTexts &personTexts()
{
    static const SchemaTexts texts{
        RecordClass::Person,
        QStringLiteral("addTolvaneContactProperties"),
        QStringLiteral("ABPerson records - Custom Tolvane properties were found"),
        QStringLiteral("(ABPerson records - Custom Tolvane properties were NOT found --> "
                       "successfully added"),
        QStringLiteral("ERROR: ABPerson records - Custom Tolvane properties were NOT found --> "
                       "Unable to add properties"),
        QStringLiteral("ERROR: Unable to add Tolvane DataMask property to ABPerson"),
        QStringLiteral("ERROR: Unable to add Tolvane Google LastModDate property to ABPerson"),
        QStringLiteral("ERROR: Unable to add Tolvane Google AsOfDate property to ABPerson"),
    };
    return texts;
}

QString preference(const QString &key)
{
    return UserDefaults::standard().stringForKey(key);
}

bool addStringProperty(RecordClass recordClass, const QString &name)
{
    // Success only when the book reports exactly one property added.
    return AddressBook::shared()->addPropertiesAndTypes(recordClass,
                                                        {{name, PropertyType::String}}) == 1;
}

bool addLinkProperties(const SchemaTexts &texts, const LinkPropertyNames &names)
{
    const QStringList existing = AddressBook::shared()->properties(texts.recordClass);
    // Only the identifier's state decides which text is logged; the other three are added without
    // a line when they succeed.
    if (existing.contains(names.identifier)) {
        tlog::write(texts.found);
    } else if (addStringProperty(texts.recordClass, names.identifier)) {
        tlog::write(texts.added);
    } else {
        tlog::write(texts.identifierFailed);
        return false;
    }
    const std::pair<QString, QString> others[] = {
        {names.dataMask, texts.dataMaskFailed},
        {names.version, texts.versionFailed},
        {names.asOfDate, texts.asOfDateFailed},
    };
    for (const auto &[name, failure] : others) {
        // A property already present is skipped; the first that cannot be added ends the setup
        // with false, and those after it are not tried.
        if (!existing.contains(name) && !addStringProperty(texts.recordClass, name)) {
            tlog::message(QStringLiteral("AddressBookTool"), texts.operation, failure);
            return false;
        }
    }
    return true;
}

// A transfer names the link properties of each of its records: read once while a scope of
// preference reads lasts.
const LinkPropertyNames &contactNames()
{
    return keptWhileScopesAnswer([] {
        // Fields in declaration order: identifier, version, as-of date, data mask.
        return LinkPropertyNames{preference(abkeys::googleContactIDPropertyName),
                                 preference(abkeys::googleContactVersionPropertyName),
                                 preference(abkeys::googleContactAsOfDatePropertyName),
                                 preference(abkeys::googleContactDataMaskPropertyName)};
    });
}

const LinkPropertyNames &groupNames()
{
    return keptWhileScopesAnswer([] {
        return LinkPropertyNames{preference(abkeys::googleGroupIDPropertyName),
                                 preference(abkeys::googleGroupVersionPropertyName),
                                 preference(abkeys::googleGroupAsOfDatePropertyName),
                                 preference(abkeys::googleGroupDataMaskPropertyName)};
    });
}

} // namespace

QString contactIDPropertyName()
{
    return contactNames().identifier;
}

QString groupIDPropertyName()
{
    return groupNames().identifier;
}

LinkPropertyNames contactLinkPropertyNames()
{
    // Returned by value, so the caller keeps its own copy of the names.
    return contactNames();
}

LinkPropertyNames groupLinkPropertyNames()
{
    return groupNames();
}

void setLinkProperty(Record &record, const QString &property, const QString &value)
{
    // Only a null string removes: QString() removes the property, while an empty but non-null
    // string is written.
    if (value.isNull())
        record.removeLinkValueForProperty(property);
    else
        record.setLinkValueForProperty(value, property);
}

bool addTolvaneGroupProperties()
{
    return addLinkProperties(groupTexts(), groupLinkPropertyNames());
}

bool addTolvaneContactProperties()
{
    return addLinkProperties(personTexts(), contactLinkPropertyNames());
}

void setGoogleID(const QString &googleID, const GroupPtr &group)
{
    // A null group or person is ignored.
    if (group)
        setLinkProperty(*group, groupIDPropertyName(), googleID);
}

void setGoogleID(const QString &googleID, const PersonPtr &person)
{
    if (person)
        setLinkProperty(*person, contactIDPropertyName(), googleID);
}

void writeTransferStamp(const RecordPtr &record, const LinkPropertyNames &names,
                        const QDateTime &entryUpdated, const QDateTime &asOf)
{
    // Dereferences record without a check, so callers pass a non-null record.
    setLinkProperty(*record, names.asOfDate, textdate::format(asOf));
    setLinkProperty(*record, names.version, textdate::format(entryUpdated));
    // The data mask preference is read again at every stamp.
    setLinkProperty(*record, names.dataMask, preference(abkeys::addressBookDataMask));
}

} // namespace AddressBookTool
