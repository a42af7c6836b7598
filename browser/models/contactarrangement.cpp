/*
 * Three steps the contact table's model runs in turn: filter row positions by their search texts,
 * build one collation key per row, then sort the filtered positions by those keys.
 */
#include "browser/models/contactarrangement.h"

#include "google/browser/browsersearchtext.h"

#include <algorithm>

namespace contactarrangement {

std::vector<int> searchedPositions(const QStringList &searchTexts, const QString &foldedSearch)
{
    std::vector<int> positions;
    positions.reserve(size_t(searchTexts.size()));
    for (int i = 0; i < int(searchTexts.size()); ++i) {
        // Positions are pushed in index order, so the result is ascending, which is the engine's
        // order when no sort follows.
        if (browsersearch::matches(searchTexts[i], foldedSearch))
            positions.push_back(i);
    }
    return positions;
}

std::vector<QCollatorSortKey> sortKeys(const QList<QVariantMap> &rows, const QString &key,
                                       bool ignoreCase)
{
    // Folded first: the C locale's collation compares code points and takes no case setting.
    const QCollator collator;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(rows.size()));
    for (const QVariantMap &row : rows) {
        const QString value = row.value(key).toString();
        keys.push_back(collator.sortKey(ignoreCase ? value.toCaseFolded() : value));
    }
    return keys;
}

void sortPositions(std::vector<int> &positions, const std::vector<QCollatorSortKey> &keys,
                   Qt::SortOrder order)
{
    const auto before = [&](int a, int b) {
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    };
    // Descending swaps the comparator's arguments rather than reversing the result, so equal keys
    // still keep their order: keys b, a, b at positions 0, 1, 2 give 1, 0, 2 ascending and 0, 2, 1
    // descending.
    if (order == Qt::AscendingOrder)
        std::stable_sort(positions.begin(), positions.end(), before);
    else
        std::stable_sort(positions.begin(), positions.end(),
                         [&](int a, int b) { return before(b, a); });
}

} // namespace contactarrangement
