#include "tests/support/google/anotherclient.h"

#include "platform/gdata/gdataservicegooglecontact.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace anotherclient {

namespace {

using Request =
    std::function<void(GDataServiceGoogleContact &, GDataServiceGoogleContact::EntryFinished,
                       GDataServiceGoogleContact::Failed)>;

// One request of the other client, waited for on the event loop.
QString send(const QUrl &server, const QString &user, const QString &password,
             const Request &request)
{
    GDataServiceGoogleContact other;
    other.setBaseUrl(server);
    other.setUserCredentials(user, password);
    bool done = false;
    QString failed;
    request(
        other, [&](const GDataServiceTicketPtr &, const GDataEntryPtr &) { done = true; },
        [&](const GDataServiceTicketPtr &, const GDataError &error) {
            failed = error.description.isEmpty() ? QStringLiteral("refused") : error.description;
            done = true;
        });
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done ? failed : QStringLiteral("no answer");
}

} // namespace

QString updateContact(const QUrl &server, const QString &user, const QString &password,
                      const GDataEntryBase &contact)
{
    if (!contact.editLink())
        return QStringLiteral("the contact has no edit link");
    return send(server, user, password, [&](auto &service, auto finished, auto failed) {
        service.fetchContactEntryByUpdatingEntry(contact, contact.editLink()->URL(), nullptr,
                                                 finished, failed);
    });
}

QString deleteContact(const QUrl &server, const QString &user, const QString &password,
                      const GDataEntryBase &contact)
{
    if (!contact.editLink())
        return QStringLiteral("the contact has no edit link");
    return send(server, user, password, [&](auto &service, auto finished, auto failed) {
        service.deleteEntry(contact, nullptr, finished, failed);
    });
}

} // namespace anotherclient
