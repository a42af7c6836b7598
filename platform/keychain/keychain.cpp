/*
 * Runs QKeychain jobs synchronously and maps their outcomes to KeychainResult statuses. Read,
 * write and delete each build a job for the item's service and hand it to runJob, which keys the
 * job by the item's account. secretservice separates a locked keyring from a missing item and sets
 * labels directly. addPassword and movePassword build on read, write and delete.
 */
#include "platform/keychain/keychain.h"

#include "platform/keychain/secretservice.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace keychain {
namespace {

// A keyring that waits for a prompt nobody answers must not hang the program.
constexpr int kJobTimeoutMs = 30000;

// User refusal, no backend and not implemented all become Unavailable, meaning no usable keychain.
// Delete errors, other errors and any unlisted value become Failed.
KeychainStatus statusOf(QKeychain::Error error)
{
    switch (error) {
    case QKeychain::NoError:
        return KeychainStatus::Success;
    case QKeychain::EntryNotFound:
        return KeychainStatus::ItemNotFound;
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return KeychainStatus::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::OtherError:
        break;
    }
    return KeychainStatus::Failed;
}

// Runs the job to its end on a local event loop and reads how it ended.
KeychainResult runJob(QKeychain::Job &job, const KeychainItemRef &item)
{
    // The job lives on the caller's stack, so it must not delete itself once finished.
    job.setAutoDelete(false);
    job.setKey(item.account);
    QEventLoop loop;
    bool finished = false;
    // The flag lets a job that finishes inside start() skip the loop. It also separates a finish
    // from the timeout quitting the loop.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished)
        return {KeychainStatus::Unavailable,
                QStringLiteral("The keychain did not answer in time.")};
    // The error string is taken only when the job reports an error.
    KeychainResult result{statusOf(job.error()), job.error() ? job.errorString() : QString()};
    // A locked keyring answers a search as if nothing were stored: tell the two apart here.
    if (result.status == KeychainStatus::ItemNotFound &&
        (!secretservice::isAvailable() || secretservice::isDefaultCollectionLocked()))
        result = {KeychainStatus::Unavailable, QStringLiteral("The keyring is locked.")};
    return result;
}

} // namespace

PasswordRead readPassword(const KeychainItemRef &item)
{
    QKeychain::ReadPasswordJob job(item.service);
    PasswordRead read;
    read.result = runJob(job, item);
    // The password is filled in only after a successful read.
    if (read.result.ok())
        read.password = job.textData();
    return read;
}

KeychainResult writePassword(const KeychainItemRef &item, const QString &password)
{
    QKeychain::WritePasswordJob job(item.service);
    job.setTextData(password);
    return runJob(job, item);
}

// Only ItemNotFound leads to a write. An existing item gives DuplicateItem, and any other read
// status is passed back unchanged.
KeychainResult addPassword(const KeychainItemRef &item, const QString &password)
{
    const PasswordRead existing = readPassword(item);
    if (existing.result.ok())
        return {KeychainStatus::DuplicateItem, {}};
    if (existing.result.status != KeychainStatus::ItemNotFound)
        return existing.result;
    return writePassword(item, password);
}

KeychainResult deletePassword(const KeychainItemRef &item)
{
    QKeychain::DeletePasswordJob job(item.service);
    return runJob(job, item);
}

// Labels go through secretservice, not QKeychain. Set gives a default-constructed result.
KeychainResult setLabel(const KeychainItemRef &item, const QString &label)
{
    switch (secretservice::setItemLabel(item.service, item.account, label)) {
    case secretservice::LabelOutcome::Set:
        return {};
    case secretservice::LabelOutcome::NoItem:
        return {KeychainStatus::ItemNotFound, {}};
    case secretservice::LabelOutcome::Locked:
        return {KeychainStatus::Unavailable, QStringLiteral("The keyring is locked.")};
    case secretservice::LabelOutcome::Failed:
        break;
    }
    return {KeychainStatus::Failed, QStringLiteral("The keyring did not take the label.")};
}

// The password is copied first and the source deleted second. If the delete fails, the copy at to
// is deleted again so the password stays only at from, and the delete's error is returned. An
// existing item at to stops the move with DuplicateItem.
KeychainResult movePassword(const KeychainItemRef &from, const KeychainItemRef &to)
{
    if (from == to)
        return {};
    const PasswordRead source = readPassword(from);
    if (!source.result.ok())
        return source.result;
    const KeychainResult added = addPassword(to, source.password);
    if (!added.ok())
        return added;
    const KeychainResult removed = deletePassword(from);
    if (!removed.ok())
        deletePassword(to);
    return removed;
}

} // namespace keychain
