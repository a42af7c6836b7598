#pragma once

#include <QString>

// The options a contact is built or updated from its person by (the preferences "gmUpdate..." and
// the tag of created records). An upload builds thousands of contacts: they are read once while a
// PreferenceReadScope lasts, and at every call outside one.
struct UploadOptions
{
    bool name = false;
    bool company = false;
    bool notes = false;
    bool appendNotes = false;
    bool jobTitle = false;
    bool urlsInNotes = false;
    bool createDate = false;
    bool tagCreated = false;
    QString tag;
    bool emails = false;
    bool phones = false;
    bool postals = false;
    bool ims = false;
    bool memberships = false;

    // Holds until the next call.
    static const UploadOptions &current();
};
