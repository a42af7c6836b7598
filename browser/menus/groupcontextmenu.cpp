#include "browser/menus/groupcontextmenu.h"

#include "browser/menus/groupmenuitems.h"
#include "browser/selection/selectiontexts.h"
#include "browser/toolbar/browsertoolbar.h"
#include "browser/toolbar/toolbaritems.h"

GroupContextMenu::GroupContextMenu(QObject *parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
{
    using namespace groupmenuitems;
    m_menu->setObjectName(QStringLiteral("groupContextMenu"));
    addItem(newGroupTitle, newGroup);
    addItem(editGroupTitle, editGroup);
    addItem(deleteTitle, deleteGroups);
    m_menu->addSeparator();
    addItem(selectiontexts::changeToIntersection, toggleSetOperator);
    addItem(showAllTitle, showAllAction);
}

GroupContextMenu::~GroupContextMenu() = default;

void GroupContextMenu::addItem(const QString &title, const QString &action)
{
    QAction *const made = m_menu->addAction(title);
    // Named for what it sends, so the item of an operation can be found.
    made->setObjectName(action);
    m_items.insert(action, made);
    connect(made, &QAction::triggered, this, [this, action] { emit itemActivated(action); });
}

void GroupContextMenu::validate(const GroupMenuSelection &selection)
{
    using namespace groupmenuitems;
    const QStringList &types = selection.selectedGroupTypes;
    // Only the account's own groups have a name at Google to change.
    m_items.value(editGroup)->setEnabled(types.size() == 1 && types.front() >= QLatin1String("d"));
    // Deleting follows the toolbar's Delete with the group table touched last.
    ToolbarSelection asDeleted;
    asDeleted.isGroupSelection = true;
    asDeleted.selectedGroupTypes = types;
    m_items.value(deleteGroups)
        ->setEnabled(!types.isEmpty() &&
                     BrowserToolbar::validateToolbarItem(toolbaritems::deleteItem, asDeleted));
    QAction *const setOperator = m_items.value(toggleSetOperator);
    setOperator->setEnabled(types.size() >= 2);
    setOperator->setText(selection.useIntersection ? selectiontexts::changeToUnion
                                                   : selectiontexts::changeToIntersection);
}
