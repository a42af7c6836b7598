/*
 * Holds, as QString constants, the log lines written by the folder setup and the installers. Lines
 * with %1 or %2 are filled in with QString::arg before logging, taking a file or program path or
 * an error text. Lines that begin with ERROR record failures; the rest record a folder or file
 * being found, created, installed, updated or removed.
 */
#pragma once

#include <QString>

// The log lines of the folder layout and the installers, one definition each, with the old
// program's words (the payloads kept their old names in the lines).
// clang-format off
namespace installertexts {

// Each folder gets the Found line, or the Created line when it had to be made; it gets neither
// when making it fails.
inline const QString libraryCreated = QStringLiteral("Library Folder - Created.");
inline const QString libraryFound = QStringLiteral("Library Folder - Found.");

inline const QString agentPayloadMissing = QStringLiteral("Agent Tolvane.app - Payload Not Located.");
// %1 takes the error text from writing the entry.
inline const QString agentEntryNotWritten = QStringLiteral("ERROR -- Agent Tolvane.app - desktop entry could not be written: %1");

inline const QString dataCreated = QStringLiteral("Data Folder - Created.");
inline const QString dataFound = QStringLiteral("Data Folder - Found.");
inline const QString dataFileMissing = QStringLiteral("Data File - Not Found.");
inline const QString dataFileFound = QStringLiteral("Data File - Found.");
// %1 is the data file's path, appended straight after the arrow.
inline const QString dataFilePath = QStringLiteral("Data File ->%1");

inline const QString scriptsCreated = QStringLiteral("Scripts Folder - Created.");
inline const QString scriptsFound = QStringLiteral("Scripts Folder - Found.");
// The sample script's lines. When the sample is found, the user's copy is left as it is.
inline const QString sampleInstalled = QStringLiteral("TolvaneSimpleSampleScript.applescript - Installed.");
inline const QString samplePayloadMissing = QStringLiteral("TolvaneSimpleSampleScript.applescript - Payload Not Located.");
inline const QString sampleFound = QStringLiteral("TolvaneSimpleSampleScript.applescript - Found.");
inline const QString documentInstalled = QStringLiteral("GetCurrentDocumentData.applescript - Installed.");
inline const QString documentPayloadMissing = QStringLiteral("GetCurrentDocumentData.applescript - Payload Not Located.");
inline const QString documentFound = QStringLiteral("GetCurrentDocumentData.applescript - Found.");
inline const QString documentNotDeleted = QStringLiteral("ERROR -- GetCurrentDocumentData.applescript - Update Failure - unable to delete older file.");
inline const QString documentUpdated = QStringLiteral("GetCurrentDocumentData.applescript - Updated.");
inline const QString documentNotCopied = QStringLiteral("ERROR -- GetCurrentDocumentData.applescript - Update Failure - unable to copy newer file.");

inline const QString servicesFolderFound = QStringLiteral("Doman Services Folder - Found.");
inline const QString servicesFolderCreated = QStringLiteral("Local Domain Services Folder - Created.");
inline const QString servicesFolderFailure = QStringLiteral("ERROR - unable to create user domain level service --  'Service'menu item will not be available");

inline const QString servicePayloadMissing = QStringLiteral("TolvaneService.service - Payload Not Located.");
inline const QString serviceEntryNotWritten = QStringLiteral("ERROR -- TolvaneService.service - desktop entry could not be written: %1");

// In both lines %1 is the program's path. Which line is written depends on whether a desktop entry
// outside the user's applications names that same program.
inline const QString packagedProgramUsed = QStringLiteral("%1 - Installed by the package, used where it is.");
inline const QString builtProgramUsed = QStringLiteral("%1 - Beside the program, used where it is.");
inline const QString copyRemoved = QStringLiteral("%1 - Copy made by an earlier version removed.");
// In both lines %1 is the desktop entry's path.
inline const QString staleEntryRemoved = QStringLiteral("%1 - Entry of a program no longer there removed.");
inline const QString staleEntryNotRemoved = QStringLiteral("ERROR -- %1 names a program no longer there and could not be removed.");
inline const QString copyNotRemoved = QStringLiteral("ERROR -- %1 - Copy made by an earlier version could not be removed.");
// This line takes two arguments: %1 is the path the login item started, and %2 is the error text.
inline const QString loginItemNotMoved = QStringLiteral("ERROR -- login item of %1 could not be moved to the installed agent: %2");

} // namespace installertexts
// clang-format on
