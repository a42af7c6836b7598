#include "google/upload/uploadoptions.h"

#include "google/engine/googlekeys.h"
#include "google/upload/googleelementkeys.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"

namespace {

UploadOptions read()
{
    UserDefaults &defaults = UserDefaults::standard();
    UploadOptions options;
    options.name = defaults.boolForKey(googlekeys::gmUpdateName);
    options.company = defaults.boolForKey(googlekeys::gmUpdateCompany);
    options.notes = defaults.boolForKey(googlekeys::gmUpdateNotes);
    options.appendNotes = defaults.boolForKey(googlekeys::gmUpdateAppendNotes);
    options.jobTitle = defaults.boolForKey(googlekeys::gmUpdateTitle);
    options.urlsInNotes = defaults.boolForKey(googlekeys::gmUpdateIncludeURLsInNotes);
    options.createDate = defaults.boolForKey(googlekeys::gmUpdateIncludeCreateDate);
    options.tagCreated = defaults.boolForKey(googlekeys::gmDoTagCreatedRecords);
    options.tag = defaults.stringForKey(googlekeys::gmTagForCreatedRecords);
    options.emails = defaults.boolForKey(googlekeys::gmUpdateEmail);
    options.phones = defaults.boolForKey(googlekeys::gmUpdatePhone);
    options.postals = defaults.boolForKey(googlekeys::gmUpdatePostal);
    options.ims = defaults.boolForKey(googlekeys::gmUpdateIM);
    options.memberships = defaults.boolForKey(googlekeys::gmUpdateMemberships);
    return options;
}

} // namespace

const UploadOptions &UploadOptions::current()
{
    return keptWhileScopesAnswer([] { return read(); });
}
