// The group table's context menu: a new group, the rename and deletion of the selected groups,
// the set operator and Show All, each item enabled by the group rows selected.
#pragma once

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QStringList>

#include <memory>

// What the items' enabling reads.
struct GroupMenuSelection
{
    // The "groupType" of each selected group row.
    QStringList selectedGroupTypes;
    bool useIntersection = false;
};

class GroupContextMenu : public QObject
{
    Q_OBJECT

public:
    explicit GroupContextMenu(QObject *parent = nullptr);
    ~GroupContextMenu() override;

    QMenu *menu() const { return m_menu.get(); }
    // The item that sends the operation; null for none.
    QAction *item(const QString &action) const { return m_items.value(action); }

    // Enables every item for the selection and names the set operator's other choice.
    void validate(const GroupMenuSelection &selection);

signals:
    // An item was chosen: the operation it sends ("editGroup:").
    void itemActivated(const QString &action);

private:
    void addItem(const QString &title, const QString &action);

    std::unique_ptr<QMenu> m_menu;
    QHash<QString, QAction *> m_items;
};
