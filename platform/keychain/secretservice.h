#pragma once

#include <QString>

// The user's default keyring as the Secret Service on the session bus offers it: whether it can be
// used, locking and unlocking it, and the labels of its items.
namespace secretservice {

enum class LabelOutcome {
    Set,
    NoItem,
    Locked,
    Failed,
};

bool isAvailable();
bool isDefaultCollectionLocked();
bool lockDefaultCollection();
// Asks the keyring to unlock; the keyring prompts the user for the password itself, so this only
// starts the prompt and returns whether the keyring accepted the request.
bool unlockDefaultCollection();

// The label the keyring shows for the password kept under the service and account.
LabelOutcome setItemLabel(const QString &service, const QString &account, const QString &label);

} // namespace secretservice
