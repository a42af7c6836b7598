// The titles of the options that decide whether a full update does anything at all: a pass with
// all of them off names them to the user, so both read the same words.
#pragma once

#include <QString>

namespace preftitles {

inline const QString abUpdateContacts = QStringLiteral("Update Address Book contacts");
inline const QString abUpdateGroups = QStringLiteral("Update Address Book groups");
inline const QString gmUpdateGroups = QStringLiteral("Update groups");
inline const QString gmUpdatePeople = QStringLiteral("Update people");
inline const QString gmUpdateCompanies = QStringLiteral("Update companies");

} // namespace preftitles
