#pragma once

#include "agent/configurationpanel.h"
#include "agent/quickentrycontroller.h"
#include "foundation/applicationdelegate.h"
#include "google/engine/googleabautoupdatedelegate.h"
#include "google/engine/googlecontacttoolmocdelegate.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/engine/googletoolhostdelegate.h"
#include "google/push/monitoredrecords.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>

class GoogleABAutoUpdate;
class GoogleContactTool;
class ManagedObjectContext;
class OwnerAddressBook;
class PersistentStore;
class Prompter;
class QAction;
class QMenu;
class StatusItem;
class TolvaneOwner;

// Agent Tolvane's one application delegate: its start-up checks, preferences, store and engine,
// the internet test and poll, the paused and listening states, the status item and its menu,
// the address book listeners that feed the automatic push, the push snapshot, and the quit.
class StatusAppDelegate : public QObject,
                          public ApplicationDelegate,
                          public GoogleContactToolUIDelegate,
                          public GoogleContactToolMocDelegate,
                          public GoogleToolHostDelegate,
                          public GoogleABAutoUpdateDelegate
{
    Q_OBJECT

public:
    // The start-up checks; false once one failed and its fatal alert was shown.
    static bool initialize();

    // The value transformers are registered.
    StatusAppDelegate();
    ~StatusAppDelegate() override;

    static StatusAppDelegate *shared();

    // The start-up steps, ending in the first login attempt. False when a step ended the
    // program.
    bool awakeFromNib();

    // The engine is the agent's: its waits give up by failing the job.
    bool isStatusItem() const { return true; }

    // States.
    bool isPaused() const { return m_isPaused; }
    bool hadConnection() const { return m_hadConnection; }
    QString statusMessage() const { return m_statusMessage; }
    QString lastAction() const { return m_lastAction; }
    QString lastActionDateTime() const { return m_lastActionDateTime; }
    QString pauseMenu() const { return m_pauseMenu; }
    bool isBlinking() const { return m_blinker.isActive(); }
    bool isPolling() const { return m_poller.isActive(); }
    int pushMode() const { return m_pushMode; }
    double pollInterval() const { return m_pollInterval; }

    // Listening: the address book handlers are connected (or not) and the choice is stored.
    bool isListening() const;
    void setABNotifications(bool on);

    // Login.
    bool hasInternetConnection();
    void attemptLogin();
    void loginToGoogle();
    void openLoginPanel(GoogleContactTool *tool) override;

    // Menu actions.
    void pauseStop();
    void togglePolling();
    void togglePush();
    void configure();
    void closeConfigure();
    void terminateStatusItem();
    void setLoggingLevel(int level);

    // The push snapshot and the changes since the push's position in the book.
    void takePushSnapshot();
    // Hands the push what changed since its position in the book: what the journal names, else
    // what the records hold that Google has not confirmed. A book replaced meanwhile (a restore,
    // another copy) stops the push instead, once.
    void loadPendingABChanges();
    // What the book saved since the journal position the pushed work stands at, less what Google
    // has confirmed; false when the journal cannot name it.
    bool readChangesSincePushed(QStringList &inserted, QStringList &changed, QStringList &deleted);
    // Where the journal cannot name the changes: the records tied to Google that it has not
    // confirmed in the version the book holds, those never tied to Google that the snapshot does
    // not hold as they are, and, when deleted is given, the records of a snapshot of this book
    // that the book lacks now (never a record cleared as damaged). Another book's snapshot tells
    // no deletion.
    void findUnconfirmedChanges(QStringList &inserted, QStringList &changed, QStringList *deleted);
    // Moves the push's position to what the book has read in, once every change read was handed
    // to the push and the push holds none of it in memory only.
    void notePushedThrough();
    void loadPending() override;
    void loadAutoABGroups();
    void recordAutoABGroupKeys();
    QList<AutoABGroup> autoABGroups() override { return m_autoABGroups; }
    void setAutoABGroups(const QList<AutoABGroup> &rows);
    void setGroupSynch(int row, bool doSynch);
    QStringList monitoredGroupIDs() const { return m_monitoredGroupIDs; }
    QStringList monitoredContactIDs() const { return m_monitoredContactIDs; }
    // The records push mode 2 sends, as the options and monitored groups now stand.
    monitoredrecords::Selection monitoredRecords() const;
    void setMonitoredGroupIDs(const QStringList &ids);
    // The ticked rows become the monitored groups, recorded anew even when they are the same.
    void monitorTickedGroups();
    bool hasSelectedGroups() const { return m_hasSelectedGroups; }
    void setHasSelectedGroups();
    GoogleABAutoUpdate *sharedABUpdateTool();
    void abChanged(const QVariantMap &info);
    void abChangedExternally(const QVariantMap &info);
    // A change handler that is never connected: it keeps the rows of push mode 2 in step with
    // the groups of the change and hands the monitored records of it to the push; a restore
    // switches the main program's automatic push off and tells the user.
    void pushNotificationManager(const QVariantMap &info);
    // The identifiers the push mode lets through: none in mode 0, all in mode 1, the monitored
    // groups or contacts in mode 2. Changes nothing.
    QStringList filterByUserPrefs(const QStringList &ids, bool isGroupType) const;

    // Quick entry: a hand-over file fills the panel (false, with the reason, when the file is
    // refused and left alone); the menu opens an empty panel.
    bool cardzapFromFile(const QString &path, QString *why);
    void openCardzapPanelWithString(const QString &text);
    void newContact() { openCardzapPanelWithString(QString()); }
    QuickEntryController *quickEntry() const { return m_quickEntry.get(); }

    static void postAlert(const QString &message, const QString &smallText, bool doDie);

    // The quit steps, once.
    void applicationWillTerminate();

    // Store.
    ManagedObjectContext *managedObjectContext() const { return m_context.get(); }
    TolvaneOwner *owner() const { return m_owner; }
    GoogleContactTool *appGoogleContactTool() const { return m_appGoogleContactTool.get(); }
    bool offersUpdateCoreData() const override { return m_context != nullptr; }
    void updateCoreData() override;
    bool offersFormatAsPhoneNumber() const override { return true; }
    QString formatAsPhoneNumber(const QString &phoneNumber) override;

    // The status item and its menu.
    StatusItem *statusItem() const { return m_statusItem.get(); }
    QMenu *statusMenu() const { return m_statusMenu.get(); }
    QAction *pauseAction() const { return m_pauseAction; }
    ConfigurationPanel *configurationPanel() const { return m_configurationPanel; }

    // Folders from the main program's preferences.
    std::optional<QString> pendingFolderPath() override;
    std::optional<QString> pendingArchiveFolderPath() override;
    std::optional<QString> restartFolderPath() override;
    std::optional<QString> googleBackupFolderPath() override;
    std::optional<QString> tmpFolderPath() override;

    // The engine's UI delegate: progress goes to the status lines.
    void openUserInfoWithMessage(const QString &message, int progressMax) override;
    void updateUserInfoWithMessage(const QString &message) override;
    void closeUserInfo() override;
    void setStatusMessage(const QString &message) override;
    void setLastAction(const QString &action) override;
    void setProgressMessage(const QString &message) override;
    void setProgressMaxValue(double value) override;
    void setProgressCurValue(double value) override;
    void refreshView() override;
    void setGoogleDataMask() override;
    void showWindow() override;
    QWidget *window() override;
    void cleanupGUIforProcess(const QString &process, const QString &subtitle,
                              const std::optional<GDataError> &error) override;
    // The agent has no browser.
    bool showsContactBrowserRows() const override;
    // Takes in a change of the push options or the ticked groups that another program made (the
    // main program's push switch and pane): the status line and an open Configure panel show it.
    void followPushOptions();

private:
    void registerFactoryDefaults();
    void readPushOptions();
    // The push options as saved now, into the members; true when any of them differs.
    bool takePushOptions();
    void initAsStatusItem();
    bool setupCoreDataEnvironment();
    // The fatal alert of a store that did not open: the path names it, empty when none is named.
    void postStoreAlert(const QString &storePath);
    void setPauseMenu();
    void startBlinker();
    void stopBlinker();
    void pollForInternet();
    void watchLogin();
    void loginFailed(const GDataError &error);
    // Google refused the account: no poll or retry asks it again.
    void stopAskingGoogle();
    // Logged out in effect: waiting, and trying the login again at the poll interval.
    void waitForGoogle();
    void pushFailed(const QString &reason);
    void pendingWorkNotSaved(qsizetype count, const QString &folder);
    void pictureGivenUp(const QString &name, int refusals);
    // What is queued or in flight goes to the pending files, and the snapshot is stored unless
    // some of it could not be written or some change read was not handed to the push: the
    // snapshot then stays before that work, so that the next start's comparison finds it again.
    void savePendingWorkAndSnapshot();
    // Whether the push holds work that reached neither Google nor the pending files.
    bool holdsUnsavedPushWork() const;
    // A failed push is tried again while the agent runs, later each time it fails in a row.
    void retryPushLater();
    void retryPush();
    void pushSettled();
    // The engine's progress, shown as the last action until something else is.
    void showProgress(const QString &message);
    void pushEnded();
    // What the last action says of a push that ended: whether it sent anything.
    QString endedPushAction() const;
    void loginEnded();
    void placeUnderStatusItem(QWidget *panel);
    // Push mode 2 with only the ticked groups, none ticked and no record without a group: no
    // change is pushed.
    bool pushesNoGroup() const;
    // The status line for the state and the push options as they stand.
    void showStatus();
    QStringList computeMonitoredContactIDs() const;
    // The book was replaced (a restore, another copy): the push stops and the person is told,
    // once, and the push stands in the new book after what replaced the old.
    void restoreSeen();
    // Listening is back on after another program silenced the agent: what changed meanwhile goes
    // to Google, unless the agent is paused.
    void pushChangesMadeWhileSilenced();
    // Where the push stands in the book as the agent starts: a first start takes the book as it
    // stands as pushed, from the journal position of this moment; a position an earlier version
    // kept stands in the book as it is now.
    void anchorAtStart();
    // The push was turned on again (the switch ticked, a mode chosen): what was kept meanwhile
    // goes now, when the agent is logged in and listening.
    void pushWhatWasKept();
    void connectHandlers();
    void disconnectHandlers();
    static bool isRestoreNotice(const QVariantMap &info);

    // States.
    bool m_hadConnection = false;
    bool m_isPaused = true;
    bool m_hasSelectedGroups = false;
    bool m_abPushSelectedGroups = false;
    bool m_abPushAllGroups = true;
    bool m_abPushIncludeNewGroups = false;
    bool m_abPushIncludeNestedGroups = false;
    bool m_abPushIncludeNoGroupContacts = false;
    int m_pushMode = 0;
    double m_pollInterval = 5.0;
    QString m_lastAction;
    QString m_lastActionDateTime;
    // The last action shown is a step of a job under way (the engine's progress), which the end of
    // the push replaces.
    bool m_lastActionIsProgress = false;
    // The state the status line shows.
    QString m_state;
    QString m_statusMessage;
    QString m_pauseMenu;
    QTimer m_blinker;
    QTimer m_poller;
    QTimer m_loginWatch;
    QTimer m_pushRetry;
    QTimer m_pushOptionsWatch;
    int m_pushRetryDelayMs = 0;
    bool m_loginRunning = false;
    // The internet test waits on the event loop.
    bool m_testingConnection = false;
    bool m_loginErrorShown = false;
    // Google refused the account's sign-in: nothing asks it again on its own.
    bool m_signInRefused = false;
    bool m_terminated = false;
    std::unique_ptr<Prompter> m_quietSheets;

    // Groups of push mode 2.
    QList<AutoABGroup> m_autoABGroups;
    QStringList m_monitoredGroupIDs;
    // The ticked groups as last read from where both programs save them.
    QStringList m_ticksAsRead;
    QStringList m_monitoredContactIDs;

    // Listening.
    QMetaObject::Connection m_changedConnection;
    QMetaObject::Connection m_changedExternallyConnection;
    // Listening was switched off by a command (another program writes meanwhile).
    bool m_silenced = false;
    // A change was read in and not handed to the push (paused, silenced, push off, a mode the
    // agent does not know), or the saves since the last run are not read from the journal yet:
    // the journal position stays before them until the journal is read again while listening.
    bool m_changesUnheard = true;

    // Store and engine.
    std::shared_ptr<PersistentStore> m_store;
    std::unique_ptr<ManagedObjectContext> m_context;
    std::unique_ptr<OwnerAddressBook> m_ownerAddressBook;
    TolvaneOwner *m_owner = nullptr;
    std::unique_ptr<GoogleContactTool> m_appGoogleContactTool;
    std::unique_ptr<GoogleABAutoUpdate> m_googleABAutoUpdate;

    // Interface.
    std::unique_ptr<QMenu> m_statusMenu;
    QAction *m_pauseAction = nullptr;
    QList<QAction *> m_infoActions;
    std::unique_ptr<StatusItem> m_statusItem;
    QPointer<ConfigurationPanel> m_configurationPanel;
    std::unique_ptr<QuickEntryController> m_quickEntry;
};
