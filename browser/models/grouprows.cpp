/*
 * Builds the sorted rows of the group table. Fixed rows from user defaults come first, then one
 * row per Google group. System groups are kept or hidden by preferences. Other groups are marked
 * by whether an auto-AB push entry that synchronizes names them. Each row's groupOrder is a
 * two-digit string built from groupOrders, which turns the three sort preferences into one order
 * per kind. A final stable sort goes by that string, then by name.
 */
#include "browser/models/grouprows.h"

#include "browser/models/browserlistkeys.h"
#include "foundation/vozuveva/vozuvevawindows.h"
#include "google/engine/listkeys.h"
#include "google/entries/groupaccessors.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/defaults/userdefaults.h"

#include <algorithm>
#include <array>

// The group and contact rows' icons, found on the "images" search path.
static void initRowImages()
{
    Q_INIT_RESOURCE(rowimages);
}

namespace grouprows {

namespace {

constexpr int kIconSize = 15;
constexpr float kIconOffset = 3.0F;

// Google's system groups carry this prefix in their display names; the text after it becomes the
// row title.
const QString kSystemGroupPrefix = QStringLiteral("System Group: ");

// These values are the ones the sort preferences hold, and they also index orderOf in groupOrders.
enum Kind { SystemGroups = 0, OwnGroups = 1, GoogleGroups = 2 };

GroupRow makeRow(const QString &title, const QString &identifier, const QString &type, int order,
                 const QString &iconName)
{
    // The order is zero-padded to two digits because rows sort by string. For example, 5 becomes
    // "05" and sorts before "30". Orders here reach at most 20 + 10*2 + 3 = 43.
    return {
        title, identifier, type, QStringLiteral("%1").arg(order, 2, 10, QChar(u'0')),
        QSharedPointer<QTextDocument>(
            VozuVeva::nameWithImageForTitle(title, iconName, kIconSize, kIconOffset).release())};
}

// Google's system groups shown beside the All row, each by its own preference.
struct ShownSystemGroup
{
    // A substring searched for in the group's display name. The first entry that matches decides
    // the row.
    const char *nameHolds;
    const QString &preference;
};
const ShownSystemGroup kShownSystemGroups[] = {
    {"orker", browserlistkeys::showGoogleSystemGroupCoworkers},
    {"amily", browserlistkeys::showGoogleSystemGroupFamily},
    {"riends", browserlistkeys::showGoogleSystemGroupFriends},
};

void appendOwnRows(QList<GroupRow> &rows, const GroupOrders &orders)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Only in push mode, and with the setting on, does the No Group row get the bound icon.
    const bool noGroupBound = pushmode::current() != pushmode::kNoPush &&
                              defaults.boolForKey(pushkeys::autoABUsesContactsWithoutGroups);
    const QString own = QStringLiteral("tolvane_32");
    // Six fixed rows; each title comes from user defaults and also serves as the row identifier.
    for (const QString *key : {&listkeys::systemGroupRecent, &listkeys::systemGroupNoGroup,
                               &listkeys::systemGroupCompany, &listkeys::systemGroupMale,
                               &listkeys::systemGroupFemale, &listkeys::systemGroupNoGender}) {
        const QString title = defaults.stringForKey(*key);
        const bool bound = key == &listkeys::systemGroupNoGroup && noGroupBound;
        rows.append(makeRow(title, title, QStringLiteral("c"), orders.ownGroups,
                            bound ? QStringLiteral("abBindBlank") : own));
    }
    // The suggested row uses the system groups' order, so it sorts among them rather than with the
    // own rows.
    if (defaults.boolForKey(browserlistkeys::showGoogleSystemGroupSuggested)) {
        const QString title = defaults.stringForKey(listkeys::systemGroupEmailOnly);
        rows.append(
            makeRow(title, title, QStringLiteral("b"), orders.systemGroups, systemGroupIconName));
    }
}

std::optional<GroupRow> systemGroupRow(const GDataEntryContactGroup &group, const QString &name,
                                       const GroupOrders &orders)
{
    // For example, "System Group: Friends" gives "Friends". Callers pass only names that contain
    // the prefix.
    const QString title = name.mid(name.indexOf(kSystemGroupPrefix) + kSystemGroupPrefix.size());
    // Order 10 puts this row before every kind, since kind orders start at 20.
    if (name.contains(u"My C"))
        return makeRow(title, group.identifier(), QStringLiteral("a"), 10, systemGroupIconName);
    for (const ShownSystemGroup &shown : kShownSystemGroups) {
        if (name.contains(QLatin1String(shown.nameHolds))) {
            // A matched group whose preference is off is hidden rather than tried against later
            // entries.
            if (!UserDefaults::standard().boolForKey(shown.preference))
                return std::nullopt;
            return makeRow(title, group.identifier(), QStringLiteral("b"), orders.systemGroups,
                           systemGroupIconName);
        }
    }
    // System groups that match no entry are not shown.
    return std::nullopt;
}

GroupRow googleGroupRow(const GDataEntryContactGroup &group, const QString &name,
                        const GroupOrders &orders, const QList<AutoABGroup> &pushed)
{
    // Bound means a pushed entry has the same display name. groupRows has already dropped entries
    // that do not synchronize.
    const auto bound = std::find_if(pushed.begin(), pushed.end(),
                                    [&](const AutoABGroup &row) { return row.groupName == name; });
    // Within the Google kind, the offsets sort smart-bound rows (+1) before plain-bound ones (+2)
    // before unbound ones (+3).
    if (bound == pushed.end())
        return makeRow(name, group.identifier(), QStringLiteral("f"), orders.googleGroups + 3,
                       QStringLiteral("GoogleGroup3"));
    if (bound->abid.contains(u"ABSmart"))
        return makeRow(name, group.identifier(), QStringLiteral("d"), orders.googleGroups + 1,
                       QStringLiteral("abBindSmart"));
    return makeRow(name, group.identifier(), QStringLiteral("e"), orders.googleGroups + 2,
                   QStringLiteral("abBindBlank"));
}

} // namespace

// Worked example: preferences (2,0,1) give Google 20, System 30 and Own 40. With (0,0,1), System
// takes 20 and place 1 is skipped as a repeat. Own takes 40, and Google, named nowhere, takes the
// free place 1 as 30.
GroupOrders groupOrders(int first, int second, int third)
{
    // Out of range, each preference stands for its own place's kind.
    const std::array<int, 3> kinds = {first >= 0 && first <= 2 ? first : int(SystemGroups),
                                      second >= 0 && second <= 2 ? second : int(OwnGroups),
                                      third >= 0 && third <= 2 ? third : int(GoogleGroups)};
    // Each kind takes the order of the first place that names it. The preferences should hold a
    // permutation; a kind that none names takes the first place whose kind was named before, so
    // that every kind has an order of its own.
    std::array<int, 3> orderOf = {0, 0, 0};
    std::array<bool, 3> placeTaken = {false, false, false};
    for (int place = 0; place < 3; ++place) {
        // Zero marks a kind not yet ordered; real orders are 20 or more.
        if (orderOf[size_t(kinds[size_t(place)])] == 0) {
            orderOf[size_t(kinds[size_t(place)])] = 20 + 10 * place;
            placeTaken[size_t(place)] = true;
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        if (orderOf[size_t(kind)] != 0)
            continue;
        // A free place always exists: each assignment takes one place, so unordered kinds and
        // untaken places stay equal in number.
        const auto free = std::find(placeTaken.begin(), placeTaken.end(), false);
        *free = true;
        orderOf[size_t(kind)] = 20 + 10 * int(free - placeTaken.begin());
    }
    return {orderOf[SystemGroups], orderOf[OwnGroups], orderOf[GoogleGroups]};
}

QList<GroupRow> groupRows(const std::vector<GDataEntryContactGroupPtr> &groups,
                          const std::optional<QList<AutoABGroup>> &autoABGroups)
{
    // Registers the row icon resources once, on the first call.
    static const bool imagesRegistered = (initRowImages(), true);
    Q_UNUSED(imagesRegistered);
    UserDefaults &defaults = UserDefaults::standard();
    QList<AutoABGroup> pushed;
    if (autoABGroups) {
        std::copy_if(autoABGroups->begin(), autoABGroups->end(), std::back_inserter(pushed),
                     [](const AutoABGroup &row) { return row.doSynch; });
    }
    const GroupOrders orders = groupOrders(defaults.integerForKey(browserlistkeys::groupSortFirst),
                                           defaults.integerForKey(browserlistkeys::groupSortSecond),
                                           defaults.integerForKey(browserlistkeys::groupSortThird));
    QList<GroupRow> rows;
    rows.reserve(qsizetype(groups.size()) + 1);
    appendOwnRows(rows, orders);
    for (const GDataEntryContactGroupPtr &group : groups) {
        // The display name alone decides whether a group is a system group or a Google group.
        const QString name = tolvane::entryDisplayName(*group);
        if (name.contains(kSystemGroupPrefix)) {
            if (std::optional<GroupRow> row = systemGroupRow(*group, name, orders))
                rows.append(std::move(*row));
        } else {
            rows.append(googleGroupRow(*group, name, orders, pushed));
        }
    }
    const Qt::CaseSensitivity names = defaults.boolForKey(browserlistkeys::groupSortNoCase)
                                          ? Qt::CaseInsensitive
                                          : Qt::CaseSensitive;
    // The sort is stable, so rows with equal order and equal name keep the order they were
    // appended in.
    std::stable_sort(rows.begin(), rows.end(), [&](const GroupRow &a, const GroupRow &b) {
        if (a.groupOrder != b.groupOrder)
            return a.groupOrder < b.groupOrder;
        return a.groupName.compare(b.groupName, names) < 0;
    });
    return rows;
}

} // namespace grouprows
