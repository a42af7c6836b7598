#pragma once

#include "app/startup/folderlayout.h"

#include <QString>

// Lays out the program's folder, names the agent and the Services provider where they lie beside
// the running program, and installs the two scripts from the program's own payloads, at every
// launch. Every failure is logged and the launch goes on. Nothing is written outside the user's
// home.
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

// The desktop entry of ours through which the agent is started where no package's entry names it.
QString agentDesktopEntryPath();

void createLibraryFolder(const FolderLayout &layout);
// The agent runs where it lies: named by the package's entry, or else by an entry of ours in the
// user's applications. A copy an earlier version put into the program's folder, and its entry,
// give way to it, and the login item that started the copy starts it instead.
void installAgent(const FolderLayout &layout);
// Makes the data folder when missing and answers the path of the store file of that name in it,
// resolved to the real folder.
QString createDataFolder(const FolderLayout &layout, const QString &dataFileName);
void installScripts(const FolderLayout &layout);
// The provider too runs where it lies, named by the package's entry or by an entry of ours in the
// user's applications. Copies that earlier versions put into the program's folder or into an
// applications folder are taken away.
void installService(const FolderLayout &layout);
// tmp, backups, restart, pending and pending/archives, in this order.
void createWorkFolders(const FolderLayout &layout);

} // namespace payloadinstaller
