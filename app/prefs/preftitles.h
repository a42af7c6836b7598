// The titles of the options that decide whether a change does anything at all: a change they
// keep from doing anything names them to the user, so both read the same words.
#pragma once

#include <QString>

namespace preftitles {

inline const QString abUpdateContacts = QStringLiteral("Update Address Book contacts");
inline const QString abUpdateGroups = QStringLiteral("Update Address Book groups");
inline const QString gmUpdateGroups = QStringLiteral("Update groups");
inline const QString gmUpdatePeople = QStringLiteral("Update people");
inline const QString gmUpdateCompanies = QStringLiteral("Update companies");

// The address book's "never remove" options, under their heading: a deletion they keep from
// happening names them.
inline const QString neverRemoveHeading = QStringLiteral("Never remove");
inline const QString neverRemoveSmartGroups = QStringLiteral("Smart groups");
inline const QString neverRemoveManualGroups = QStringLiteral("Manual groups");
inline const QString neverRemoveCompanies = QStringLiteral("Companies");
inline const QString neverRemovePeople = QStringLiteral("People");

} // namespace preftitles
