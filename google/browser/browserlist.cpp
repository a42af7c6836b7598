/*
 * Rebuilds a contact list's browser rows in contact order. Rows kept from earlier builds are
 * reused, and only contacts without one get a new row without addresses, with progress reported
 * for each. Also finds the single row for a Google identifier.
 */
#include "google/browser/browserlist.h"

#include "google/browser/browserdictionary.h"
#include "google/browser/pseudogroups.h"
#include "google/engine/googlekeys.h"
#include "google/engine/listkeys.h"
#include "google/lookups/lookuplog.h"
#include "google/lookups/lookuptexts.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"

#include <algorithm>

namespace browserlist {

void setContactBrowserArray(GoogleContactLists &lists, const QList<GDataEntryContactPtr> &contacts,
                            BrowserRowsProgress &progress)
{
    // The list's rows are emptied before the new ones are built and set.
    lists.setBrowserRows({}, {});
    // Counts the rows still to build; the progress and the gender preference are touched only when
    // this is above zero.
    const qsizetype toBuild = std::count_if(
        contacts.begin(), contacts.end(), [&](const auto &c) { return !lists.keptBrowserRow(*c); });
    if (toBuild > 0) {
        UserDefaults &defaults = UserDefaults::standard();
        // Gender icons need type icons on and at least one contact in the male or female
        // pseudo-group; genderIcon reads the stored result.
        const bool genderImages = defaults.boolForKey(listkeys::useTypeIcons) &&
                                  (!pseudogroups::maleArray(lists).isEmpty() ||
                                   !pseudogroups::femaleArray(lists).isEmpty());
        defaults.setBool(genderImages, googlekeys::useGenderBasedImages);
        progress.setProgressCurValue(0.0);
        progress.setProgressMaxValue(double(toBuild));
        progress.updateUserInfoWithMessage(lookuptexts::processingGoogleData);
    }
    QList<QVariantMap> rows;
    rows.reserve(contacts.size());
    double done = 0.0;
    // Every row built reads the same options.
    const PreferenceReadScope samePreferences;
    for (const GDataEntryContactPtr &contact : contacts) {
        const GoogleContactLists::KeptBrowserRow *kept = lists.keptBrowserRow(*contact);
        if (!kept) {
            // Advanced before each build, e.g. with 3 to build the maximum is 3 and the values go
            // 1, 2, 3.
            progress.setProgressCurValue(done += 1.0);
            lists.keepBrowserRow(contact,
                                 {tolvane::browserDictionaryWithoutAddresses(*contact), {}});
            // Read back from the list, so the row appended below is the one the list keeps.
            kept = lists.keptBrowserRow(*contact);
        }
        rows.append(kept->row);
    }
    // Rows and contacts go in together, in the same order.
    lists.setBrowserRows(std::move(rows), contacts);
}

std::optional<QVariantMap> contactBrowserEntryForID(const GoogleContactLists &lists,
                                                    const QString &identifier)
{
    // A null identifier or an empty row list finds nothing.
    if (identifier.isNull() || lists.browserRowsAsBuilt().isEmpty())
        return std::nullopt;
    const QList<int> positions = lists.browserRowPositions(identifier);
    // Duplicates are logged and then give no row, as does an identifier with no row.
    if (positions.size() > 1)
        lookuplog::nonUnique(QStringLiteral("contactBrowserEntryForID:"),
                             lookuptexts::nonUniqueBrowserEntry, identifier);
    if (positions.size() != 1)
        return std::nullopt;
    return lists.browserRow(positions.front());
}

} // namespace browserlist
