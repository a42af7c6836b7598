#pragma once

#include "app/startup/folderlayout.h"

#include <QString>

// Lays out the program's folder and installs, from the program's own payloads, the agent, the
// Services provider and the two scripts, at every launch. Every failure is logged and the launch
// goes on. Nothing is written outside the user's home.
namespace payloadinstaller {

// Where the payloads are found: the agent and the Services provider beside the running program,
// the scripts among the program's resources.
QString agentPayloadPath();
QString servicePayloadPath();
inline const QString kSampleScriptPayload =
    QStringLiteral(":/payloads/TolvaneSimpleSampleScript.txt");
inline const QString kDocumentScriptPayload =
    QStringLiteral(":/payloads/GetCurrentDocumentData.applescript");
inline const QString kSampleScriptName = QStringLiteral("TolvaneSimpleSampleScript.applescript");
inline const QString kDocumentScriptName = QStringLiteral("GetCurrentDocumentData.applescript");

// The agent that runs: the one the package put beside this program, named by the package's
// desktop entry, or else the copy in L; and the desktop entry through which a copy is found and
// started.
QString installedAgentPath(const FolderLayout &layout);
QString agentDesktopEntryPath();

void createLibraryFolder(const FolderLayout &layout);
void installAgent(const FolderLayout &layout);
// Makes the data folder when missing and answers the path of the store file of that name in it,
// resolved to the real folder.
QString createDataFolder(const FolderLayout &layout, const QString &dataFileName);
void installScripts(const FolderLayout &layout);
// A provider that the package put in place is used there. Otherwise a copy goes into L beside the
// agent and its desktop entry into the user's applications. Copies that earlier versions put into
// an applications folder are taken away either way.
void installService(const FolderLayout &layout);
// tmp, backups, restart, pending and pending/archives, in this order.
void createWorkFolders(const FolderLayout &layout);

} // namespace payloadinstaller
