#include "tests/support/google/anotherclient.h"

#include "platform/gdata/gdataservicegooglecontact.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace anotherclient {

QString updateContact(const QUrl &server, const QString &user, const QString &password,
                      const GDataEntryContact &contact)
{
    if (!contact.editLink())
        return QStringLiteral("the contact has no edit link");
    GDataServiceGoogleContact other;
    other.setBaseUrl(server);
    other.setUserCredentials(user, password);
    bool done = false;
    QString failed;
    other.fetchContactEntryByUpdatingEntry(
        contact, contact.editLink()->URL(), nullptr,
        [&](const GDataServiceTicketPtr &, const GDataEntryPtr &) { done = true; },
        [&](const GDataServiceTicketPtr &, const GDataError &error) {
            failed = error.description.isEmpty() ? QStringLiteral("refused") : error.description;
            done = true;
        });
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done ? failed : QStringLiteral("no answer");
}

} // namespace anotherclient
