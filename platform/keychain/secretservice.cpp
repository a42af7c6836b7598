#include "platform/keychain/secretservice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

namespace secretservice {
namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kDefaultCollection = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

using Attributes = QMap<QString, QString>;

// The attributes the keyring keeps a password of QtKeychain under: its service and its account.
Attributes attributesOf(const QString &service, const QString &account)
{
    return {{QStringLiteral("server"), service}, {QStringLiteral("user"), account}};
}

QList<QDBusObjectPath> pathsOf(const QVariant &argument)
{
    return qdbus_cast<QList<QDBusObjectPath>>(argument);
}

QDBusMessage callService(const QString &method)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface, method);
    call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kDefaultCollection)});
    return QDBusConnection::sessionBus().call(call);
}

} // namespace

bool isAvailable()
{
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    return bus->isServiceRegistered(kService) ||
           bus->activatableServiceNames().value().contains(kService);
}

bool isDefaultCollectionLocked()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kDefaultCollection, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool lockDefaultCollection()
{
    return callService(QStringLiteral("Lock")).type() == QDBusMessage::ReplyMessage;
}

bool unlockDefaultCollection()
{
    const QDBusMessage reply = callService(QStringLiteral("Unlock"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
        return false;
    const QString prompt = reply.arguments().at(1).value<QDBusObjectPath>().path();
    if (prompt.isEmpty() || prompt == u'/')
        return true;
    QDBusMessage show = QDBusMessage::createMethodCall(
        kService, prompt, QStringLiteral("org.freedesktop.Secret.Prompt"),
        QStringLiteral("Prompt"));
    show << QString();
    return QDBusConnection::sessionBus().call(show).type() == QDBusMessage::ReplyMessage;
}

LabelOutcome setItemLabel(const QString &service, const QString &account, const QString &label)
{
    qDBusRegisterMetaType<Attributes>();
    QDBusMessage search = QDBusMessage::createMethodCall(kService, kServicePath, kServiceInterface,
                                                         QStringLiteral("SearchItems"));
    search << QVariant::fromValue(attributesOf(service, account));
    const QDBusMessage found = QDBusConnection::sessionBus().call(search);
    if (found.type() != QDBusMessage::ReplyMessage || found.arguments().size() < 2)
        return LabelOutcome::Failed;
    const QList<QDBusObjectPath> unlocked = pathsOf(found.arguments().at(0));
    if (unlocked.isEmpty())
        return pathsOf(found.arguments().at(1)).isEmpty() ? LabelOutcome::NoItem
                                                          : LabelOutcome::Locked;
    for (const QDBusObjectPath &item : unlocked) {
        QDBusMessage set = QDBusMessage::createMethodCall(kService, item.path(), kProperties,
                                                          QStringLiteral("Set"));
        set << kItemInterface << QStringLiteral("Label")
            << QVariant::fromValue(QDBusVariant(label));
        if (QDBusConnection::sessionBus().call(set).type() != QDBusMessage::ReplyMessage)
            return LabelOutcome::Failed;
    }
    return LabelOutcome::Set;
}

} // namespace secretservice
