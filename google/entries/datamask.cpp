/*
 * Builds the data mask from the update preferences, stores it as a preference, and finds the one
 * mask element in an extended property. dataMaskFromPreferences reads ten boolean and three
 * integer preferences in a fixed order, and setGoogleDataMask writes that result back.
 * onlyDataMaskElement scans a property's elements, recognising mask elements by the "dm" prefix
 * test of isDataMaskName.
 */
#include "google/entries/datamask.h"

#include "google/engine/googlekeys.h"
#include "platform/defaults/userdefaults.h"

namespace datamask {

QString dataMaskFromPreferences()
{
    UserDefaults &defaults = UserDefaults::standard();
    // The order of both arrays fixes each option's place in the mask; reordering them changes
    // every mask, so none would match the masks already stored.
    const QString *const flags[] = {
        &googlekeys::gmUpdateName,    &googlekeys::gmUpdateEmail, &googlekeys::gmUpdatePhone,
        &googlekeys::gmUpdatePostal,  &googlekeys::gmUpdateIM,    &googlekeys::gmUpdateMemberships,
        &googlekeys::gmUpdateCompany, &googlekeys::gmUpdateTitle, &googlekeys::gmUpdatePicture,
        &googlekeys::gmUpdateNotes,
    };
    const QString *const numbers[] = {&googlekeys::gmUpdateAppendNotes,
                                      &googlekeys::gmUpdateNameFormat,
                                      &googlekeys::gmUpdateNicknameUsage};
    QString mask = QStringLiteral("dm");
    for (const QString *key : flags)
        mask += defaults.boolForKey(*key) ? u'1' : u'0';
    // The integers follow with no separator: all ten flags on and values 1, 2 and 0 give
    // "dm1111111111120".
    for (const QString *key : numbers)
        mask += QString::number(defaults.integerForKey(*key));
    return mask;
}

void setGoogleDataMask()
{
    UserDefaults::standard().setString(dataMaskFromPreferences(), googlekeys::googleDataMask);
}

bool isDataMaskName(const QString &name)
{
    return name.startsWith(QLatin1String("dm"));
}

const GDataExtendedProperty::XMLValue *onlyDataMaskElement(const GDataExtendedProperty *property)
{
    if (!property)
        return nullptr;
    const GDataExtendedProperty::XMLValue *found = nullptr;
    // Several elements under one mask name still yield the first of them; a second, different mask
    // name makes the result null.
    for (const GDataExtendedProperty::XMLValue &value : property->XMLValues()) {
        if (!isDataMaskName(value.first))
            continue;
        if (!found)
            found = &value;
        else if (found->first != value.first)
            return nullptr;
    }
    return found;
}

} // namespace datamask
