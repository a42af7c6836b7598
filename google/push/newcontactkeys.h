#pragma once

#include <QString>

// The keys by which a new-contact panel (the main program's New Contact sheet, the agent's quick
// entry) chooses the Google groups of its contact: preferences ticking the system groups, and the
// panel's own choice of a group.
namespace newcontactkeys {

inline const QString family = QStringLiteral("family");
inline const QString friends = QStringLiteral("friends");
inline const QString coworkers = QStringLiteral("coworkers");
inline const QString googleGroup = QStringLiteral("googleGroup");
// The group choice that stands for none.
inline const QString noGroup = QStringLiteral("- No Group -");

} // namespace newcontactkeys
