#pragma once

// While one lives, the people a download makes for its contacts are saved in steps rather than
// each at once. Saving each person as it was made cost a whole transaction per contact, most of
// a download into an empty book. A person made from a contact that a crash loses unsaved is made
// again from that contact by the next download, so no duplicate follows and nothing is lost; the
// download saves the rest itself at its end. Runs nest.
class DownloadSaves
{
public:
    // The people made between two saves. Few enough that a save encodes its people while what
    // the download wrote into them is still in the processor's cache: a save of a thousand read
    // them back from memory, and took a third longer for it.
    static constexpr int kPeoplePerSave = 200;

    DownloadSaves();
    ~DownloadSaves();
    DownloadSaves(const DownloadSaves &) = delete;
    DownloadSaves &operator=(const DownloadSaves &) = delete;

    // Whether a person just made is to be saved now: always outside a run, else at every
    // kPeoplePerSave-th person of the run.
    static bool saveNewPersonNow();

private:
    static int s_runs;
    static int s_unsavedPeople;
};
