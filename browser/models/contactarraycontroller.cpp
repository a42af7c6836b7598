/*
 * Presents the engine's browser rows as a table model whose row r is the row at position
 * m_arranged[r] in m_rows. takeEngineRows shares the engine's row and contact lists,
 * computeSortKeys makes one key per row for the sort column, and arrange picks and orders
 * positions from the search and those keys; rearrange redoes arrange while moving persistent
 * indexes. Rows get their address keys only when rowAt first reads them, and search texts are made
 * only at a non-empty search, so both start over whenever m_rows is taken anew.
 */
#include "browser/models/contactarraycontroller.h"

#include "browser/models/contactarrangement.h"
#include "browser/models/contactcolumns.h"
#include "browser/models/pasteboardtypes.h"
#include "browser/models/tabledragdrop.h"
#include "google/browser/browserdictionary.h"
#include "google/browser/browsersearchtext.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

const QString kGID = QStringLiteral("gID");
const QString kName = QStringLiteral("name");
const QString kNameWithImage = QStringLiteral("nameWithImage");

} // namespace

ContactArrayController::ContactArrayController(const GoogleContactLists &lists, QObject *parent)
    : QAbstractTableModel(parent)
    , m_lists(lists)
{
    takeEngineRows();
    arrange();
}

void ContactArrayController::takeEngineRows()
{
    // Both lists are taken together so positions in m_rows and m_rowContacts match; the old rows'
    // search texts are dropped and sort keys are made for the new rows.
    m_rows = m_lists.browserRowsAsBuilt();
    m_rowContacts = m_lists.browserRowContacts();
    m_searchTexts.reset();
    computeSortKeys();
}

bool ContactArrayController::holdsEngineRows() const
{
    // Only the contacts list is compared, because writing an address into m_rows detaches that
    // list from the engine's, while m_rowContacts is never written.
    return m_rowContacts.isSharedWith(m_lists.browserRowContacts());
}

const QVariantMap &ContactArrayController::rowAt(int position) const
{
    // Read through std::as_const so that the shared list is not detached, and so copied, when the
    // row already has what it needs.
    const QVariantMap &built = std::as_const(m_rows)[position];
    const GDataEntryContactPtr &contact = m_rowContacts[position];
    if (!contact || tolvane::hasBrowserAddresses(built))
        return built;
    QVariantMap &row = m_rows[position];
    // While the engine holds the rows taken, its row, so that the addresses are read once.
    if (holdsEngineRows())
        row = m_lists.browserRow(position);
    else
        tolvane::addBrowserAddresses(row, *contact);
    return row;
}

const QStringList &ContactArrayController::searchTexts() const
{
    if (!m_searchTexts) {
        // While shared, the engine's texts line up with m_rows by position; otherwise each row's
        // text is made from rowAt, which adds its addresses first.
        if (holdsEngineRows()) {
            m_searchTexts = m_lists.browserSearchTexts();
        } else {
            QStringList texts;
            texts.reserve(m_rows.size());
            for (int position = 0; position < int(m_rows.size()); ++position)
                texts.append(browsersearch::searchText(rowAt(position)));
            m_searchTexts = std::move(texts);
        }
    }
    return *m_searchTexts;
}

void ContactArrayController::computeSortKeys()
{
    m_sortKeys.clear();
    if (m_sortColumn < 0)
        return;
    const QString &identifier = contactcolumns::columns[size_t(m_sortColumn)].identifier;
    // An address column's keys need every row's addresses, so each row is loaded through rowAt
    // first; other columns read the rows as built.
    if (tolvane::isBrowserAddressKey(identifier)) {
        for (int position = 0; position < int(m_rows.size()); ++position)
            rowAt(position);
    }
    m_sortKeys = contactarrangement::sortKeys(m_rows, identifier, identifier == kName);
}

void ContactArrayController::arrange()
{
    // The empty search lets every row through without reading one.
    if (m_foldedSearch.isEmpty()) {
        // The identity order: 3 rows give positions 0, 1, 2, which a sort then reorders.
        m_arranged.resize(size_t(m_rows.size()));
        std::iota(m_arranged.begin(), m_arranged.end(), 0);
    } else {
        m_arranged = contactarrangement::searchedPositions(searchTexts(), m_foldedSearch);
    }
    if (m_sortColumn >= 0)
        contactarrangement::sortPositions(m_arranged, m_sortKeys, m_sortOrder);
}

void ContactArrayController::rearrange()
{
    emit layoutAboutToBeChanged();
    // Each persistent index is turned into its position in m_rows before arrange, since its row
    // number means nothing once m_arranged changes.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> positions;
    positions.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        positions.push_back(m_arranged[size_t(index.row())]);
    arrange();
    // rowOf inverts m_arranged, with -1 for a position no longer shown: with [4, 2, 7] before and
    // [2, 7] after, an index on row 1 (position 2) moves to row 0, and one on row 0 (position 4)
    // becomes invalid.
    std::vector<int> rowOf(size_t(m_rows.size()), -1);
    for (size_t row = 0; row < m_arranged.size(); ++row)
        rowOf[size_t(m_arranged[row])] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < int(before.size()); ++i) {
        const int row = rowOf[size_t(positions[size_t(i)])];
        after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ContactArrayController::contactRowsChanged()
{
    beginResetModel();
    takeEngineRows();
    arrange();
    endResetModel();
}

void ContactArrayController::contactRowReplaced(const QString &gID)
{
    const QList<int> positions = m_lists.browserRowPositions(gID);
    // Falls back to a full reset unless the gID has exactly one row, the row count is unchanged
    // and this model's row at that position is the same contact, since the quick path below
    // assumes every other position still holds its row.
    if (positions.size() != 1 || m_lists.browserRowsAsBuilt().size() != m_rows.size() ||
        std::as_const(m_rows)[positions.front()].value(kGID) != gID) {
        contactRowsChanged();
        return;
    }
    const int position = positions.front();
    const auto shown = std::find(m_arranged.begin(), m_arranged.end(), position);
    // The key from before the replacement, to tell whether the row's place in the sort can change.
    const std::optional<QCollatorSortKey> oldKey =
        m_sortColumn >= 0 ? std::optional(m_sortKeys[size_t(position)]) : std::nullopt;
    // The new lists are taken whole, so every row loses the address keys it was given and gets
    // them again through rowAt; only this position's sort key is remade and the others are kept.
    m_rows = m_lists.browserRowsAsBuilt();
    m_rowContacts = m_lists.browserRowContacts();
    m_searchTexts.reset();
    if (m_sortColumn >= 0) {
        const QString &identifier = contactcolumns::columns[size_t(m_sortColumn)].identifier;
        m_sortKeys[size_t(position)] =
            contactarrangement::sortKeys({rowAt(position)}, identifier, identifier == kName)
                .front();
    }
    const bool stillShown =
        m_foldedSearch.isEmpty() || browsersearch::matches(searchTexts()[position], m_foldedSearch);
    // The quick path needs the row to stay shown or hidden as it was and its key to compare equal;
    // then a shown row only repaints and a hidden one needs nothing, and any other case
    // rearranges.
    if ((shown != m_arranged.end()) == stillShown &&
        (!oldKey || m_sortKeys[size_t(position)].compare(*oldKey) == 0)) {
        if (stillShown) {
            const int row = int(shown - m_arranged.begin());
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        }
        return;
    }
    rearrange();
}

void ContactArrayController::setSearchString(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    m_foldedSearch = browsersearch::foldedSearchString(search);
    rearrange();
    // Emitted after rearrange, so the window reads a selection that has already moved.
    emit filterChanged();
}

const QVariantMap &ContactArrayController::arrangedObject(int row) const
{
    return rowAt(m_arranged[size_t(row)]);
}

QString ContactArrayController::gIDAt(int row) const
{
    return std::as_const(m_rows)[m_arranged[size_t(row)]].value(kGID).toString();
}

int ContactArrayController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_arranged.size());
}

int ContactArrayController::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(contactcolumns::columns.size());
}

QVariant ContactArrayController::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int position = m_arranged[size_t(index.row())];
    const ContactColumn &column = contactcolumns::columns[size_t(index.column())];
    // Only an address column reads the row's addresses.
    const QVariantMap &row = tolvane::isBrowserAddressKey(column.identifier)
                                 ? rowAt(position)
                                 : std::as_const(m_rows)[position];
    switch (role) {
    case Qt::DisplayRole:
        // Image columns give their value as decoration and nothing as display, so the view paints
        // them but shows no text.
        return column.isImage ? QVariant() : row.value(column.identifier);
    case Qt::DecorationRole:
        return column.isImage ? row.value(column.identifier) : QVariant();
    case NameWithImageRole:
        return row.value(kNameWithImage);
    case GIDRole:
        return row.value(kGID);
    default:
        return {};
    }
}

QVariant ContactArrayController::headerData(int section, Qt::Orientation orientation,
                                            int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return contactcolumns::columns[size_t(section)].title;
    if (role == ColumnIdentifierRole)
        return contactcolumns::columns[size_t(section)].identifier;
    return {};
}

Qt::ItemFlags ContactArrayController::flags(const QModelIndex &index) const
{
    // The invalid index stands for the table's empty area, which takes drops, so a drop below the
    // last row is possible.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
           Qt::ItemNeverHasChildren;
}

void ContactArrayController::sort(int column, Qt::SortOrder order)
{
    // A column past the end is ignored and keeps the current sort; any negative column clears the
    // sort, leaving the search's ascending positions in the engine's order.
    if (column >= columnCount())
        return;
    m_sortColumn = column < 0 ? -1 : column;
    m_sortOrder = order;
    computeSortKeys();
    rearrange();
}

QStringList ContactArrayController::mimeTypes() const
{
    return pasteboardtypes::contactTableDrops;
}

QMimeData *ContactArrayController::mimeData(const QModelIndexList &indexes) const
{
    return rowsDragData(*this, indexes, m_dragDrop, pasteboardtypes::contactRows,
                        [this](int row) { return gIDAt(row); });
}

bool ContactArrayController::canDropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                             int, const QModelIndex &parent) const
{
    // Only copy drops, and only once setDragDrop has given a handler.
    return action == Qt::CopyAction && m_dragDrop && m_dragDrop->canDrop(data, row, parent);
}

bool ContactArrayController::dropMimeData(const QMimeData *data, Qt::DropAction action, int row,
                                          int, const QModelIndex &parent)
{
    return action == Qt::CopyAction && m_dragDrop && m_dragDrop->drop(data, row, parent);
}
