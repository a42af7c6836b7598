#pragma once

#include <QString>

// The options a Google contact is written into a person by (the preferences "abUpdate..." and
// the tag of created records), with the name of the data mask element of the program's extended
// property. A download writes thousands of contacts: they are read once while a
// PreferenceReadScope lasts, and at every call outside one.
struct DownloadOptions
{
    bool name = false;
    bool company = false;
    bool notes = false;
    bool appendNotes = false;
    bool tagCreated = false;
    QString tag;
    bool createDate = false;
    bool jobTitle = false;
    bool email = false;
    bool phone = false;
    bool im = false;
    bool postal = false;
    bool memberships = false;
    bool picture = false;
    bool removeGroups = false;
    // Which label an instant-messaging handle gets: 0 work, 1 home, any other value other.
    int imUseHome = 0;
    QString dataMaskName;

    // Holds until the next call.
    static const DownloadOptions &current();
};
