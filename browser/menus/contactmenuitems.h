// The items of the contact table's context menu: their tags, titles and the operations they send.
#pragma once

#include <QString>

#include <array>

namespace contactmenuitems {

// The tags the menu's enabling and its run-time submenus go by.
enum Tag {
    kSetOperator = 1690,
    kMerge = 1700,
    kFindReplace = 1710,
    // The submenu that opens the desktop's search on one of the contact's values.
    kSpotlight = 1720,
    kViewMapToWork = 1730,
    kSendMapToWork = 1731,
    kViewMapToHome = 1735,
    kSendMapToHome = 1736,
    kScripts = 1740,
    kGroups = 1750,
    kRemoveMemberships = 1755,
    kFlags = 1765,
    kSendMessage = 1775,
    // Outside the range the other rules cover.
    kChoosePicture = 1800,
};

struct Item
{
    // 0 for an item the enabling leaves alone.
    int tag;
    QString title;
    // The operation sent; none for an item that carries a submenu.
    QString action;
};

inline const std::array<Item, 15> items = {{
    {0, QStringLiteral("Inspect"), QStringLiteral("editContact:")},
    {kChoosePicture, QStringLiteral("Choose Picture…"), QStringLiteral("chooseContactPicture:")},
    {0, QStringLiteral("Delete"), QStringLiteral("deleteItems:")},
    {kMerge, QStringLiteral("Merge Contacts"), QStringLiteral("mergeContacts:")},
    {kFindReplace, QStringLiteral("Find and Replace"), QStringLiteral("showBulkEdit:")},
    {kSpotlight, QStringLiteral("Search Desktop For"), QString()},
    {kViewMapToWork, QStringLiteral("View Map to Work"), QStringLiteral("viewMapToWork:")},
    {kSendMapToWork, QStringLiteral("Mail Map to Work"), QStringLiteral("sendMapToWork:")},
    {kViewMapToHome, QStringLiteral("View Map to Home"), QStringLiteral("viewMapToHome:")},
    {kSendMapToHome, QStringLiteral("Mail Map to Home"), QStringLiteral("sendMapToHome:")},
    {kSendMessage, QStringLiteral("Send Message"), QStringLiteral("showMessage:")},
    {kGroups, QStringLiteral("Groups"), QString()},
    {kRemoveMemberships, QStringLiteral("Remove from All Groups"),
     QStringLiteral("bulkRemoveMemberships:")},
    {kFlags, QStringLiteral("Flag As"), QString()},
    {kScripts, QStringLiteral("Scripts"), QString()},
}};

// The items of the flags submenu.
inline const std::array<Item, 4> flags = {{
    {0, QStringLiteral("Male"), QStringLiteral("flagAsMale:")},
    {0, QStringLiteral("Female"), QStringLiteral("flagAsFemale:")},
    {0, QStringLiteral("Person"), QStringLiteral("flagAsPerson:")},
    {0, QStringLiteral("Company"), QStringLiteral("flagAsCompany:")},
}};

// The operation of an item of the desktop search submenu, sent with the item's value.
inline const QString showSpotlightWindow = QStringLiteral("showSpotlightWindow:");

// The keys of the current contact whose values the desktop search submenu offers, in its order.
inline const std::array<const char *, 10> spotlightKeys = {
    "name",        "org",       "job",       "workEmail",    "homeEmail",
    "mobilePhone", "workPhone", "homePhone", "workLocation", "homeLocation"};

} // namespace contactmenuitems
