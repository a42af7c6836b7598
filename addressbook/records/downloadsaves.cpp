/*
 * Keeps, in statics, the number of live runs and the people made since the last save; the end of
 * the outermost run clears the count.
 */
#include "addressbook/records/downloadsaves.h"

int DownloadSaves::s_runs = 0;
int DownloadSaves::s_unsavedPeople = 0;

DownloadSaves::DownloadSaves()
{
    ++s_runs;
}

DownloadSaves::~DownloadSaves()
{
    if (--s_runs == 0)
        s_unsavedPeople = 0;
}

bool DownloadSaves::saveNewPersonNow()
{
    if (s_runs == 0)
        return true;
    // Example: the 200th person since the last save returns true and restarts the count.
    if (++s_unsavedPeople < kPeoplePerSave)
        return false;
    s_unsavedPeople = 0;
    return true;
}
