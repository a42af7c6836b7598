#pragma once

#include "platform/gdata/entries/gdataextendedproperty.h"

#include <QString>

// The data mask: "dm" and the update options of the Address Book to Google direction, ten flags
// as "1" or "0" and three integers in decimal. It is compared whole and used as an element name
// of the extended property, never parsed.
namespace datamask {

// The mask of the options as the preferences hold them now.
QString dataMaskFromPreferences();

// Stores dataMaskFromPreferences() in the preference googleDataMask.
void setGoogleDataMask();

// Whether an element of the program's property is a data mask element.
bool isDataMaskName(const QString &name);

// The program property's one data mask element (an element repeated under the same name counts
// once); nothing when it has none, or elements of two masks: the options it was written under
// cannot be told then.
const GDataExtendedProperty::XMLValue *onlyDataMaskElement(const GDataExtendedProperty *property);

} // namespace datamask
