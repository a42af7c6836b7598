/*
 * Presents the contact group list as a flat, one-column Qt table model. setGroupArray stores the
 * groups and rebuilds the rows through grouprows::groupRows, resetting the model around the swap.
 * data answers each row's fields by role. Drag and drop go through m_dragDrop and only accept copy
 * actions.
 */
#include "browser/models/grouparraycontroller.h"

#include "browser/models/pasteboardtypes.h"
#include "browser/models/tabledragdrop.h"
#include "google/push/pushmode.h"

GroupArrayController::GroupArrayController(QObject *parent)
    : QAbstractTableModel(parent)
{}

void GroupArrayController::setGroupArray(const std::vector<GDataEntryContactGroupPtr> &groups)
{
    // Vectors compare element by element. An unchanged list skips the reset, so attached views
    // keep their selection.
    if (m_groupArrayCopy == groups)
        return;
    m_groupArrayCopy = groups;
    std::optional<QList<AutoABGroup>> pushed;
    // pushed stays empty when no provider is set or push is off. groupRows then treats every
    // Google group as unbound.
    if (m_autoABGroups && pushmode::current() != pushmode::kNoPush)
        pushed = m_autoABGroups();
    beginResetModel();
    m_rows = grouprows::groupRows(groups, pushed);
    endResetModel();
}

int GroupArrayController::rowCount(const QModelIndex &parent) const
{
    // The model is flat: only the invisible root has rows, so any valid parent gets zero.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GroupArrayController::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant GroupArrayController::data(const QModelIndex &index, int role) const
{
    // Rejects indexes from another model, rows out of range, and indexes with a parent before
    // m_rows is indexed.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const GroupRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.groupName;
    case IdentifierRole:
        return row.identifier;
    case GroupTypeRole:
        return row.groupType;
    case GroupOrderRole:
        return row.groupOrder;
    case NameWithImageRole:
        return QVariant::fromValue(row.nameWithImage);
    default:
        return {};
    }
}

Qt::ItemFlags GroupArrayController::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled | Qt::ItemNeverHasChildren;
}

QStringList GroupArrayController::mimeTypes() const
{
    return pasteboardtypes::groupTableDrops;
}

QMimeData *GroupArrayController::mimeData(const QModelIndexList &indexes) const
{
    // The drag data names the dragged rows by their identifiers.
    return rowsDragData(*this, indexes, m_dragDrop, pasteboardtypes::groupRows,
                        [this](int row) { return m_rows[row].identifier; });
}

bool GroupArrayController::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                           int, const QModelIndex &parent) const
{
    // Refuses every action but copy, and everything when no drag-drop helper is set. The helper
    // decides by the data and the target.
    return action == Qt::CopyAction && m_dragDrop && m_dragDrop->canDrop(data, row, parent);
}

bool GroupArrayController::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                        const QModelIndex &parent)
{
    return action == Qt::CopyAction && m_dragDrop && m_dragDrop->drop(data, row, parent);
}
