/*
 * Builds the contact table's context menu once, with its flags, groups and desktop search
 * submenus, and keeps each tagged item in m_items so later calls can find it by tag. Choosing an
 * item that has an operation emits itemActivated with that operation, and choosing a desktop
 * search item emits spotlightChosen with its value. validate sets each tagged item's enabling from
 * a ContactMenuSelection and reads whether the groups submenu has rows, so buildGroupsMenu runs
 * first for the groups items to reflect the current contact.
 */
#include "browser/menus/contactcontextmenu.h"

#include "browser/menus/contactmenuitems.h"
#include "browser/selection/selectiontexts.h"
#include "foundation/text/zeltorstring.h"
#include "platform/scripting/desktopsearch.h"

#include <algorithm>

namespace {

// The range validateMenuItem has rules for, kSetOperator through kSendMessage; any tag outside it
// except kChoosePicture is enabled.
constexpr int kFirstValidatedTag = 1690;
constexpr int kLastValidatedTag = 1775;

} // namespace

ContactContextMenu::ContactContextMenu(QObject *parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
    , m_groupsMenu(std::make_unique<QMenu>())
    , m_flagsMenu(std::make_unique<QMenu>())
    , m_spotlightMenu(std::make_unique<QMenu>())
{
    using namespace contactmenuitems;
    m_menu->setObjectName(QStringLiteral("contactContextMenu"));
    // The set operator item comes first, above a separator, with the intersection title;
    // setSetOperatorTitle changes its text later.
    addItem(*m_menu, kSetOperator, selectiontexts::changeToIntersection,
            QStringLiteral("toggleSetOperator:"));
    m_menu->addSeparator();
    for (const Item &entry : items)
        addItem(*m_menu, entry.tag, entry.title, entry.action);
    // Flag items get tag 0, so they stay out of m_items and validate never touches them; only the
    // Flag As item's enabling governs the submenu.
    for (const Item &flag : flags)
        addItem(*m_flagsMenu, 0, flag.title, flag.action);
    m_items.value(kGroups)->setMenu(m_groupsMenu.get());
    m_items.value(kFlags)->setMenu(m_flagsMenu.get());
    m_items.value(kSpotlight)->setMenu(m_spotlightMenu.get());
    // A disabled item says why it is.
    m_menu->setToolTipsVisible(true);
    m_spotlightMenu->setToolTipsVisible(true);
}

ContactContextMenu::~ContactContextMenu() = default;

QAction *ContactContextMenu::addItem(QMenu &menu, int tag, const QString &title,
                                     const QString &action)
{
    QAction *const made = menu.addAction(title);
    // Named for what it sends, so the item of an operation can be found.
    made->setObjectName(action);
    made->setData(tag);
    // Tag 0 keeps the action out of m_items, so neither validate nor item() reaches it.
    if (tag != 0)
        m_items.insert(tag, made);
    if (!action.isEmpty())
        connect(made, &QAction::triggered, this, [this, action] { emit itemActivated(action); });
    return made;
}

bool ContactContextMenu::validateMenuItem(int tag, const ContactMenuSelection &selection)
{
    using namespace contactmenuitems;
    const int c = selection.countOfSelectedContacts;
    // Tested before the range check because kChoosePicture (1800) lies above kLastValidatedTag and
    // would otherwise fall through as enabled.
    if (tag == kChoosePicture)
        return c == 1 && selection.hasPhotoLink;
    if (tag < kFirstValidatedTag || tag > kLastValidatedTag)
        return true;
    switch (tag) {
    case kSetOperator:
        return selection.selectedGroupRows > 1;
    case kMerge:
    case kFindReplace:
        return c >= 2;
    case kSpotlight:
    case kGroups:
        return c == 1;
    case kViewMapToWork:
    case kSendMapToWork:
        return c == 1 && selection.hasWorkMap;
    case kViewMapToHome:
    case kSendMapToHome:
        return c == 1 && selection.hasHomeMap;
    case kRemoveMemberships:
    case kFlags:
        return c != 0;
    case kSendMessage:
        return c != 0 && selection.hasEmail;
    default:
        return true;
    }
}

void ContactContextMenu::validate(const ContactMenuSelection &selection)
{
    // Read once, before the loop, from what buildGroupsMenu last put in the submenu.
    const bool hasGroups = !m_groupsMenu->isEmpty();
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        bool enabled = validateMenuItem(it.key(), selection);
        // Both groups items pass only when their own rule holds and the submenu has at least one
        // row, so one contact selected but no groups still gives a disabled Groups item.
        if (it.key() == contactmenuitems::kGroups ||
            it.key() == contactmenuitems::kRemoveMemberships)
            enabled = enabled && hasGroups;
        it.value()->setEnabled(enabled);
    }
}

void ContactContextMenu::buildGroupsMenu(const QList<GroupRow> &groupArray,
                                         const QString &myContactsID,
                                         const QStringList &memberships)
{
    QList<GroupRow> rows;
    for (const GroupRow &row : groupArray) {
        if (row.identifier != myContactsID && memberships.contains(row.identifier))
            rows.append(row);
    }
    // QString's operator< compares UTF-16 code units, so the order is case-sensitive ("Zeta"
    // before "alpha"); stable_sort keeps groupArray's order among equal names.
    std::stable_sort(rows.begin(), rows.end(), [](const GroupRow &a, const GroupRow &b) {
        return a.groupName < b.groupName;
    });
    m_groupsMenu->clear();
    for (const GroupRow &row : rows)
        m_groupsMenu->addAction(row.groupName);
    // Set here as well as in validate, so the items match the new rows without waiting for the
    // next validate.
    const bool hasGroups = !rows.isEmpty();
    m_items.value(contactmenuitems::kGroups)->setEnabled(hasGroups);
    m_items.value(contactmenuitems::kRemoveMemberships)->setEnabled(hasGroups);
}

void ContactContextMenu::buildSpotlightMenu(const QVariantMap &contact, bool searchOffered)
{
    m_spotlightMenu->clear();
    // Items follow spotlightKeys' order, skipping keys whose value zeltor::hasValue rejects; a
    // contact with none leaves the submenu empty.
    for (const char *key : contactmenuitems::spotlightKeys) {
        const QString value = contact.value(QString::fromLatin1(key)).toString();
        if (!zeltor::hasValue(value))
            continue;
        // An ampersand of the value is shown, not taken for a shortcut's mark.
        QAction *const item =
            m_spotlightMenu->addAction(QString(value).replace(u'&', QStringLiteral("&&")));
        item->setObjectName(contactmenuitems::showSpotlightWindow);
        item->setEnabled(searchOffered);
        if (!searchOffered)
            item->setToolTip(desktopsearch::kNoSearchReason);
        // The lambda keeps the unescaped value, so the signal carries the text without the doubled
        // ampersands.
        connect(item, &QAction::triggered, this, [this, value] { emit spotlightChosen(value); });
    }
    m_items.value(contactmenuitems::kSpotlight)
        ->setToolTip(searchOffered ? QString() : desktopsearch::kNoSearchReason);
}

void ContactContextMenu::setScriptsMenu(QMenu *scripts)
{
    m_items.value(contactmenuitems::kScripts)->setMenu(scripts);
}

void ContactContextMenu::setSetOperatorTitle(const QString &title)
{
    m_items.value(contactmenuitems::kSetOperator)->setText(title);
}
