/*
 * Checks the confirmation sheet that each of the four full updates opens before it does anything.
 * kSheetCases is a table in which each row sets whether the side being written over holds data and
 * its backup mode, and gives the expected message, informative text and buttons, or no sheet at
 * all. The single test walks the rows in order on one open loader, so each row's preference values
 * overwrite those of the row before it. For each row it clicks the matching button and lets the
 * prompter give its default answer. It then checks the sheet shown, that no process ended, and
 * that the loader is idle; at the end it checks that no row sent a batch request.
 */
#include "tests/loader/window/dataloadertest.h"

#include "addressbook/addressbookkeys.h"
#include "google/engine/googlekeys.h"
#include "loader/loaderkeys.h"
#include "platform/defaults/userdefaults.h"

#include <QPushButton>

#include <optional>

namespace {

// The upload and download check texts open the informative text of most rows, either alone or
// followed by a note.
const char kUploadCheck[] = "Check the Google Contact Data Preferences to ensure that the desired "
                            "data will be uploaded to Google Contacts.";
const char kCopiedCheck[] =
    "Check the Google Contact Data Preferences to ensure that the desired data will be copied.";
const char kDownloadCheck[] = "Check the Address Book Data Preferences to ensure that the desired "
                              "data will be dowloaded to Address Book.";

// The order of the values matters, because the trace prints them as 0 to 3.
enum class Update { SimpleUpload, AdvancedUpload, SimpleDownload, AdvancedDownload };

struct SheetCase
{
    // Picks which button is clicked and whether the Google keys or the Address Book keys are set.
    Update update;
    // googleHasData for an upload, addressBookHasData for a download.
    bool hasData;
    // gmUpdateBackupMode for an upload, abUpdateBackupMode for a download.
    int backupMode;
    // The sheet: none when the mode opens none.
    std::optional<Prompt> expected;
};

Prompt sheet(const char *message, const QString &informative, const QStringList &buttons)
{
    return Prompt{QString::fromUtf8(message), informative, buttons};
}

// The check and the note are joined by two carriage returns: check "A" and note "B" give "A\r\rB".
QString withNote(const char *check, const char *note)
{
    return QString::fromUtf8(check) + "\r\r" + QString::fromUtf8(note);
}

// Every button list puts "Stop" at index 0.
const QStringList kProceed{"Stop", "Proceed"};
// These three-button choices appear only in the rows where the side has data and the backup mode
// is 1.
const QStringList kUploadBackupChoice{"Stop", "Backup, then Proceed",
                                      "Skip the backup, just Proceed"};
const QStringList kDownloadBackupChoice{"Stop", "Backup Address Book",
                                        "Skip the backup, just Proceed"};

const char kSimpleUpload[] =
    "Proceed with making your Google Contacts & Groups identical to your Address Book?";
const char kAdvancedUpload[] =
    "Proceed with copying your specified Address Book data to Google Contacts?";
const char kSimpleDownload[] = "Proceed with changing your Address Book, making it identical to "
                               "your Google Contacts & Groups?";
const char kAdvancedDownload[] =
    "Proceed with  changing your Address Book, by downloading the selected Google Contacts & "
    "Groups?";

// In each group of rows, mode 2 with data notes an automatic backup, mode 1 with data offers the
// backup buttons, and mode 0 notes that no backup will be made. Without data, each mode gets its
// own note. The last row of each group, like mode 3 or -1 for uploads and mode 2 for downloads,
// expects no sheet.
const SheetCase kSheetCases[] = {
    {Update::SimpleUpload, true, 2,
     sheet(kSimpleUpload,
           withNote(kUploadCheck, "Based on your cuurent preferences, Google data will be "
                                  "automatically backed up before the update."),
           kProceed)},
    {Update::SimpleUpload, true, 1,
     sheet(kSimpleUpload, QString::fromUtf8(kUploadCheck), kUploadBackupChoice)},
    {Update::SimpleUpload, true, 0,
     sheet(kSimpleUpload,
           withNote(kUploadCheck, "Based on your current preferences, Google data will NOT be "
                                  "backed up before the update."),
           kProceed)},
    {Update::SimpleUpload, false, 2,
     sheet(kSimpleUpload,
           withNote(kUploadCheck,
                    "Based on your current preferences, Google data should be backed up, however "
                    "since there is no current Google Contact data, no backup wiil occur."),
           kProceed)},
    {Update::SimpleUpload, false, 1,
     sheet(kSimpleUpload,
           withNote(kUploadCheck, "Based on your current preferences, there should be prompt for "
                                  "a back up, however since there is no current Google Contact "
                                  "data, no backup can occur."),
           kProceed)},
    {Update::SimpleUpload, false, 0,
     sheet(kSimpleUpload, withNote(kUploadCheck, "Currently there is no  Google Contact data."),
           kProceed)},
    {Update::SimpleUpload, true, 3, std::nullopt},
    {Update::SimpleUpload, true, -1, std::nullopt},

    {Update::AdvancedUpload, true, 2,
     sheet(kAdvancedUpload,
           withNote(kCopiedCheck, "Based on your preferences, Google data will be automatically "
                                  "backed up before the update."),
           kProceed)},
    {Update::AdvancedUpload, true, 1,
     sheet(kAdvancedUpload, QString::fromUtf8(kCopiedCheck), kUploadBackupChoice)},
    {Update::AdvancedUpload, true, 0,
     sheet(kAdvancedUpload,
           withNote(
               kCopiedCheck,
               "Based on your preferences, Google data will NOT be backed up before the update."),
           kProceed)},
    {Update::AdvancedUpload, false, 2,
     sheet(kAdvancedUpload,
           withNote(kCopiedCheck, "Based on your preferences, Google data should be backed up, "
                                  "however since there is no data, no backup wiil occur."),
           kProceed)},
    {Update::AdvancedUpload, false, 1,
     sheet(kAdvancedUpload,
           withNote(kCopiedCheck, "Based on your preferences, there should be prompt for a back "
                                  "up, however since there is no current Google data, no backup "
                                  "can occur."),
           kProceed)},
    {Update::AdvancedUpload, false, 0,
     sheet(kAdvancedUpload, withNote(kCopiedCheck, "There is no current Google data."), kProceed)},
    {Update::AdvancedUpload, false, 3, std::nullopt},

    {Update::SimpleDownload, true, 1,
     sheet(kSimpleDownload,
           QStringLiteral("Backup will use Address Book's internal backup.  Complete that process, "
                          "then re-request this function"),
           kDownloadBackupChoice)},
    {Update::SimpleDownload, true, 0,
     sheet(kSimpleDownload,
           withNote(kDownloadCheck, "Based on your current preferences, Address Book data will "
                                    "NOT be backed up before the update."),
           kProceed)},
    {Update::SimpleDownload, false, 1,
     sheet(kSimpleDownload,
           withNote(kDownloadCheck, "Based on your current preferences, there should be prompt "
                                    "for a back up, however since there is no current Address "
                                    "Book data, no backup can occur."),
           kProceed)},
    {Update::SimpleDownload, false, 0,
     sheet(kSimpleDownload, withNote(kDownloadCheck, "Currently there is no  Address Book data."),
           kProceed)},
    {Update::SimpleDownload, true, 2, std::nullopt},

    {Update::AdvancedDownload, true, 1,
     sheet(kAdvancedDownload, QString::fromUtf8(kDownloadCheck), kDownloadBackupChoice)},
    {Update::AdvancedDownload, true, 0,
     sheet(kAdvancedDownload,
           withNote(kDownloadCheck, "Based on your current preferences, Address Book data will "
                                    "NOT be backed up before the update."),
           kProceed)},
    {Update::AdvancedDownload, false, 1,
     sheet(kAdvancedDownload,
           withNote(kDownloadCheck, "Based on your current preferences, there should be prompt "
                                    "for a back up, however since there is no current Address "
                                    "Book data, no backup can occur."),
           kProceed)},
    {Update::AdvancedDownload, false, 0,
     sheet(kAdvancedDownload, withNote(kDownloadCheck, "Currently there is no  Address Book data."),
           kProceed)},
    {Update::AdvancedDownload, false, 2, std::nullopt},
};

using FullUpdateSheetTest = DataLoaderTest;

// Each full update first asks with a sheet whose texts and buttons follow whether the side it
// writes over holds data and how the preferences want it backed up; "Stop", the default, changes
// nothing.
TEST_F(FullUpdateSheetTest, AsksWithTheTextsAndButtonsOfTheBackupChoice)
{
    ASSERT_TRUE(openLoader());
    UserDefaults &ud = UserDefaults::standard();
    // Compared once after every row, so no row may send a batch.
    const int batchesBefore = batchRequests();
    for (const SheetCase &c : kSheetCases) {
        const bool upload = c.update == Update::SimpleUpload || c.update == Update::AdvancedUpload;
        SCOPED_TRACE(::testing::Message() << "update " << int(c.update) << ", data " << c.hasData
                                          << ", mode " << c.backupMode);
        // Only the key for the side being written over is set, and the other side keeps its value
        // from an earlier row.
        ud.setBool(c.hasData, upload ? googlekeys::googleHasData : abkeys::addressBookHasData);
        ud.setInteger(c.backupMode,
                      upload ? loaderkeys::gmUpdateBackupMode : loaderkeys::abUpdateBackupMode);
        QPushButton *const button =
            c.update == Update::SimpleUpload     ? loader->simpleUploadButton()
            : c.update == Update::AdvancedUpload ? loader->advancedUploadButton()
            : c.update == Update::SimpleDownload ? loader->simpleDownloadButton()
                                                 : loader->advancedDownloadButton();
        const qsizetype shownBefore = prompter.shown().size();
        // The count of ended processes must stay the same, because stopping at the sheet starts no
        // process.
        const int endedBefore = processesEnded;

        // The predicate never holds, so the event loop runs up to the limit of 50, which gives the
        // default answer time to arrive.
        button->click();
        // The answer, "Stop", arrives on the event loop.
        runUntil([] { return false; }, 50);

        // A row with no sheet only checks that the prompt count did not change, then moves on to
        // the next row.
        if (!c.expected) {
            EXPECT_EQ(prompter.shown().size(), shownBefore);
            continue;
        }
        // A missing sheet is fatal, so the rows after it are not run.
        ASSERT_EQ(prompter.shown().size(), shownBefore + 1);
        const ScriptedPrompter::Shown &shown = prompter.shown().back();
        EXPECT_TRUE(shown.asSheet);
        EXPECT_EQ(shown.prompt.message, c.expected->message);
        EXPECT_EQ(shown.prompt.informativeText, c.expected->informativeText);
        EXPECT_EQ(shown.prompt.buttons, c.expected->buttons);
        // The default button index has to point to "Stop", so the prompter's default answer is the
        // one that changes nothing.
        EXPECT_EQ(shown.prompt.buttons.value(shown.prompt.defaultButton), "Stop");
        EXPECT_EQ(processesEnded, endedBefore);
        // After "Stop" the loader must be idle again, ready for the next row's click.
        EXPECT_TRUE(loader->isIdle());
    }
    EXPECT_EQ(batchRequests(), batchesBefore);
}

} // namespace
