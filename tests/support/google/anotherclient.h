// Another client of the same account (a phone, Google's web page) that writes to the loopback
// server while this program waits on a person's answer.
#pragma once

#include "platform/gdata/entries/gdataentrybase.h"

#include <QString>
#include <QUrl>

namespace anotherclient {

// Saves the contact (or group) as it is now, signed in as that user: Google gives it a new
// version. Answers why the server did not take it; empty when it did.
QString updateContact(const QUrl &server, const QString &user, const QString &password,
                      const GDataEntryBase &contact);

// Deletes the contact (or group), signed in as that user; the answer as for an update.
QString deleteContact(const QUrl &server, const QString &user, const QString &password,
                      const GDataEntryBase &contact);

} // namespace anotherclient
