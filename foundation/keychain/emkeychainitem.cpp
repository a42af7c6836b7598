/*
 * Holds one keyring password with its username and label in memory, and writes each change through
 * to the keyring with the keychain calls. A username change moves the stored password to wherever
 * the subclass's itemRefForAttributes points. Both password writes and attribute moves then put
 * back any label set here.
 */
#include "foundation/keychain/emkeychainitem.h"

#include "platform/keychain/keychain.h"

EMKeychainItem::EMKeychainItem(const KeychainItemRef &coreKeychainItem, const QString &username,
                               const QString &password, QObject *parent)
    : QObject(parent)
    , m_password(password)
    , m_username(username)
    , m_coreKeychainItem(coreKeychainItem)
{}

bool EMKeychainItem::setPassword(const QString &password)
{
    if (password.isNull())
        return false;
    m_password = password;
    emit passwordChanged();
    // && stops early, so the label is not put back when the password write fails.
    return keychain::writePassword(m_coreKeychainItem, password).ok() && keepLabel();
}

bool EMKeychainItem::setUsername(const QString &username)
{
    m_username = username;
    emit usernameChanged();
    return writeAttributes();
}

bool EMKeychainItem::setLabel(const QString &label)
{
    m_label = label;
    emit labelChanged();
    return keychain::setLabel(m_coreKeychainItem, label).ok();
}

bool EMKeychainItem::writeAttributes()
{
    const KeychainItemRef target = itemRefForAttributes();
    // When the move fails, the old reference is kept because the password is still there, while
    // m_username already holds the new value.
    if (!keychain::movePassword(m_coreKeychainItem, target).ok())
        return false;
    m_coreKeychainItem = target;
    return keepLabel();
}

bool EMKeychainItem::keepLabel() const
{
    return m_label.isNull() || keychain::setLabel(m_coreKeychainItem, m_label).ok();
}
