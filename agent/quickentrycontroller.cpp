/*
 * Drives the quick-entry panel for one new contact, held as a nested QVariantMap that the panel
 * reads and writes through dotted key paths such as "nameDict.first". setupNewGoogleContact() must
 * run first: it resets every field, the group and country lists, the notes stamp and any hand-over
 * source. Text that is pasted, typed or handed over is run through ZeltorCardzap analysis and
 * spread into the fields. Fields are checked as their editing ends. On save, the notes get their
 * tags, the contact goes to the address book when chosen, and the Google copy goes either through
 * the push, when the push would take the new record, or straight to Google. The panel is created
 * on first use and deleted with the controller.
 */
#include "agent/quickentrycontroller.h"

#include "addressbook/google/browserperson.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "agent/agentcommandobject.h"
#include "agent/configurationpanel.h"
#include "agent/quickentrypanel.h"
#include "agent/sourceprogram.h"
#include "agent/statusappdelegate.h"
#include "agent/statustimes.h"
#include "app/cardzap/zeltorcardzap.h"
#include "foundation/log.h"
#include "foundation/parsers/emailparser.h"
#include "foundation/parsers/parserkeys.h"
#include "foundation/parsers/phoneparser.h"
#include "foundation/text/zeltormatching.h"
#include "google/engine/googlecontacttool.h"
#include "google/entries/groupaccessors.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/monitoredrecords.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/push/singleentryedits.h"
#include "model/refdata/country.h"
#include "model/refdata/region.h"
#include "model/tolvaneowner.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/beep.h"
#include "platform/ui/keypath.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QLocale>
#include <QUrl>

namespace {

const QString kClass = QStringLiteral("StatusAppDelegate");
const QString kDateCreated = QStringLiteral("date created: ");
const QString kNotes = QStringLiteral("notes");
// A tag preference that contains this marker is replaced in notesWithTags() by a fixed
// manual-entry source tag.
const QString kManualEntry = QStringLiteral("(%GAcct)");

QString now()
{
    return statustimes::createdTime(QDateTime::currentDateTime());
}

QString createdStamp()
{
    return kDateCreated + now();
}

// Used for both home and work addresses: every street and city field starts empty, with only the
// country preset.
QVariantMap freshAddress(const QString &country)
{
    return {{QStringLiteral("street1"), QString()}, {QStringLiteral("street2"), QString()},
            {QStringLiteral("city"), QString()},    {QStringLiteral("state"), QString()},
            {QStringLiteral("postal"), QString()},  {QStringLiteral("country"), country}};
}

// Joins with a blank line unless the first part is empty; for example, joined("", "x") is "x" and
// joined("a", "x") is "a\r\rx".
QString joined(const QString &first, const QString &second)
{
    return first.isEmpty() ? second : QStringLiteral("%1\r\r%2").arg(first, second);
}

} // namespace

QuickEntryController::QuickEntryController(StatusAppDelegate *delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
{}

QuickEntryController::~QuickEntryController()
{
    // Deleted here because panel() created it.
    delete m_panel;
}

QuickEntryPanel *QuickEntryController::panel()
{
    if (!m_panel)
        m_panel = new QuickEntryPanel(this);
    return m_panel;
}

QVariant QuickEntryController::value(const QString &path) const
{
    // keypath resolves dotted paths into the nested maps, so "homeAddrDict.city" reaches the city
    // inside the home address map.
    return keypath::value(m_contact, path);
}

void QuickEntryController::setValue(const QString &path, const QVariant &value)
{
    keypath::setValue(m_contact, path, value);
}

QString QuickEntryController::notes() const
{
    return m_contact.value(kNotes).toString();
}

void QuickEntryController::setNotes(const QString &notes)
{
    m_contact.insert(kNotes, notes);
}

QString QuickEntryController::defaultCountry() const
{
    // The stored preference wins; otherwise the system locale's territory is looked up by ISO
    // code. With no context or no match, the result is empty.
    const QVariant stored = UserDefaults::standard().objectForKey(zeltor::kDefaultCountryKey);
    if (stored.isValid())
        return stored.toString();
    ManagedObjectContext *context = m_delegate->managedObjectContext();
    if (!context)
        return QString();
    const Country *country =
        Country::lookupByISO(QLocale::territoryToCode(QLocale().territory()), *context);
    return country ? country->name() : QString();
}

void QuickEntryController::loadCountryNames()
{
    // Cleared first, so a missing context or owner leaves an empty list rather than the previous
    // contact's list.
    m_countryNamesArray.clear();
    ManagedObjectContext *context = m_delegate->managedObjectContext();
    TolvaneOwner *owner = m_delegate->owner();
    if (!context || !owner)
        return;
    for (ManagedObject *object : owner->menuPrefs()) {
        // Each menu preference object is read as a Region and looked up again by its name; names
        // with no region are skipped.
        Region *region = Region::lookup(static_cast<Region *>(object)->name(), *context);
        if (!region)
            continue;
        for (ManagedObject *country : region->allCountries().value_or(QList<ManagedObject *>()))
            m_countryNamesArray << static_cast<Country *>(country)->name();
    }
    // A country listed under two chosen regions appears once, and the list is sorted without
    // regard to case.
    m_countryNamesArray.removeDuplicates();
    m_countryNamesArray.sort(Qt::CaseInsensitive);
}

void QuickEntryController::loadGroupNames()
{
    // kNoGroup heads both group lists as the "no group" choice that saveToAddressBook() skips.
    m_abGroupNamesArray = {kNoGroup};
    QStringList abNames;
    for (const GroupPtr &group : AddressBookTool::nonSmartABGroups())
        abNames << group->valueForProperty(kABGroupNameProperty).toString();
    m_abGroupNamesArray << abNames;
    QStringList monitoredNames;
    for (const AutoABGroup &row : m_delegate->autoABGroups())
        if (row.doSynch)
            monitoredNames << row.groupName;
    m_googleGroupNamesArray = {kNoGroup};
    GoogleContactTool *tool = m_delegate->appGoogleContactTool();
    // Without a Google tool, the Google list holds only kNoGroup.
    if (!tool)
        return;
    QStringList allAB;
    for (const GroupPtr &group : AddressBook::shared()->groups())
        allAB << group->valueForProperty(kABGroupNameProperty).toString();
    // Mode 1 keeps only Google groups whose title matches an address-book group, mode 2 only those
    // matching a ticked row, and any other mode keeps all of them; titles containing "System
    // Group: " are always left out.
    const int mode = pushmode::current();
    for (const auto &group : tool->groupArray()) {
        const QString title = group->title().value_or(QString());
        if (title.contains(QStringLiteral("System Group: ")))
            continue;
        if ((mode == 1 && !allAB.contains(title)) || (mode == 2 && !monitoredNames.contains(title)))
            continue;
        m_googleGroupNamesArray << title;
    }
}

void QuickEntryController::setupNewGoogleContact()
{
    UserDefaults &defaults = UserDefaults::standard();
    // Read once per contact, so toggling the preference later does not affect a contact already
    // open.
    m_notesIncludeCreateDate = defaults.boolForKey(QStringLiteral("gmUpdateIncludeCreateDate"));
    loadGroupNames();
    m_expressPastedString.clear();
    loadCountryNames();
    // Google is always the default destination; the address book copy follows its preference.
    m_addToGoogleContacts = true;
    m_addToAddressBook = defaults.boolForKey(QStringLiteral("newContactAddToAddressBook"));
    m_newContactCountry = defaultCountry();
    // Another hand-over's document and program never reach this contact.
    m_sourceData.clear();
    m_sourceBID.clear();
    const QString empty;
    // Every path the panel binds must exist before the panel reads it; the groups start at
    // kNoGroup, and the notes start with the created stamp when the preference is on.
    m_contact = {
        {QStringLiteral("nameDict"), QVariantMap{{QStringLiteral("first"), empty},
                                                 {QStringLiteral("last"), empty},
                                                 {QStringLiteral("nick"), empty},
                                                 {QStringLiteral("prefix"), empty},
                                                 {QStringLiteral("suffix"), empty},
                                                 {QStringLiteral("middle"), empty},
                                                 {QStringLiteral("coName"), empty},
                                                 {QStringLiteral("isCo"), false}}},
        {QStringLiteral("homeAddrDict"), freshAddress(m_newContactCountry)},
        {QStringLiteral("workAddrDict"), freshAddress(m_newContactCountry)},
        {QStringLiteral("homeIMType"), 1},
        {QStringLiteral("workIMType"), 1},
        {QStringLiteral("family"), 0},
        {QStringLiteral("friends"), 0},
        {QStringLiteral("coworkers"), 0},
        {QStringLiteral("googleGroup"), kNoGroup},
        {QStringLiteral("abGroup1"), kNoGroup},
        {QStringLiteral("abGroup2"), kNoGroup},
        {QStringLiteral("abGroup3"), kNoGroup},
        {kNotes, m_notesIncludeCreateDate ? createdStamp() : empty},
        {QStringLiteral("isMale"), 2},
    };
    for (const char *key : {"job", "mobilePhone", "faxPhone", "homePhone", "workPhone", "homeEmail",
                            "workEmail", "homeIM", "workIM"})
        m_contact.insert(QString::fromLatin1(key), empty);
    // The chosen tab decides whether the analysis fills "home" or "work" fields.
    m_selectedTab = defaults.boolForKey(QStringLiteral("newContactUseHome"))
                        ? QStringLiteral("home")
                        : QStringLiteral("work");
}

void QuickEntryController::setSourceData(const QString &data)
{
    // The same document handed over twice is not appended again, and it is added to the notes only
    // if they do not already contain it.
    if (data == m_sourceData)
        return;
    m_sourceData = data;
    if (!data.isEmpty() && !notes().contains(data))
        setNotes(joined(notes(), data));
}

void QuickEntryController::openFromHandOver(const handoverfile::Fields &fields)
{
    setupNewGoogleContact();
    // Source data is set before the analysis so that applyAnalysis() can keep it in the notes.
    setSourceData(fields.documentData);
    // Only a program the desktop knows by a plain identifier is ever raised.
    if (!fields.sourceBID.isEmpty()) {
        // Any other source identifier is logged and dropped, so raiseSourceProgram() never sees
        // it.
        if (handoverfile::isPlainIdentifier(fields.sourceBID) &&
            SourceProgram::named(fields.sourceBID).isKnown())
            m_sourceBID = fields.sourceBID;
        else
            tlog::write(QStringLiteral("[%1 %2] - the source program %3 is ignored")
                            .arg(kClass, QStringLiteral("cardzapFromFile:"), fields.sourceBID));
    }
    processExpressString(fields.text);
    panel()->showFilled();
}

void QuickEntryController::openWithString(const QString &text)
{
    setupNewGoogleContact();
    // The panel is shown before the text goes into its paste field.
    panel()->showFilled();
    if (!text.isEmpty())
        panel()->insertIntoPasteField(text);
}

void QuickEntryController::processExpressString(const QString &text)
{
    m_expressPastedString = text;
    const QString type =
        m_selectedTab == QStringLiteral("home") ? QStringLiteral("home") : QStringLiteral("work");
    const ZeltorCardzap::Fields fields = ZeltorCardzap::analyzeString(text, type);
    // Nothing found and no source data means nothing changed, so no contactChanged is emitted.
    if (fields.isEmpty() && m_sourceData.isEmpty())
        return;
    applyAnalysis(fields, type);
    emit contactChanged();
}

void QuickEntryController::applyAnalysis(const QMap<QString, QString> &fields, const QString &type)
{
    const QString streetKey = QStringLiteral("%1AddrDict.street").arg(type);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString &key = it.key();
        if (key == streetKey) {
            const QString &street = it.value();
            // The street is split on carriage returns first, then on newlines; "1 Main St\nApt 2"
            // gives street1 "1 Main St" and street2 "Apt 2". A single line leaves street2 empty,
            // and any lines past the second are dropped.
            QStringList lines = street.contains(u'\r')   ? street.split(u'\r')
                                : street.contains(u'\n') ? street.split(u'\n')
                                                         : QStringList{street, QString()};
            setValue(key + u'1', lines.value(0));
            setValue(key + u'2', lines.value(1));
        } else if (key == QStringLiteral("url")) {
            // The web address goes in front of the notes.
            setNotes(notes().isEmpty() ? it.value()
                                       : QStringLiteral("%1\r\r%2").arg(it.value(), notes()));
        } else if (key.contains(QStringLiteral("Phone"))) {
            // Any key naming a phone is stored in the delegate's phone format instead of as found.
            setValue(key, m_delegate->formatAsPhoneNumber(it.value()));
        } else {
            setValue(key, it.value());
        }
    }
    // Checked again at the end because a field written during the loop may have replaced the
    // notes.
    if (!m_sourceData.isEmpty() && !notes().contains(m_sourceData))
        setNotes(joined(notes(), m_sourceData));
}

void QuickEntryController::nameFieldChanged(int tag, const QString &text)
{
    if (tag != FirstNameTag && tag != LastNameTag)
        return;
    // Growth by more than one character since the last text is taken as a paste and analysed:
    // going from 3 to 4 characters is typing, while going from 3 to 30 is analysed.
    const qsizetype before = m_expressPastedString.size();
    m_expressPastedString = text;
    if (text.size() <= before + 1)
        return;
    processExpressString(text);
    // Afterwards the remembered text becomes the field's parsed value, so the next keystroke is
    // compared with what the field now holds.
    m_expressPastedString = value(tag == FirstNameTag ? QStringLiteral("nameDict.first")
                                                      : QStringLiteral("nameDict.last"))
                                .toString();
}

bool QuickEntryController::fieldShouldEndEditing(int tag, const QString &path, const QString &text)
{
    // Returning false after the beep keeps the field in editing; an empty address is accepted, and
    // a valid one is stored in lower case.
    if (tag == HomeEmailTag || tag == WorkEmailTag) {
        if (!text.isEmpty() && !zeltor::containsEmailAddress(text)) {
            beep::beep();
            return false;
        }
        setValue(path, text.toLower());
        return true;
    }
    // Relies on the phone tags being numbered consecutively from MobilePhoneTag to HomePhoneTag.
    if (tag >= MobilePhoneTag && tag <= HomePhoneTag) {
        const QString digits = zeltor::asPhoneNumber(text);
        if (!text.isEmpty() && !zeltor::containsPhoneNumber(digits)) {
            beep::beep();
            return false;
        }
        setValue(path, text.isEmpty() ? text : m_delegate->formatAsPhoneNumber(digits));
        return true;
    }
    setValue(path, text);
    return true;
}

void QuickEntryController::toggleCreateDate()
{
    QString text = notes();
    if (text.contains(kDateCreated)) {
        // Every carriage-return line that holds the stamp is removed, and trimmed() drops the
        // leftover separators; for example, "hi\r\rdate created: X" becomes "hi".
        QStringList lines = text.split(u'\r');
        lines.removeIf([](const QString &line) { return line.contains(kDateCreated); });
        setNotes(lines.join(u'\r').trimmed());
    } else {
        setNotes(text + (text.isEmpty() ? QString() : QStringLiteral("\r\r")) + createdStamp());
    }
    emit contactChanged();
}

QString QuickEntryController::notesWithTags(bool addressBook) const
{
    UserDefaults &defaults = UserDefaults::standard();
    QString text = notes();
    const auto append = [&text](const QString &separator, const QString &addition) {
        text += (text.isEmpty() ? QString() : separator) + addition;
    };
    // Google notes get the Google tag only when tagging is switched on, and a create date only if
    // the setup stamp is not already there.
    if (!addressBook) {
        QString tag = defaults.stringForKey(QStringLiteral("gmTagForCreatedRecords"));
        if (tag.contains(kManualEntry))
            tag = QStringLiteral("source: manual entry");
        if (defaults.boolForKey(QStringLiteral("gmDoTagCreatedRecords")) && !tag.isEmpty())
            append(QStringLiteral("\r\r"), tag);
        if (m_notesIncludeCreateDate && !text.contains(QStringLiteral("date created:")))
            append(QStringLiteral("\r\r"), QStringLiteral("date created: %1").arg(now()));
        return text;
    }
    // Address-book notes get their tag whenever it is non-empty; the record-created line follows
    // after a single carriage return.
    QString tag = defaults.stringForKey(QStringLiteral("abTagForCreatedRecords"));
    if (tag.contains(kManualEntry))
        tag = QStringLiteral("source:manual entry");
    if (!tag.isEmpty())
        append(QStringLiteral("\r\r"), tag);
    if (defaults.boolForKey(QStringLiteral("abUpdateIncludeCreateDate")))
        append(QStringLiteral("\r"), QStringLiteral("record created: %1").arg(now()));
    return text;
}

bool QuickEntryController::pushTakesInsertion(const QString &recordID) const
{
    // An agent that is not listening, or is paused, would not push, so the contact must go to
    // Google directly.
    if (!m_delegate->isListening() || m_delegate->isPaused())
        return false;
    return monitoredrecords::pushes(pushmode::current(), m_delegate->monitoredRecords(), recordID);
}

QString QuickEntryController::saveToAddressBook()
{
    const PersonPtr person = AddressBookTool::personForBrowserDictionary(m_contact);
    // An empty ID tells saveNewGoogleContact() that nothing reached the book, so Google is written
    // directly.
    if (!person)
        return QString();
    AddressBook *book = AddressBook::shared();
    book->addRecord(person);
    // Up to three groups are joined by name; kNoGroup and names with no matching group are
    // skipped.
    for (const char *key : {"abGroup1", "abGroup2", "abGroup3"}) {
        const QString name = m_contact.value(QString::fromLatin1(key)).toString();
        if (name == kNoGroup)
            continue;
        if (const GroupPtr group = AddressBookTool::groupByName(name))
            group->addMember(person);
    }
    // Saved before the ID is read and before handToPush() asks about the record's groups.
    AddressBookTool::abSave();
    return person->uniqueId();
}

bool QuickEntryController::handToPush(const QString &recordID)
{
    // The agent's own save never reaches its listener: when the push would have taken it, it
    // goes to Google through the push, as an insertion. Asked once the record is in its groups,
    // which decide it in push mode 2.
    if (pushmode::current() == pushmode::kNoPush || !pushTakesInsertion(recordID))
        return false;
    m_delegate->sharedABUpdateTool()->autoABUpdateNew({recordID}, {}, {});
    return true;
}

void QuickEntryController::saveNewGoogleContact()
{
    // A field that refuses to end editing keeps the panel open and cancels the save.
    if (m_panel && !m_panel->endEditing())
        return;
    if (m_panel)
        m_panel->hide();
    // The notes are tagged for the book when the contact goes there, and with the Google tags
    // otherwise.
    setNotes(notesWithTags(m_addToAddressBook));
    const QString recordID = m_addToAddressBook ? saveToAddressBook() : QString();
    // Google is written directly when there is no record ID or when the push declines the record,
    // so the contact is never sent by both routes.
    if (m_addToGoogleContacts && (recordID.isEmpty() || !handToPush(recordID))) {
        // A browser of the account shows the contact once Google has it, as after a push.
        if (GoogleContactTool *tool = m_delegate->appGoogleContactTool())
            singleentryedits::newContactFromPanel(
                *tool, m_contact, recordID,
                [account = tool->user()] { AgentCommandObject::announcePush(account); });
    }
    // Runs whether or not anything was saved; without a handed-over source it does nothing.
    raiseSourceProgram();
}

void QuickEntryController::raiseSourceProgram()
{
    if (!m_sourceBID.isEmpty())
        SourceProgram::named(m_sourceBID).bringForward();
}

void QuickEntryController::closeCardzap()
{
    // Only hides the panel; the contact stays as it is until the next setup resets it.
    if (m_panel)
        m_panel->hide();
}

void QuickEntryController::viewCardzapLog()
{
    const QString path = tlog::logFilePath(QStringLiteral("com.zel-tor.tolvaneService"));
    // A failure to open the log is written only when diagnostics are on.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)) && tlog::diagnostics())
        tlog::bare(
            QStringLiteral("[%1 %2] %3 = %4")
                .arg(kClass, QStringLiteral("viewCardzapLog:"),
                     QStringLiteral("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"),
                     QStringLiteral("cannot open %1").arg(path)));
}
