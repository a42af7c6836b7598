// The items of the group table's context menu: their titles and the operations they send.
#pragma once

#include <QString>

namespace groupmenuitems {

inline const QString newGroup = QStringLiteral("newGroup:");
inline const QString editGroup = QStringLiteral("editGroup:");
// The selected groups' delete sheet, whichever table was touched last.
inline const QString deleteGroups = QStringLiteral("deleteGroups:");
inline const QString toggleSetOperator = QStringLiteral("toggleSetOperator:");
inline const QString showAllAction = QStringLiteral("showAllAction:");

inline const QString newGroupTitle = QStringLiteral("New Group");
inline const QString editGroupTitle = QStringLiteral("Edit Group");
inline const QString deleteTitle = QStringLiteral("Delete");
inline const QString showAllTitle = QStringLiteral("Show All Contacts");

} // namespace groupmenuitems
