/*
 * Builds a DownloadOptions value from UserDefaults, reading one key for each field. current()
 * hands this read to keptWhileScopesAnswer. As the header describes, the options are read once
 * while a PreferenceReadScope lasts and read again at each call made outside one.
 */
#include "google/download/downloadoptions.h"

#include "addressbook/addressbookkeys.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlekeys.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"

namespace {

DownloadOptions read()
{
    UserDefaults &defaults = UserDefaults::standard();
    DownloadOptions options;
    options.name = defaults.boolForKey(googlekeys::abUpdateName);
    options.company = defaults.boolForKey(googlekeys::abUpdateCompany);
    options.notes = defaults.boolForKey(googlekeys::abUpdateNotes);
    options.appendNotes = defaults.boolForKey(googlekeys::abUpdateAppendNotes);
    options.tagCreated = defaults.boolForKey(googlekeys::abDoTagCreatedRecords);
    // The tag is read even when tagCreated is false.
    options.tag = defaults.stringForKey(googlekeys::abTagForCreatedRecords);
    // This is the one option taken from the address book's keys rather than from Google's.
    options.createDate = defaults.boolForKey(abkeys::abUpdateIncludeCreateDate);
    options.jobTitle = defaults.boolForKey(googlekeys::abUpdateTitle);
    options.email = defaults.boolForKey(googlekeys::abUpdateEmail);
    options.phone = defaults.boolForKey(googlekeys::abUpdatePhone);
    options.im = defaults.boolForKey(googlekeys::abUpdateIM);
    options.postal = defaults.boolForKey(googlekeys::abUpdatePostal);
    options.memberships = defaults.boolForKey(googlekeys::abUpdateMemberships);
    options.picture = defaults.boolForKey(googlekeys::abUpdatePicture);
    options.removeGroups = defaults.boolForKey(googlekeys::abUpdateRemoveABGroups);
    // Read as an integer, not a flag: the header gives 0 as work, 1 as home and any other value as
    // other.
    options.imUseHome = defaults.integerForKey(googlekeys::abUpdateIMUseHome);
    options.dataMaskName = defaults.stringForKey(googlekeys::googleDataMask);
    return options;
}

} // namespace

const DownloadOptions &DownloadOptions::current()
{
    return keptWhileScopesAnswer([] { return read(); });
}
