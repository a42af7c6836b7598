#pragma once

#include "google/batch/batchaction.h"
#include "google/engine/googlecontacttooldatadelegate.h"
#include "google/lookups/identifierindex.h"
#include "google/push/picturefingerprints.h"
#include "google/push/pushindexes.h"
#include "google/upload/changedparts.h"
#include "google/upload/uploaddecisions.h"
#include "platform/gdata/gdataerror.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class GoogleABAutoUpdateDelegate;
class GoogleContactTool;

// Turns the address book changes of other programs into Google changes, without a window. It is
// given the identifiers of inserted, changed and deleted records, and pushes them one push at a
// time: each push fetches the account first, so that it decides between add and update on
// Google as it is now, sends the group actions and then the contact actions, and ends when the
// engine's completion chain ends. Identifiers that arrive meanwhile wait in the collection sets
// for the next push. What did not reach Google, and everything while the engine is not logged
// in, goes to the pending files, which the next login pushes; what the pending files cannot take
// (a full disk) is held and goes with the next push.
class GoogleABAutoUpdate : public QObject, public GoogleContactToolDataDelegate
{
    Q_OBJECT

public:
    explicit GoogleABAutoUpdate(QObject *parent = nullptr);
    ~GoogleABAutoUpdate() override;

    // Not owned. Makes this object the engine's data delegate, also when the engine is the same.
    void setGoogleTool(GoogleContactTool *tool);
    GoogleContactTool *googleTool() const { return m_tool; }
    void setDelegate(GoogleABAutoUpdateDelegate *delegate) { m_delegate = delegate; }
    GoogleABAutoUpdateDelegate *delegate() const { return m_delegate; }
    bool runningAsStatusItem() const { return m_runningAsStatusItem; }

    const QSet<QString> &newIDs() const { return m_newIDs; }
    const QSet<QString> &changedIDs() const { return m_changedIDs; }
    const QSet<QString> &deletedIDs() const { return m_deletedIDs; }
    void addToNewIDs(const QSet<QString> &ids) { m_newIDs.unite(ids); }
    void addToChangedIDs(const QSet<QString> &ids) { m_changedIDs.unite(ids); }
    void addToDeletedIDs(const QSet<QString> &ids) { m_deletedIDs.unite(ids); }

    // The identifiers join the collection sets and a push starts unless one is running.
    void autoABUpdateNew(const QStringList &inserted, const QStringList &changed,
                         const QStringList &deleted);
    // Pushes the collection sets: fetches first, then sends (the step of the same name runs
    // once the fetch is in).
    void updateGoogle();
    // Whether a push is between its start and its end.
    bool isPushing() const { return m_state != State::Idle; }
    // Everything queued or in flight goes to the pending files (the agent pauses or quits); a
    // running push's answers are then no longer waited for.
    void savePendingWork();
    // How many identifiers reached neither Google nor the pending files (the disk is full): they
    // go with the next push and are written again with the next pending work. The agent's
    // snapshot must not move past them while they are held only here.
    qsizetype unsavedCount() const;
    // Whether some work is held only here: a push under way, identifiers waiting for one, pending
    // files read for one, or work the pending files could not take. Without any, every change
    // handed over is with Google or in the pending files.
    bool holdsWork() const;

    // The pending files: appending, and the flush, which archives the files, pushes their
    // identifiers and removes the files only once that push has ended. False when the
    // identifiers could not be written.
    bool writeRecordsToPendingFile(const QStringList &identifiers, const QString &fileName);
    void flushPendingFiles();
    // What changed in the address book since the main program last quit, from its stored dates
    // and restart lists, pushed.
    void startupAnalyzer();

    // The Google identifier index, built from the engine's lists as they stand (the Google counts
    // are not fetched again); the count of contacts without title goes to the preferences.
    void setGAllIDs();
    const std::vector<GoogleIDRow> &gAllIDs() const { return m_gAllIDs; }
    // The address book index, the smart-group rows and the members of every smart group; the
    // address book counts go to the preferences.
    void setABBackingData();
    const QList<ABIndexRow> &abAllIDs() const { return m_abAllIDs; }
    const QList<SmartGroupRow> &smartGroups() const { return m_smartGroups; }
    const QSet<QString> &monitoredSmartMembers() const { return m_monitoredSmartMembers; }

    // The contact actions of the push being sent; once Google has answered them, those whose
    // picture is to go, for the engine's photo step.
    BatchActionQueue batchActionContactArray() override
    {
        return m_flight.contactsAnswered ? m_flight.pictures : m_contactQueue;
    }
    const BatchActionQueue &batchActionGroupArray() const { return m_groupQueue; }
    void listenForNotifications() override;
    void batchSendAnswered(bool groups, const std::vector<GDataEntryPtr> &results,
                           bool ticketFailed) override;
    // The engine reported a failure outside the batch answers (a photo upload): the push ends.
    // The photo goes again after a wait of its own: one Google refused at most as often as the
    // picture retries allow, one Google failed to take (a server error, an answer lost) until
    // Google answers.
    void jobFailed(const GDataError &error);

    // How a picture Google does not take is tried again: after each refusal or failure a wait,
    // doubled from the first and capped at the last, as the agent waits before it tries a failed
    // push again; after the last refusal allowed, not until the person's picture changes (Google's
    // failures count toward the wait only). The person's
    // other changes go meanwhile. Shorter only in tests.
    struct PictureRetries
    {
        int firstWaitMs = 5000;
        int lastWaitMs = 5 * 60 * 1000;
        int refusals = 5;
    };
    void setPictureRetries(const PictureRetries &retries) { m_pictureRetries = retries; }

    // Whether the push that ended last found nothing to send: Google had every change already.
    bool lastPushSentNothing() const { return m_lastPushSentNothing; }

signals:
    // A push has ended, whatever its outcome.
    void pushEnded();
    // A push could not reach Google (not logged in, its fetch or a batch failed, or Google did not
    // take some of its changes for a reason a later try can get past); its changes are in the
    // pending files, which the next login pushes.
    void pushFailed(const QString &reason);
    // Changes could be written neither to Google nor to the pending files in the folder: they are
    // held until a push or a write takes them.
    void pendingWorkNotSaved(qsizetype count, const QString &folder);
    // Google refused the picture of the person (named as on Google) as often as the picture
    // retries allow: it is not sent again until it changes.
    void pictureGivenUp(const QString &name, int refusals);

private:
    enum class State { Idle, Fetching, Sending };
    // What one push carries.
    struct Flight
    {
        QStringList inserted;
        QStringList changed;
        QStringList deleted;
        // The batch identifier of each queued action, to the record identifier and its kind.
        QHash<QString, QPair<QString, QString>> byBatchID;
        QSet<QString> reached;
        QStringList refused;
        // The refused batch identifiers that a later try can get past.
        QSet<QString> retried;
        // Each refusal as the user reads it: the batch identifier, Google's code and reason.
        QStringList refusals;
        // The pending files this push carries, with the identifiers read from each, and whether
        // one of them was read in part, its rest to go with the next push.
        QList<QPair<QString, QStringList>> carriedFiles;
        bool carriesPart = false;
        // Whether the contact batch was answered, and then the actions of the people Google took
        // whose picture it does not have yet.
        bool contactsAnswered = false;
        BatchActionQueue pictures;
        // The people of the push whose picture alone is to go: nothing else of theirs is sent,
        // so that what another client changed in their contacts, or deleting them, stays.
        BatchActionQueue picturesAlone;
        // The photo the engine's queue stopped at was answered with an error status, not left
        // unanswered; and the fingerprint of the picture it stopped at, when the failure is the
        // picture's (a refused sign-in stops none there).
        bool photoRefused = false;
        QString refusedPicture;
        // Google failed to take that picture (a server error, an answer lost) rather than refused
        // it: the try does not count toward giving the picture up.
        bool pictureFailed = false;
        // The people whose picture waits out a refusal or failure of it, not sent by this push.
        QSet<QString> heldPictures;
        // The record of sent pictures, and the refusals, changed and are to be written.
        bool sentPicturesChanged = false;
        bool refusalsChanged = false;
    };
    // Identifiers by kind of change.
    struct Work
    {
        QSet<QString> inserted;
        QSet<QString> changed;
        QSet<QString> deleted;
        qsizetype size() const { return inserted.size() + changed.size() + deleted.size(); }
    };

    void startPush();
    void sendFlight();
    void watchFetch();
    // Completed: the chain ran to its end; otherwise the reason it stopped.
    void endPush(bool completed, const QString &failure = {});
    void queueInserted();
    void queueChanged();
    void queueDeleted();
    // A person's add or update, unless the book did not change it since Google last took it; then
    // its picture alone, when Google lacks it.
    void queuePerson(const PersonPtr &person, const QString &kind);
    // The person's contact on Google: by its links, and, a person never tied to a contact, by
    // e-mail address and name. Found by its links, it is no longer seen deleted.
    GDataEntryContactPtr contactForPerson(const PersonPtr &person);
    // A person tied to a contact that a list ended short of Google's count does not show: the list
    // tells nothing of a deletion, so the person waits for a push that reads the whole account.
    bool waitsForAWholeList(const PersonPtr &person, const QString &kind);
    // The record's Google entry is gone: a record Google took before is made again only when the
    // book changed it after a push first saw its entry deleted (another client deleted it, and
    // nothing of the book's own is to go); the first sighting is marked on the record.
    bool leftDeletedOnGoogle(const RecordPtr &record);
    void enforceStrictMemberships();
    void queueGroup(const RecordPtr &record, const GDataEntryPtr &entry, const QString &action,
                    const QString &uid, const QString &kind);
    // update: the parts a person's update writes (BatchAction::parts and merges); none: all.
    void queueContact(const RecordPtr &record, const GDataEntryPtr &entry, const QString &action,
                      const QString &batchID, const QString &uid, const QString &kind,
                      const std::optional<changedparts::Update> &update = std::nullopt);
    void abChangeManager();
    // The engine's photo step for the pictures that go alone, once nothing else of the push is
    // left to send.
    void sendPicturesAlone();
    // Whether the person's picture is to go: pictures are pushed, the person has one and it is
    // not the one last sent, or it goes to a new contact; and a picture Google refused has waited
    // long enough and not been refused too often. One still waiting is noted as held.
    bool pictureUnsent(const PersonPtr &person, bool newContact = false);
    const QHash<QString, QString> &sentPictures();
    QHash<QString, picturefingerprints::Refusal> &refusedPictures();
    // When a picture refused that often may go again.
    qint64 pictureDueMs(const picturefingerprints::Refusal &refusal) const;
    // The pictures of the push that left are noted as sent, the one Google refused as refused
    // (the files are written later); those that did not leave, and those that wait out a refusal,
    // are left to go with a later push (their people's identifiers).
    QStringList notePicturesSent(bool completed);
    // Counts the refusal of the person's picture, or Google's failure to take it: true when it may
    // go again later, false once it was refused as often as allowed (which is told).
    bool notePictureRefused(const PersonPtr &person, const QString &fingerprint, bool refused);
    // The person's contact is gone from Google and is not made again: a picture of theirs that
    // Google refused has nowhere to go, and is forgotten with the push's other picture notes.
    void dropRefusedPicture(const PersonPtr &person);
    // Writes the record of sent pictures and the refusals, as far as the push changed them.
    void writePictureFiles();
    // The pending files go again once the first of the people's refused pictures may.
    void armPictureRetry(const QSet<QString> &waiting);
    void retryRefusedPictures();
    QString pendingFolder() const;
    QString archiveFolder() const;
    // Writes the identifiers, and those an earlier write could not, to the pending files; what
    // cannot be written is held in the unsaved work.
    void writeLeftovers(const QStringList &inserted, const QStringList &changed,
                        const QStringList &deleted);
    void writeWithUnsaved(QSet<QString> &unsaved, const QStringList &identifiers,
                          const QString &fileName);
    // Tells whoever watches of the unsaved work, once the push has said how it ended.
    void reportUnsaved();

    GoogleContactTool *m_tool = nullptr;
    GoogleABAutoUpdateDelegate *m_delegate = nullptr;
    bool m_runningAsStatusItem = false;
    QSet<QString> m_newIDs;
    QSet<QString> m_changedIDs;
    QSet<QString> m_deletedIDs;
    BatchActionQueue m_groupQueue;
    BatchActionQueue m_contactQueue;
    // The update options of the push being sent, read once for its records.
    uploaddecisions::ContactDecisionOptions m_options;
    // One action per record and kind in a push.
    QSet<QString> m_queuedGroups;
    QSet<QString> m_queuedContacts;
    State m_state = State::Idle;
    Flight m_flight;
    // The pending files a flush read, carried by the next push, and whether one was read in part.
    QList<QPair<QString, QStringList>> m_flushedFiles;
    bool m_flushedPart = false;
    Work m_unsaved;
    QTimer m_fetchWatch;
    std::vector<GoogleIDRow> m_gAllIDs;
    QList<ABIndexRow> m_abAllIDs;
    QList<SmartGroupRow> m_smartGroups;
    QSet<QString> m_monitoredSmartMembers;
    // The fingerprint of the picture last sent for each person, and the pictures Google refused,
    // read from the pending folder at their first use.
    std::optional<QHash<QString, QString>> m_sentPictures;
    std::optional<QHash<QString, picturefingerprints::Refusal>> m_refusedPictures;
    PictureRetries m_pictureRetries;
    bool m_lastPushSentNothing = false;
    QTimer m_pictureRetry;
};
