/*
 * Gathers the shell's alert, window, start-up and log strings as QString constants grouped by the
 * stage that uses them. As inline variables, each has one object shared by every translation unit
 * that includes the header. The ones with %1-style markers are templates for QString::arg.
 */
#pragma once

#include <QString>

// Texts the main program's shell shows and logs. Each text has this one definition; the log
// lines keep the old program's words, typos included, since logs are compared across versions.
// clang-format off
namespace apptexts {

// The one button label placed ahead of the sections, for use by any of them.
inline const QString okButton = QStringLiteral("OK");

// Class initialisation.
inline const QString releaseBuild = QStringLiteral("Release Build");
// A plain value, unlike the log lines around it.
inline const QString releaseValue = QStringLiteral("Release");
// The verbose and terse lines are separate texts, one for each logging setting.
inline const QString verboseLogging = QStringLiteral("Verbose Logging was set ON");
inline const QString terseLogging = QStringLiteral("Terse Logging was set ON");
// The words of shiftDown also occur inside optionShiftDown, so a log search for the shorter text
// finds both lines.
inline const QString optionShiftDown = QStringLiteral("Option & Shift key were down at launch");
inline const QString shiftDown = QStringLiteral("Shift key were down at launch");
inline const QString betaProduct = QStringLiteral("Beta product - logging on automatically");
// Alerts come as pairs: the plain name is the main message and the matching name ending in Small
// is its informative text.
inline const QString noApplicationSupport = QStringLiteral("The User Domain - Application Support is not configured properly on this machine..");
inline const QString noApplicationSupportSmall = QStringLiteral("Please refer this problem to your Macintosh Systems Administrator.");
inline const QString noAddressBook = QStringLiteral("AddressBook is not installed on this Macintosh");
inline const QString noAddressBookSmall = QStringLiteral("AddressBook is necessary for Tolvane to function correctly.");
// The small text is the book's own reason, naming the file.
inline const QString addressBookNotOpened = QStringLiteral("The address book cannot be opened");
// The main text puts Me in single quotes, while the small text uses escaped double quotes.
inline const QString noMeRecord = QStringLiteral("There is no 'Me' record established in AddressBook");
inline const QString noMeRecordSmall = QStringLiteral("A \"Me\" record is necessary for Tolvane to function correctly.");

// Initialiser.
inline const QString newPrefFile = QStringLiteral("New Preferences File Created ->%1");
// Both preferences lines take one argument, which is appended straight after the arrow with no
// space between them.
inline const QString existingPrefFile = QStringLiteral("Existing Preferences File Found ->%1");

// Start-up steps.
inline const QString stepInitializing = QStringLiteral("initializing Tolvane");
inline const QString stepMachine = QStringLiteral("determining machine environment");
inline const QString stepData = QStringLiteral("setting up data environment");
inline const QString stepAddressBook = QStringLiteral("examining Address Book");
inline const QString stepServices = QStringLiteral("registering services and notifications");
inline const QString stepGoogle = QStringLiteral("establishing Google communications");
inline const QString stepRetrieving = QStringLiteral("retrieving data from Google");
// Two markers filled in order: arg("Friends").arg(12) gives "Friends (12 members)", and the word
// stays plural for a count of 1.
inline const QString groupMembers = QStringLiteral("%1 (%2 members)");

// Environment report.
inline const QString reportFramework = QStringLiteral("Google Framework  %1.%2.%3");
inline const QString reportTimeZone = QStringLiteral("TimeZone - %1");
inline const QString reportCountry = QStringLiteral("Current Locale - Country - %1");
inline const QString reportLanguage = QStringLiteral("Current Locale - Language - %1");
inline const QString reportOS = QStringLiteral("Mac OS X Version - %1");
inline const QString reportHost = QStringLiteral("Host Name - %1");
inline const QString reportModel = QStringLiteral("Mac Model - %1");
inline const QString reportCPUBrand = QStringLiteral("CPU Brand - %1");
inline const QString reportCPUType = QStringLiteral("CPU Type - %1");
inline const QString report64Bit = QStringLiteral("64 Bit - %1");
// The speed and RAM texts carry their unit after the marker, so the argument is a bare number.
inline const QString reportSpeed = QStringLiteral("Processor Speed - %1 MHz");
inline const QString reportProcessors = QStringLiteral("# of Processors - %1");
inline const QString reportRAM = QStringLiteral("Physical RAM - %1 MB");
inline const QString reportScreens = QStringLiteral("# of Screens - %1");
inline const QString reportMaxHeight = QStringLiteral("Max Monitor Height - %1");
inline const QString reportMaxWidth = QStringLiteral("Max Monitor Width - %1");
inline const QString reportAppName = QStringLiteral("App Name - %1");
inline const QString reportAppVersion = QStringLiteral("App Version - %1");
// Two markers, filled in the order that arg is called.
inline const QString reportContact = QStringLiteral("Contact for this log: %1 - %2");
inline const QString reportMobileMe = QStringLiteral("MobileMe Contact Sync running: %1");
inline const QString reportGoogleSync = QStringLiteral("Google Contact Sync running: %1");

// Store.
inline const QString fatal1103 = QStringLiteral("Tolvane has encountered fatal error: 1103.");
inline const QString fatal1103Small = QStringLiteral("Please contact Tolvane customer support.");
// These three lines have no marker and are logged as they stand.
inline const QString momEstablished = QStringLiteral("MOM - Established");
inline const QString pscEstablished = QStringLiteral("PSC - Established");
inline const QString mocEstablished = QStringLiteral("MOC - Established");
// Four markers; with fewer arg calls, the remaining %n markers stay in the text.
inline const QString caughtError = QStringLiteral("%1 - Caught %2: %3  info = %4");
inline const QString saveReturnedFalse = QStringLiteral("MOC Save returned 'False'");
// No marker: the text ends at the equals sign.
inline const QString saveError = QStringLiteral("MOC Save Error =");

// Login.
inline const QString credentialsEstablished = QStringLiteral("User credentials established");
inline const QString promptingForCredentials = QStringLiteral("Prompting for user credentials");
inline const QString passwordEntryError = QStringLiteral("error in password entry");
inline const QString loginTitle = QStringLiteral("Google Account");
inline const QString loginMessage = QStringLiteral("Enter the account and password of your Google account.");
inline const QString loginAccount = QStringLiteral("Account:");
inline const QString loginPassword = QStringLiteral("Password:");
inline const QString loginButton = QStringLiteral("Login");
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString loginFailed = QStringLiteral("Tolvane could not sign in to your Google account.");

// Windows.
inline const QString dataLoaderTitle = QStringLiteral("Data Loader for %1");
inline const QString changeToUnion = QStringLiteral("Change to Union");
inline const QString changeToIntersection = QStringLiteral("Change to Intersection");
// Names the environment variable that QtWebEngine reads to turn off its sandbox, which its
// Chromium-based web view needs when it runs as root.
inline const QString webViewFallback = QStringLiteral("Google Contacts opens in your web browser: the web view cannot run as root without its sandbox disabled (QTWEBENGINE_DISABLE_SANDBOX)");

// Countries.
inline const QString noLocaleCountry = QStringLiteral("No country of the store for the locale's country code \"%1\"; the home country stays unset");
// %1 is the country name that was looked for, shown inside quotes.
inline const QString noSuchCountry = QStringLiteral("No country of the store is named \"%1\"; the selection stays cleared");
inline const QString noRowsInGoogleAddress = QStringLiteral("No Rows in googleAddress");

// Restart lists.
inline const QString restartListNotWritten = QStringLiteral("ERROR -- restart list %1 was not written: %2");
inline const QString restartListNotRemoved = QStringLiteral("ERROR -- restart list %1 was not removed");

} // namespace apptexts
// clang-format on
