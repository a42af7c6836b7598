/*
 * Supplies the default bodies of GoogleContactToolUIDelegate's optional hooks: each does nothing,
 * except that showsContactBrowserRows answers true and confirmGoogleDeletes sends without asking.
 */
#include "google/engine/googlecontacttooluidelegate.h"

void GoogleContactToolUIDelegate::cleanupGUIforProcess(const QString &, const QString &,
                                                       const std::optional<GDataError> &)
{}

void GoogleContactToolUIDelegate::setLastAction(const QString &) {}

void GoogleContactToolUIDelegate::setContactArray(const QList<QVariantMap> &) {}

bool GoogleContactToolUIDelegate::showsContactBrowserRows() const
{
    // True lets the engine build the browser rows right after a fetch; a window that overrides
    // this to answer false makes them wait.
    return true;
}

void GoogleContactToolUIDelegate::contactBrowserRowReplaced(const QString &) {}

void GoogleContactToolUIDelegate::setGroupArray(const std::vector<GDataEntryContactGroupPtr> &) {}

void GoogleContactToolUIDelegate::determineGoogleGroupCounts() {}

void GoogleContactToolUIDelegate::openBrowserView(GoogleContactTool *) {}

void GoogleContactToolUIDelegate::openDataMover(GoogleContactTool *) {}
void GoogleContactToolUIDelegate::beginBulkAddressBookChange() {}
void GoogleContactToolUIDelegate::endBulkAddressBookChange() {}

void GoogleContactToolUIDelegate::confirmGoogleDeletes(
    const std::function<std::vector<GDataEntryPtr>()> &, const std::function<void()> &send)
{
    // With nobody to ask, doomed is never called and the delete goes on at once.
    send();
}
