#pragma once

#include <QString>

// What sending opened vCard files to Google shows.
namespace openfilestexts {

inline const QString sending = QStringLiteral("Sending vCard data to Google  ...");
// %1: the person's first and last name.
inline const QString processing = QStringLiteral("Processing  ...  %1");

inline const QString nothingSent = QStringLiteral("No contacts were sent to Google.");
// %1: the file names, one a line.
inline const QString noCards = QStringLiteral("These files hold no vCards:\n%1");
// %1: the files refused, one a line, each as its path and why (one of the three below).
inline const QString notRead = QStringLiteral("These files were not read:\n%1");
inline const QString someNotSent = QStringLiteral("Some files were not sent to Google.");
inline const QString unreadable = QStringLiteral("%1 (it cannot be read)");
inline const QString notAFile =
    QStringLiteral("%1 (it is not a file: a folder, a device or a pipe)");
inline const QString tooLarge =
    QStringLiteral("%1 (it is larger than a vCard file of a whole Google account can be)");
// %1: the file; beyond what one hand-over reads (kMaxOpenedBytes, in MB as %2).
inline const QString beyondBound =
    QStringLiteral("%1 (the files before it already hold %2 MB, as much as one opening reads)");
// %1: how many contacts.
inline const QString askMany = QStringLiteral("Send %1 contacts to Google?");
// %1: how many cards; %2: the files read, one a line.
inline const QString askManyDetail =
    QStringLiteral("The files opened hold %1 cards, and each becomes a new contact on Google:\n%2");
inline const QString sendButton = QStringLiteral("Send");
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString notSentLogged = QStringLiteral("%1 cards of the files opened were not sent");
// After the first files named in a list. %1: how many more.
inline const QString andMore = QStringLiteral("and %1 more");
// The log's one line for the files that do not exist. %1: how many; %2: the first of them.
inline const QString missingLogged =
    QStringLiteral("%1 of the files opened do not exist and were not read, the first %2");
inline const QString noWindow = QStringLiteral("The vCard files cannot be sent to Google now.");
inline const QString noWindowDetail =
    QStringLiteral("Open the Data Loader or the Contacts Browser, then open the files again.");
inline const QString okButton = QStringLiteral("OK");

} // namespace openfilestexts
