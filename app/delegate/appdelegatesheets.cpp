/*
 * Runs the sheets that browser windows raise for Google groups and contacts: a group sheet for
 * creating or renaming a group, and separate contact sheets for new and edited contacts. Each
 * entry point stores the window the sheet belongs to in m_sheetWindow. It then fills the delegate
 * fields the sheet works on, such as m_newGoogleContact or m_currentContact, the group name lists,
 * the notes and the target flags. Finally it shows a sheet that is created on first use and wired
 * to the save and cancel slots. A save hides the sheet first, then writes to the address book,
 * hands the change to the GoogleContactTool from sheetEngine, or both. sheetEngine prefers the
 * sheet window's own tool over the application's.
 */
#include "app/delegate/appdelegate.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/browserperson.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "app/apptexts.h"
#include "app/prefs/agentpushmode.h"
#include "app/sheets/contactsheet.h"
#include "app/sheets/groupsheet.h"
#include "app/sheets/sheetkeys.h"
#include "app/sheets/sheettexts.h"
#include "foundation/log.h"
#include "foundation/text/textdate.h"
#include "foundation/views/imagetext.h"
#include "foundation/vozuveva/vozuvevaalerts.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/entries/entryedits.h"
#include "google/lookups/contactlookups.h"
#include "google/push/singleentryedits.h"
#include "google/upload/googleelementkeys.h"
#include "model/refdata/country.h"
#include "model/refdata/region.h"
#include "model/tolvaneowner.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/keypath.h"

#include <QDateTime>
#include <QLineEdit>
#include <utility>

namespace {

// Class name used for this file's log lines.
const QString kClass = QStringLiteral("AppDelegate");

// Every address field starts empty except the country, which starts as the given default.
QVariantMap emptyAddress(const QString &country)
{
    const QString empty(QLatin1String(""));
    return {{QStringLiteral("street1"), empty}, {QStringLiteral("street2"), empty},
            {QStringLiteral("city"), empty},    {QStringLiteral("state"), empty},
            {QStringLiteral("postal"), empty},  {QStringLiteral("country"), country}};
}

// The dictionary a new contact starts as.
QVariantMap newContactDictionary(int imProtocol, const QString &country)
{
    const QString empty(QLatin1String(""));
    QVariantMap contact;
    // Text fields start as empty strings and flags as false, so every key the sheet uses is
    // present from the start.
    for (const char *key : {"gID", "abid", "photoLink", "newImage", "name", "org", "job",
                            "mobilePhone", "homePhone", "workPhone", "workEmail", "homeEmail",
                            "workIM", "homeIM", "homeLocation", "workLocation", "notes"})
        contact.insert(QString::fromLatin1(key), empty);
    for (const char *key : {"hasImage", "gHasExP", "imageLoaded", "isCo", "delta"})
        contact.insert(QString::fromLatin1(key), false);
    contact.insert(QStringLiteral("image"), imagetext::imageNamed(sheettexts::accountImage));
    contact.insert(QStringLiteral("gender"), -1);
    contact.insert(sheetkeys::nameDict,
                   QVariantMap{{QStringLiteral("first"), sheettexts::newContactFirst},
                               {QStringLiteral("last"), sheettexts::newContactLast},
                               {QStringLiteral("isCo"), false},
                               {QStringLiteral("nick"), empty},
                               {QStringLiteral("middle"), empty},
                               {QStringLiteral("coName"), empty}});
    // Both IM types start with the protocol that startNewContact read from defaults.
    contact.insert(QStringLiteral("workIMType"), imProtocol);
    contact.insert(QStringLiteral("homeIMType"), imProtocol);
    contact.insert(sheetkeys::homeAddrDict, emptyAddress(country));
    contact.insert(sheetkeys::workAddrDict, emptyAddress(country));
    // The family, friends and coworkers counters start at zero.
    for (const QString &key : {sheetkeys::family, sheetkeys::friends, sheetkeys::coworkers})
        contact.insert(key, 0);
    for (const QString &key :
         {sheetkeys::googleGroup, sheetkeys::abGroup1, sheetkeys::abGroup2, sheetkeys::abGroup3})
        contact.insert(key, sheetkeys::noGroup);
    return contact;
}

// The countries of the owner's preferred regions. The sheets keep a list of their own: the
// preferences' country list and its selection are not theirs to change.
QStringList countryNamesOfPreferredRegions(ManagedObjectContext *context, TolvaneOwner *owner)
{
    QStringList names;
    // Returns an empty list when there is no context or no owner.
    if (!context || !owner)
        return names;
    // Each preferred region is looked up again by name in the given context. A name with no region
    // there is skipped, and a region with no country list adds nothing. Duplicates across regions
    // are removed, so two regions that both list one country yield it once, and the result is
    // sorted ignoring case.
    for (ManagedObject *object : owner->menuPrefs()) {
        Region *const region = Region::lookup(static_cast<Region *>(object)->name(), *context);
        if (!region)
            continue;
        for (ManagedObject *country : region->allCountries().value_or(QList<ManagedObject *>()))
            names << static_cast<Country *>(country)->name();
    }
    names.removeDuplicates();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString appended(const QString &notes, const QString &separator, const QString &addition)
{
    // Adds the separator only when notes already has text: empty notes with addition T give T,
    // while notes N give N, then the separator, then T.
    return notes.isEmpty() ? addition : notes + separator + addition;
}

} // namespace

WindowController *AppDelegate::askingWindow(QObject *sender) const
{
    // Returns the sender itself when it is a window controller, otherwise the key window's
    // controller, which may be null.
    if (auto *const window = qobject_cast<WindowController *>(sender))
        return window;
    return keyWindowController();
}

WindowController *AppDelegate::browserForSheet(QObject *sender)
{
    WindowController *const key = askingWindow(sender);
    // Sheets for new items always go on a browser: when the key window is missing or is not a
    // browser, openBrowserView runs and the browser controller is returned instead.
    if (key && key->kind() == WindowController::Kind::Browser)
        return key;
    openBrowserView();
    // A window just shown becomes key only later, on the event loop: the sheet goes on the
    // browser that was opened.
    return m_googleBrowserWindowController;
}

GoogleContactTool *AppDelegate::sheetEngine() const
{
    // Prefers the sheet window's own Google tool and falls back to the application-wide one, which
    // may be null, so callers must check the result.
    if (m_sheetWindow && m_sheetWindow->googleTool())
        return m_sheetWindow->googleTool();
    return m_appGoogleContactTool.get();
}

// Group sheet.

void AppDelegate::showGroupSheet()
{
    // Created once and reused; the signals are connected only at creation, so each click fires its
    // slot once.
    if (!m_newGroupPanel) {
        m_newGroupPanel = new GroupSheet;
        connect(m_newGroupPanel, &GroupSheet::saveRequested, this,
                &AppDelegate::saveNewGoogleGroup);
        connect(m_newGroupPanel, &GroupSheet::cancelRequested, this,
                &AppDelegate::cancelNewGoogleGroup);
    }
    // Reparents to the sheet window's top-level window, or to no parent, only when the host has
    // changed, keeping the existing window flags.
    QWidget *const host = m_sheetWindow ? m_sheetWindow->window() : nullptr;
    if (m_newGroupPanel->parentWidget() != host)
        m_newGroupPanel->setParent(host, m_newGroupPanel->windowFlags());
    // Shows m_newGroupName, which the caller sets before calling this.
    m_newGroupPanel->groupName()->setText(m_newGroupName);
    m_newGroupPanel->open();
}

void AppDelegate::newGoogleGroup(QObject *sender)
{
    m_sheetWindow = browserForSheet(sender);
    // A new group has no identifier, and setting m_newGroupFlag to true sends the save down the
    // create path.
    m_sheetGroupID.clear();
    m_newGroupName = sheettexts::newGroupName;
    m_newGroupFlag = true;
    showGroupSheet();
}

bool AppDelegate::isRenamableGroup(const QVariantMap &group)
{
    // Compares groupType as strings, so any type that sorts at or after "d" is renamable. For
    // example, "d" and "e" pass, while "c" or a missing type, which reads as empty, fail.
    return group.value(QStringLiteral("groupType")).toString() >= QLatin1String("d");
}

void AppDelegate::editGoogleGroup(QObject *sender)
{
    WindowController *const key = askingWindow(sender);
    if (!key)
        return;
    // Only the first selected group is considered; the method returns quietly when there is no
    // window or the group cannot be renamed.
    const QVariantMap group = key->firstSelectedGroup();
    if (!isRenamableGroup(group))
        return;
    m_sheetWindow = key;
    // The rename is for this group, whatever the list shows when Save is pressed.
    m_sheetGroupID = group.value(sheetkeys::identifier).toString();
    m_newGroupName = group.value(sheetkeys::groupName).toString();
    // false makes saveNewGoogleGroup call updateGroupIDWithName with the remembered ID instead of
    // creating a group.
    m_newGroupFlag = false;
    showGroupSheet();
}

void AppDelegate::cancelNewGoogleGroup()
{
    if (m_newGroupPanel)
        m_newGroupPanel->hide();
}

void AppDelegate::saveNewGoogleGroup()
{
    if (!m_newGroupPanel)
        return;
    // Reads the typed name before hiding the sheet; when there is no tool, the name is kept but
    // nothing is sent or refreshed.
    m_newGroupName = m_newGroupPanel->groupName()->text();
    m_newGroupPanel->hide();
    GoogleContactTool *const tool = sheetEngine();
    if (!tool)
        return;
    if (m_newGroupFlag)
        singleentryedits::newGroupWithName(*tool, m_newGroupName);
    else
        tool->updateGroupIDWithName(m_sheetGroupID, m_newGroupName);
    // Both wait until Google has answered, so the refetch sees the change.
    refreshGoogleState(m_sheetWindow);
}

// New-contact sheet.

void AppDelegate::updateContactCountry()
{
    // Stores the chosen country under key t of the new contact, then refreshes the new-contact
    // sheet, if it exists, with the current notes and target flags.
    m_newGoogleContact.insert(QStringLiteral("t"), m_newContactCountry);
    if (m_newContactPanel)
        m_newContactPanel->refresh(m_linkifiedNotes, m_addToAddressBook, m_addToGoogleContacts);
}

void AppDelegate::updateContactImProtocol()
{
    // Same as updateContactCountry, but for the IM protocol under key imType.
    m_newGoogleContact.insert(QStringLiteral("imType"), m_imProtocol);
    if (m_newContactPanel)
        m_newContactPanel->refresh(m_linkifiedNotes, m_addToAddressBook, m_addToGoogleContacts);
}

ContactSheet *AppDelegate::contactSheet(bool forNewContact)
{
    // Keeps one sheet per mode in a QPointer and makes it on first request; a sheet that has been
    // deleted is made again on the next call.
    QPointer<ContactSheet> &sheet = forNewContact ? m_newContactPanel : m_editContactPanel;
    if (sheet)
        return sheet;
    sheet = new ContactSheet(forNewContact ? ContactSheet::Mode::NewContact
                                           : ContactSheet::Mode::EditContact);
    // The sheet gets a pointer to the delegate's map, not a copy, so it works on
    // m_newGoogleContact or m_currentContact directly.
    sheet->setContact(forNewContact ? &m_newGoogleContact : &m_currentContact);
    ContactSheet *const made = sheet;
    connect(made, &ContactSheet::controlTextChanged, this, &AppDelegate::controlTextDidChange);
    connect(made, &ContactSheet::controlTextShouldEndEditing, this,
            &AppDelegate::controlTextShouldEndEditing);
    // Notes edits are stored in m_linkifiedNotes, and the save methods write them into the contact
    // from there.
    connect(made, &ContactSheet::notesEdited, this,
            [this](const QString &notes) { m_linkifiedNotes = notes; });
    // Only the new-contact sheet has the two target toggles and the new-contact save path.
    if (forNewContact) {
        connect(made, &ContactSheet::addToAddressBookToggled, this,
                [this](bool on) { m_addToAddressBook = on; });
        connect(made, &ContactSheet::addToGoogleContactsToggled, this,
                [this](bool on) { m_addToGoogleContacts = on; });
        connect(made, &ContactSheet::saveRequested, this, &AppDelegate::saveNewGoogleContact);
        connect(made, &ContactSheet::cancelRequested, this, &AppDelegate::cancelNewGoogleContact);
    } else {
        connect(made, &ContactSheet::saveRequested, this, &AppDelegate::saveEditGoogleContact);
        connect(made, &ContactSheet::cancelRequested, this, &AppDelegate::cancelEditGoogleContact);
    }
    return made;
}

void AppDelegate::showContactSheet(ContactSheet *sheet)
{
    // A paste in an earlier sheet says nothing about this one: its first paste is analysed
    // whatever its length.
    m_expressPastedString.clear();
    sheet->clearPasteField();
    // Reparents the sheet to its host in the same way as the group sheet.
    QWidget *const host = m_sheetWindow ? m_sheetWindow->window() : nullptr;
    if (sheet->parentWidget() != host)
        sheet->setParent(host, sheet->windowFlags());
    // The country list is rebuilt on every show from the owner's preferred regions.
    m_sheetCountryNames = countryNamesOfPreferredRegions(m_context.get(), m_owner);
    sheet->setChoices(m_abGroupNamesArray, m_googleGroupNamesArray, m_sheetCountryNames);
    sheet->refresh(m_linkifiedNotes, m_addToAddressBook, m_addToGoogleContacts);
    // The sheet always opens on its first tab.
    sheet->tabs()->setCurrentIndex(0);
    sheet->open();
}

void AppDelegate::endContactSheet(ContactSheet *sheet)
{
    if (sheet)
        sheet->hide();
}

// Prepares the choice lists and targets for a new contact. Both group lists start with noGroup,
// followed by the non-smart address-book groups and by Google group titles that do not contain the
// system group prefix. Google is targeted only when the app tool exists and is logged in. The
// address-book target and IM protocol come from defaults, and the country comes from
// defaultCountry.
void AppDelegate::startNewContact()
{
    UserDefaults &defaults = UserDefaults::standard();
    m_newRecordMode = true;
    m_abGroupNamesArray = QStringList{sheetkeys::noGroup};
    for (const GroupPtr &group : AddressBookTool::nonSmartABGroups())
        m_abGroupNamesArray << group->valueForProperty(kABGroupNameProperty).toString();
    m_googleGroupNamesArray = QStringList{sheetkeys::noGroup};
    GoogleContactTool *const appTool = m_appGoogleContactTool.get();
    if (appTool) {
        for (const GDataEntryContactGroupPtr &group : appTool->groupArray()) {
            const QString title = group->title().value_or(QString());
            if (!title.contains(sheettexts::systemGroupPrefix))
                m_googleGroupNamesArray << title;
        }
    }
    m_addToGoogleContacts = appTool && appTool->isLoggedIn();
    m_addToAddressBook = defaults.boolForKey(sheetkeys::newContactAddToAddressBook);
    m_imProtocol = int(defaults.integerForKey(sheetkeys::imProtocol));
    m_newContactCountry = defaultCountry();
}

void AppDelegate::openNewGoogleContact(QObject *sender)
{
    m_sheetWindow = browserForSheet(sender);
    // Has to run before the dictionary is built, because it sets m_imProtocol and
    // m_newContactCountry.
    startNewContact();
    m_newGoogleContact = newContactDictionary(m_imProtocol, m_newContactCountry);
    m_linkifiedNotes = QString(QLatin1String(""));
    showContactSheet(contactSheet(true));
}

void AppDelegate::cloneGoogleContact(QObject *sender)
{
    WindowController *const key = askingWindow(sender);
    if (!key)
        return;
    m_sheetWindow = key;
    // A clone is a new contact: its targets and lists are set as for any new contact, and it
    // carries nothing by which it could be taken for the original.
    startNewContact();
    // Set after startNewContact so it overrides the default read there.
    m_addToAddressBook = false;
    m_newGoogleContact = key->currentContact();
    for (const QString &key : {sheetkeys::gID, sheetkeys::abid, sheetkeys::photoLink})
        m_newGoogleContact.insert(key, QString(QLatin1String("")));
    // The clone keeps the original's notes; creation lines are added only on save.
    m_linkifiedNotes = m_newGoogleContact.value(sheetkeys::notes).toString();
    showContactSheet(contactSheet(true));
}

void AppDelegate::cancelNewGoogleContact()
{
    endContactSheet(m_newContactPanel);
}

// Appends the created-record tag and date to the notes, choosing the address-book or Google keys
// by m_addToAddressBook. A tag containing the manual-entry marker is replaced by the fixed text
// for that target. The address-book tag is added whenever it is not empty; the Google tag is added
// only when its do-tag flag is also on. For example, notes N with tag T and the date option on
// give N, two carriage returns, T, then the created text preceded by a carriage return.
QString AppDelegate::notesWithCreationLines(QString notes) const
{
    UserDefaults &defaults = UserDefaults::standard();
    const bool toAddressBook = m_addToAddressBook;
    QString tag = defaults.stringForKey(toAddressBook ? googlekeys::abTagForCreatedRecords
                                                      : googlekeys::gmTagForCreatedRecords);
    if (tag.contains(sheettexts::manualEntryMarker))
        tag = toAddressBook ? sheettexts::addressBookManualEntry : sheettexts::googleManualEntry;
    const bool tagOn = toAddressBook || defaults.boolForKey(googlekeys::gmDoTagCreatedRecords);
    if (tagOn && !tag.isEmpty())
        notes = appended(notes, QStringLiteral("\r\r"), tag);
    const bool dateOn = defaults.boolForKey(toAddressBook ? abkeys::abUpdateIncludeCreateDate
                                                          : googlekeys::gmUpdateIncludeCreateDate);
    if (dateOn)
        notes += sheettexts::recordCreated.arg(notes.isEmpty() ? QString() : QStringLiteral("\r"),
                                               textdate::format(QDateTime::currentDateTime()));
    return notes;
}

QString AppDelegate::saveNewContactToAddressBook()
{
    // Returns the new record's unique ID, or an empty string when no person can be built from the
    // dictionary. Up to three group slots are applied, skipping noGroup and names that match no
    // group, and the book is saved once at the end.
    const PersonPtr person = AddressBookTool::personForBrowserDictionary(m_newGoogleContact);
    if (!person)
        return QString();
    AddressBook::shared()->addRecord(person);
    for (const QString &key : {sheetkeys::abGroup1, sheetkeys::abGroup2, sheetkeys::abGroup3}) {
        const QString name = m_newGoogleContact.value(key).toString();
        if (name == sheetkeys::noGroup)
            continue;
        if (const GroupPtr group = AddressBookTool::groupByName(name))
            group->addMember(person);
    }
    AddressBookTool::abSave();
    return person->uniqueId();
}

bool AppDelegate::agentSendsNewRecord(const QString &recordID)
{
    // True only when the push mode sends this record, the agent's isListening is set and reports
    // that it is listening, and the agent is not paused.
    if (!agentpushmode::pushSendsNewRecord(recordID))
        return false;
    // An agent that does not answer listens to nothing.
    const AgentListener &agent = agentListener();
    return agent.isListening && agent.isListening() && !agentpushmode::agentIsPaused();
}

void AppDelegate::saveNewGoogleContact()
{
    if (!m_newContactPanel)
        return;
    // Commits pending edits before hiding the sheet, so the last typed value is not lost.
    m_newContactPanel->commitEditing();
    endContactSheet(m_newContactPanel);
    // Creation lines are added before the address-book save, so both targets receive the same
    // notes.
    m_newGoogleContact.insert(sheetkeys::notes, notesWithCreationLines(m_linkifiedNotes));
    // When only Google is targeted, recordID stays empty and the contact goes straight to Google
    // below.
    const QString recordID = m_addToAddressBook ? saveNewContactToAddressBook() : QString();
    if (!m_addToGoogleContacts)
        return;
    // The agent's push sends a new record of the address book to Google itself, when it pushes
    // that record now; asked once the record is in its groups, which decide it in push mode 2.
    if (!recordID.isEmpty() && agentSendsNewRecord(recordID))
        return;
    // Reached when the agent will not send the record; with no tool, nothing is sent.
    if (GoogleContactTool *const tool = sheetEngine())
        singleentryedits::newContactFromPanel(*tool, m_newGoogleContact, recordID);
}

// Edit-contact sheet.

void AppDelegate::setCurrentContact(const QVariantMap &contact)
{
    // Held only until the next editGoogleContact, which takes it and clears it.
    m_handedContact = contact;
}

void AppDelegate::editGoogleContact(QObject *sender)
{
    WindowController *const key = askingWindow(sender);
    // A contact handed in is for this sheet only.
    const QVariantMap handed = std::exchange(m_handedContact, QVariantMap());
    if (!key)
        return;
    m_sheetWindow = key;
    m_newRecordMode = false;
    // The sheet edits a copy: what is not saved never reaches the window's contact.
    const QVariantMap shown = key->currentContact();
    // The handed-in contact is used only when the window's own current contact is empty.
    m_currentContact = shown.isEmpty() ? handed : shown;
    tlog::value(kClass, QStringLiteral("setCurrentContact:"), QStringLiteral("currentContact"),
                m_currentContact.value(sheetkeys::gID).toString());
    // Notes start from the contact's saved notes.
    m_linkifiedNotes = m_currentContact.value(sheetkeys::notes).toString();
    showContactSheet(contactSheet(false));
}

void AppDelegate::cancelEditGoogleContact()
{
    endContactSheet(m_editContactPanel);
}

void AppDelegate::saveEditGoogleContact()
{
    if (!m_editContactPanel)
        return;
    m_editContactPanel->commitEditing();
    endContactSheet(m_editContactPanel);
    // The sheet's notes replace the contact's notes. The entry is then looked up again by gID in
    // the tool's lists, so an edit to a contact that no longer exists is caught.
    m_currentContact.insert(sheetkeys::notes, m_linkifiedNotes);
    GoogleContactTool *const tool = sheetEngine();
    const QString identifier = m_currentContact.value(sheetkeys::gID).toString();
    const GDataEntryContactPtr found =
        tool ? contactlookups::contactForID(tool->lists(), identifier) : nullptr;
    if (!found) {
        // Deleted or fetched away while the sheet was open: nothing to apply the edit to.
        tlog::message(kClass, QStringLiteral("saveEditGoogleContact:"),
                      QStringLiteral("no contact %1").arg(identifier));
        // The alert names the contact by its name value.
        const QString title = keypath::value(m_currentContact, QStringLiteral("name")).toString();
        VozuVeva::showAlertMsg(sheettexts::contactGone, sheettexts::contactGoneSmall.arg(title),
                               apptexts::okButton, QString(), QString(), false);
        return;
    }
    // The edit goes on a copy of the entry: until Google has taken it the lists keep what Google
    // holds.
    const auto edited = std::static_pointer_cast<GDataEntryContact>(found->copy());
    tolvane::assignValues(*edited, m_currentContact);
    // A refetch sent beside the update could come back with the contact as it was; it goes once
    // Google has answered.
    tool->updateGoogleContact(*edited, [this, window = QPointer<WindowController>(m_sheetWindow)] {
        refreshGoogleState(window);
    });
}

bool AppDelegate::controlTextShouldEndEditing(QLineEdit *control)
{
    // Reformats the phone fields whose tags lie from kMobilePhoneTag through kHomePhoneTag,
    // inclusive, and leaves other fields as they are; editing is always allowed to end.
    const int tag = control->property("tag").toInt();
    if (tag >= ContactSheet::kMobilePhoneTag && tag <= ContactSheet::kHomePhoneTag)
        control->setText(formatAsPhoneNumber(control->text()));
    return true;
}
