/*
 * Drives the contact and group sheets end to end and checks what each sheet shows and what it
 * writes. The sheets are reached through the application delegate, the browser window, the shared
 * address book and a local Google data server. Each test sets user defaults, calls startWith with
 * its contacts and groups, and opens a sheet through a delegate action. It fills the sheet with
 * typeInto or choose, saves or cancels, and then inspects the server's feed, its request log, the
 * browser's rows or the address book. The fixture's helpers open a new sheet, pick combo entries,
 * create address-book groups, find people by first name and flatten labelled values; the free
 * helpers turn a contact into comparable text, count feed reads and look up a group's title on the
 * server. The table-driven tests finish each sheet before the next one opens, and the tests that
 * set an agent listener clear it again at their end.
 */
#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "app/bundleinfo.h"
#include "app/sheets/contactsheet.h"
#include "app/sheets/groupsheet.h"
#include "app/sheets/sheettexts.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlekeys.h"
#include "google/entries/entryedits.h"
#include "google/lookups/contactlookups.h"
#include "google/lookups/grouplookups.h"
#include "google/push/pushkeys.h"
#include "google/push/tickedgroups.h"
#include "google/upload/googleelementkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/keypath.h"
#include "tests/app/sheets/sheetstest.h"
#include "tests/support/google/googleentrybuilders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>

namespace {

// Adds sheet helpers on top of SheetsTest, whose delegate, browser(), engine(), server and
// prompter members all tests below share.
class EditorSheetsTest : public SheetsTest
{
protected:
    // Opens through the delegate's own action and then asks it for the panel, so the result can be
    // null if the action opened nothing; most callers assert on it or use it at once.
    ContactSheet *openNew()
    {
        delegate->openNewGoogleContact();
        return delegate->newContactPanel();
    }
    // A fatal ASSERT in a void helper ends only this helper, not the calling test, so after a
    // failed lookup the test goes on with the combo unchanged.
    static void choose(ContactSheet *sheet, const QString &path, const QString &text)
    {
        QComboBox *const box = sheet->choice(path);
        ASSERT_NE(box, nullptr) << path.toStdString();
        // findText matches whole entries and returns -1 when none matches, which the check below
        // reports together with the wanted text.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }
    // Creates a named group in the shared book and saves at once. The returned pointer lets a test
    // nest or tick the group afterwards.
    static GroupPtr addABGroup(const QString &name)
    {
        const GroupPtr group = Group::create();
        group->setValueForProperty(name, kABGroupNameProperty);
        AddressBook::shared()->addRecord(group);
        AddressBook::shared()->save();
        return group;
    }
    // Scans every person in the shared book and returns the first whose first name matches, or
    // nullptr. The tests give each saved person a distinct first name (Bea, Both0, Both1, Unheard,
    // …), so the first match is the record just saved.
    static PersonPtr personNamed(const QString &first)
    {
        for (const PersonPtr &person : AddressBook::shared()->people())
            if (person->valueForProperty(kABFirstNameProperty).toString() == first)
                return person;
        return nullptr;
    }
    // "label=value" of each entry of the person's multi-valued property.
    static QStringList labelled(const PersonPtr &person, const QString &property)
    {
        QStringList entries;
        const MultiValue values = person->multiValueForProperty(property);
        for (int i = 0; i < values.count(); ++i) {
            const QVariant value = values.valueAt(i);
            QString text = value.toString();
            // Address entries are maps, not strings, so they are flattened to street|city|ZIP;
            // country and other keys are left out of the comparison.
            if (value.typeId() == QMetaType::QVariantMap) {
                const QVariantMap address = value.toMap();
                text = address.value(kABAddressStreetKey).toString() + u'|' +
                       address.value(kABAddressCityKey).toString() + u'|' +
                       address.value(kABAddressZIPKey).toString();
            }
            // For example, the work address typed by fillEveryField becomes the work label, then
            // "=1 work Road\rFloor 2|worktown|12345".
            entries << values.labelAt(i) + u'=' + text;
        }
        return entries;
    }
    // The width may grow from the least to 400, the height is fixed: the old height, or more
    // when the content needs it, so nothing is squeezed.
    static void expectFixedHeightThatFits(ContactSheet *sheet, int minimumWidth, int oldHeight)
    {
        // The width lower bound differs per sheet (260 for new, 264 for edit), so the caller
        // passes it.
        EXPECT_EQ(sheet->minimumWidth(), minimumWidth);
        EXPECT_EQ(sheet->maximumWidth(), 400);
        EXPECT_EQ(sheet->minimumHeight(), sheet->maximumHeight());
        EXPECT_GE(sheet->minimumHeight(), oldHeight);
        // A height below the size hint would mean the layout squeezes its rows; the fixed height
        // must be at least the hint.
        EXPECT_GE(sheet->height(), sheet->sizeHint().height());
    }
    // Writes a distinct value into every text field of a contact sheet, so each stored value shows
    // which field it came from. The phone numbers differ per type, so a wrong label shows up in
    // the expected lists.
    void fillEveryField(ContactSheet *sheet, const QString &first)
    {
        typeInto(sheet->field("nameDict.first"), first);
        typeInto(sheet->field("nameDict.last"), "Lee");
        typeInto(sheet->field("org"), "Acme");
        typeInto(sheet->field("job"), "Buyer");
        typeInto(sheet->field("mobilePhone"), "555 000 1111");
        // Each string literal converts to QString, so type + "Email" builds the paths "workEmail"
        // and "homeEmail", and type + "AddrDict.city" builds "workAddrDict.city" and
        // "homeAddrDict.city".
        for (const QString type : {"work", "home"}) {
            typeInto(sheet->field(type + "Email"), type + "@example.org");
            typeInto(sheet->field(type + "Phone"),
                     type == "work" ? "555 000 2222" : "555 000 3333");
            typeInto(sheet->field(type + "IM"), type + "handle");
            typeInto(sheet->field(type + "AddrDict.street1"), "1 " + type + " Road");
            typeInto(sheet->field(type + "AddrDict.street2"), "Floor 2");
            typeInto(sheet->field(type + "AddrDict.city"), type + "town");
            typeInto(sheet->field(type + "AddrDict.postal"), "12345");
        }
        // Index 0 for work and 3 for home; the address-book test expects these to land in the AIM
        // and Jabber properties respectively.
        sheet->choice("workIMType")->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // signal is emitted by hand for the sheet to take the choice.
        emit sheet->choice("workIMType")->activated(0);
        sheet->choice("homeIMType")->setCurrentIndex(3);
        emit sheet->choice("homeIMType")->activated(3);
    }
};

TEST_F(EditorSheetsTest, NameFields_CarryALabelThatStaysOnceFilled)
{
    // One contact is loaded and selected, so the edit sheet has a contact to open.
    startWith({makeContact({.identifier = {}, .title = QStringLiteral("Cal Doe")})});
    browser()->setCurrentContact(browserRowOf(engine()->lists().contacts().front()->identifier()));
    // Each named field paired with the title expected both as its placeholder and as the text of
    // its buddy label.
    const struct
    {
        const char *path;
        const char *title;
    } fields[] = {
        {"nameDict.first", "First"}, {"nameDict.last", "Last"},       {"org", "Company"},
        {"job", "Job title"},        {"mobilePhone", "Mobile phone"},
    };
    // The edit sheet is checked first, then the new sheet, each against the same field table.
    for (const bool isNew : {false, true}) {
        ContactSheet *sheet = nullptr;
        if (isNew) {
            sheet = openNew();
        } else {
            delegate->editGoogleContact();
            sheet = delegate->editContactPanel();
        }
        ASSERT_NE(sheet, nullptr);
        for (const auto &field : fields) {
            SCOPED_TRACE(std::string(field.path) + (isNew ? " new" : " edit"));
            QLineEdit *const edit = sheet->field(field.path);
            ASSERT_NE(edit, nullptr);
            // Filling the field hides the placeholder on screen, so the visible label is what
            // keeps naming the field once it has text.
            typeInto(edit, "filled");
            EXPECT_EQ(edit->placeholderText(), field.title);
            const QLabel *label = nullptr;
            // The label is found through its buddy link, not by text; when several labels point to
            // the field, the last one found is checked.
            for (const QLabel *candidate : sheet->findChildren<QLabel *>())
                if (candidate->buddy() == edit)
                    label = candidate;
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), field.title);
            EXPECT_TRUE(label->isVisible());
            // Above its own field, and neither overlaps the other.
            const QPoint labelBottom = label->mapTo(sheet, QPoint(0, label->height()));
            const QPoint fieldTop = edit->mapTo(sheet, QPoint(0, 0));
            EXPECT_LE(labelBottom.y(), fieldTop.y());
            EXPECT_EQ(labelBottom.x(), fieldTop.x());
        }
        // Each sheet is cancelled so the next pass opens its own sheet from a clean state.
        if (isNew)
            delegate->cancelNewGoogleContact();
        else
            delegate->cancelEditGoogleContact();
    }
}

TEST_F(EditorSheetsTest, NewContactSheet_OpensOnTheBrowserWithTheStartDictionary)
{
    // Set before startWith; both IM type keys of the new dictionary are expected to take this
    // value 4.
    UserDefaults::standard().setInteger(4, "imProtocol");
    startWith({}, {makeGroup("g1", QStringLiteral("Golf"))});
    ContactSheet *const sheet = openNew();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), browser()->window());
    // The new sheet starts at least 570 high with a minimum width of 260.
    expectFixedHeightThatFits(sheet, 260, 570);
    EXPECT_TRUE(delegate->newRecordMode());
    EXPECT_TRUE(delegate->addToGoogleContacts());

    const QVariantMap contact = delegate->newGoogleContact();
    EXPECT_EQ(keypath::value(contact, "nameDict.first"), "New");
    EXPECT_EQ(keypath::value(contact, "nameDict.last"), "Contact");
    EXPECT_EQ(contact.value("gender"), -1);
    EXPECT_EQ(contact.value("workIMType"), 4);
    EXPECT_EQ(contact.value("homeIMType"), 4);
    EXPECT_TRUE(contact.contains("image"));
    // All four group choices start at the no-group entry.
    for (const char *key : {"googleGroup", "abGroup1", "abGroup2", "abGroup3"})
        EXPECT_EQ(contact.value(key), "- No Group -") << key;
    for (const char *key : {"homeAddrDict.country", "workAddrDict.country"})
        EXPECT_EQ(keypath::value(contact, key).toString(), delegate->defaultCountry()) << key;
    // The no-group entry comes first, followed by the Google group names, here only Golf.
    EXPECT_EQ(delegate->googleGroupNamesArray(), (QStringList{"- No Group -", "Golf"}));
    EXPECT_EQ(sheet->field("nameDict.first")->text(), "New");

    // The chosen country and IM service go into the dictionary; the sheet keeps what it shows.
    sheet->field("nameDict.first")->end(false);
    QTest::keyClicks(sheet->field("nameDict.first"), "er");
    // These two calls write the chosen country under "t" and the IM service under "imType"; the
    // first-name field must keep the typed text through them.
    delegate->updateContactCountry();
    delegate->updateContactImProtocol();
    EXPECT_EQ(delegate->newGoogleContact().value("t").toString(), delegate->defaultCountry());
    EXPECT_EQ(delegate->newGoogleContact().value("imType"), 4);
    EXPECT_EQ(sheet->field("nameDict.first")->text(), "Newer");
}

TEST_F(EditorSheetsTest, NewGoogleContact_ArrivesWithTagDateAndMemberships)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Tagging, the creation date and the three system-group defaults are set before startWith.
    // Family and coworkers are on and friends is off, so the saved contact must belong to exactly
    // those system groups plus Golf.
    defaults.setBool(true, googlekeys::gmDoTagCreatedRecords);
    defaults.setString("made by (%GAcct)", googlekeys::gmTagForCreatedRecords);
    defaults.setBool(true, googlekeys::gmUpdateIncludeCreateDate);
    // With the address-book target off, the book must still hold only the Me record after the
    // save.
    defaults.setBool(false, "newContactAddToAddressBook");
    defaults.setBool(true, "family");
    defaults.setBool(false, "friends");
    defaults.setBool(true, "coworkers");
    startWith({}, {makeGroup("g1", QStringLiteral("Golf"))});
    ContactSheet *const sheet = openNew();
    typeInto(sheet->field("nameDict.first"), "Ann");
    typeInto(sheet->field("nameDict.last"), "Lee");
    typeInto(sheet->field("workEmail"), "ann@example.org");
    choose(sheet, "googleGroup", "Golf");
    sheet->notesField()->setPlainText("Met at www.example.org");
    delegate->saveNewGoogleContact();
    // The sheet closes on save, before the server has answered.
    EXPECT_FALSE(sheet->isVisible());

    ASSERT_TRUE(waitForServerContact("Ann Lee"));
    const GDataEntryContactPtr made = serverContact("Ann Lee");
    ASSERT_EQ(made->emailAddresses().size(), 1u);
    EXPECT_EQ(made->emailAddresses().front().address, "ann@example.org");
    // \R matches any line break, so the check does not depend on which break the server returns.
    // The notes must end with a blank line, the source line and a creation timestamp with a
    // numeric offset, and nothing may follow the timestamp.
    const QString notes = made->content().value_or(QString());
    EXPECT_TRUE(
        QRegularExpression(R"(^Met at www\.example\.org\R\Rsource: manual entry\Rrecord created: )"
                           R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4}$)")
            .match(notes)
            .hasMatch())
        << notes.toStdString();
    QStringList groups;
    for (const GDataGroupMembershipInfo &info : made->groupMembershipInfos())
        groups << info.href;
    // Each expected group ID is checked to be non-empty first, so a lookup that finds nothing
    // fails loudly instead of passing a contains check vacuously.
    const GoogleContactLists &lists = engine()->lists();
    for (const QString &expected :
         {grouplookups::familySysGroupID(lists), grouplookups::coworkersSysGroupID(lists),
          grouplookups::idOfGroupWithName(lists, "Golf")}) {
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(groups.contains(expected)) << expected.toStdString();
    }
    EXPECT_FALSE(groups.contains(grouplookups::friendsSysGroupID(lists)));
    EXPECT_TRUE(AddressBook::shared()->people().size() == 1) << "only the Me record";
}

// The sheet writes a new contact's address as the editor and the agent write it: in its
// country's layout, the postcode before the town in Germany, no separator of an empty part.
TEST_F(EditorSheetsTest, NewGoogleContact_TheAddressIsWrittenInTheLayoutOfItsCountry)
{
    // Only Google is targeted, so the address comes back from the server's postal address alone.
    UserDefaults::standard().setBool(false, "newContactAddToAddressBook");
    startWith();
    ContactSheet *const sheet = openNew();
    typeInto(sheet->field("nameDict.first"), "Kai");
    typeInto(sheet->field("nameDict.last"), "Kern");
    typeInto(sheet->field("homeAddrDict.street1"), "Am Markt 3");
    typeInto(sheet->field("homeAddrDict.city"), "Bonn");
    typeInto(sheet->field("homeAddrDict.postal"), "53111");
    // The country is typed: the choices hold the countries of the user's regions only.
    sheet->choice("homeAddrDict.country")->setCurrentText("Germany");
    delegate->saveNewGoogleContact();
    ASSERT_TRUE(waitForServerContact("Kai Kern"));
    const GDataEntryContactPtr made = serverContact("Kai Kern");
    ASSERT_EQ(made->postalAddresses().size(), 1u);
    // Street, then postcode before town on one line, then the country; street2 was left empty and
    // adds no line of its own.
    EXPECT_EQ(made->postalAddresses().front().stringValue,
              QStringLiteral("Am Markt 3\n53111 Bonn\nGermany"));
}

TEST_F(EditorSheetsTest, NewAddressBookContact_TakesEveryFieldWithItsLabelAndThreeGroups)
{
    UserDefaults &defaults = UserDefaults::standard();
    // Tag and create-date defaults for the address-book side; only the start of the note is
    // checked below, because the creation time varies.
    defaults.setString("typed (%GAcct)", googlekeys::abTagForCreatedRecords);
    defaults.setBool(true, abkeys::abUpdateIncludeCreateDate);
    const QStringList names = {"Club", "Work", "Choir"};
    for (const QString &name : names)
        addABGroup(name);
    startWith();
    ContactSheet *const sheet = openNew();
    // Only the address-book target is ticked, so nothing may reach the contacts feed.
    sheet->addressBookTarget()->setChecked(true);
    sheet->googleTarget()->setChecked(false);
    fillEveryField(sheet, "Bea");
    // The three group choices each take a different book group, and the person must join all
    // three.
    choose(sheet, "abGroup1", "Club");
    choose(sheet, "abGroup2", "Work");
    choose(sheet, "abGroup3", "Choir");
    delegate->saveNewGoogleContact();

    const PersonPtr person = personNamed("Bea");
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(person->valueForProperty(kABLastNameProperty), "Lee");
    EXPECT_EQ(person->valueForProperty(kABOrganizationProperty), "Acme");
    EXPECT_EQ(person->valueForProperty(kABJobTitleProperty), "Buyer");
    EXPECT_EQ(labelled(person, kABEmailProperty),
              (QStringList{kABEmailWorkLabel + "=work@example.org",
                           kABEmailHomeLabel + "=home@example.org"}));
    EXPECT_EQ(
        labelled(person, kABPhoneProperty),
        (QStringList{kABPhoneMobileLabel + "=555 000 1111", kABPhoneWorkLabel + "=555 000 2222",
                     kABPhoneHomeLabel + "=555 000 3333"}));
    // Street lines one and two are joined with a carriage return inside the address's street
    // value.
    EXPECT_EQ(labelled(person, kABAddressProperty),
              (QStringList{kABAddressWorkLabel + "=1 work Road\rFloor 2|worktown|12345",
                           kABAddressHomeLabel + "=1 home Road\rFloor 2|hometown|12345"}));
    // The work IM handle is stored only under AIM and the home one only under Jabber, each with
    // its type's label.
    EXPECT_EQ(labelled(person, kABAIMInstantProperty),
              (QStringList{kABAIMWorkLabel + "=workhandle"}));
    EXPECT_EQ(labelled(person, kABJabberInstantProperty),
              (QStringList{kABJabberHomeLabel + "=homehandle"}));
    const QString note = person->valueForProperty(kABNoteProperty).toString();
    EXPECT_TRUE(note.startsWith("source:manual entry\rrecord created: 2")) << note.toStdString();
    QStringList joined;
    for (const GroupPtr &group : person->parentGroups())
        joined << group->valueForProperty(kABGroupNameProperty).toString();
    // parentGroups has no fixed order, so the names are sorted before comparing.
    joined.sort();
    EXPECT_EQ(joined, (QStringList{"Choir", "Club", "Work"}));
    EXPECT_TRUE(server.requestsTo("/contacts/").isEmpty());
}

// A contact saved to both sides goes to Google once: through the agent's push when the push takes
// the new record, from the sheet otherwise. In push mode 2 the record's groups decide: Watched is
// ticked, Inner lies inside it, Other is not ticked. The agent stand-in listens and is not paused.
TEST_F(EditorSheetsTest, NewContactForBothSides_ReachesGoogleOnceThroughThePushOrTheSheet)
{
    // Inner is nested inside Watched and Other stands apart; only Watched gets ticked below.
    const GroupPtr watched = addABGroup("Watched");
    const GroupPtr inner = addABGroup("Inner");
    addABGroup("Other");
    ASSERT_TRUE(watched->addSubgroup(inner));
    AddressBook::shared()->save();
    startWith();
    // The listener's first member answers that the agent listens; the other two are left empty.
    AppDelegate::setAgentListener({[] { return true; }, {}, {}});
    // The agent's options live in its own domain; with none there, the main program's apply, and
    // with no mode at all the agent pushes nothing.
    UserDefaults agent(bundleinfo::kAgentBundleIdentifier);
    agent.setBool(false, pushkeys::autoABPaused);
    // Ticks Watched alone for the "ticked groups only" option.
    ASSERT_TRUE(tickedgroups::write({watched->uniqueId()}));
    const QVariant none;
    const QString noGroup = "- No Group -";
    // Each case holds the main program's push setting, the agent's push mode (none for no value),
    // the book group to choose, three agent group options and whether the sheet itself must send
    // the contact.
    const struct
    {
        int push;
        QVariant agentMode;
        QString group;
        bool selectedOnly, nested, noGroupRecords;
        bool sentBySheet;
    } cases[] = {
        {0, none, noGroup, true, false, false, true},
        {0, 1, noGroup, true, false, false, true},
        {1, none, noGroup, true, false, false, true},
        {1, 0, "Watched", true, false, false, true},
        {1, 0, "Other", true, false, false, true},
        {1, 0, "Inner", true, true, false, true},
        {1, 0, noGroup, true, false, true, true},
        {1, 1, "Watched", true, false, false, false},
        // "Only the ticked groups" holds in the mode of every change too.
        {1, 1, "Other", true, false, false, true},
        {1, 1, "Inner", true, false, false, true},
        {1, 1, "Inner", true, true, false, false},
        {1, 1, noGroup, true, false, false, true},
        {1, 1, noGroup, true, false, true, false},
        {1, 2, "Watched", true, false, false, false},
        {1, 2, "Other", true, false, false, true},
        {1, 2, "Other", false, false, false, false},
        {1, 2, "Inner", true, false, false, true},
        {1, 2, "Inner", true, true, false, false},
        {1, 2, noGroup, true, false, false, true},
        {1, 2, noGroup, true, false, true, false},
        {1, 2, noGroup, false, false, false, true},
    };
    QStringList titles;
    for (const auto &c : cases) {
        // The title count before appending numbers the case, so case 0 is "Both0" with the title
        // "Both0 Contact"; the last name is the new dictionary's default "Contact", and titles[i]
        // lines up with cases[i] below.
        const QString first = QStringLiteral("Both%1").arg(titles.size());
        titles << first + " Contact";
        SCOPED_TRACE(QStringLiteral("%1: push %2, agent %3, %4%5%6%7")
                         .arg(first)
                         .arg(c.push)
                         .arg(c.agentMode.toString(), c.group,
                              QString(c.selectedOnly ? ", ticked groups only" : ""),
                              QString(c.nested ? ", nested" : ""),
                              QString(c.noGroupRecords ? ", no group" : ""))
                         .toStdString());
        UserDefaults::standard().setInteger(c.push, pushkeys::autoPushABChanges);
        // The mode and the three options go into the agent's own domain, not the main defaults,
        // and are rewritten for each case.
        agent.setObject(c.agentMode, pushkeys::autoABPushMode);
        agent.setBool(c.selectedOnly, pushkeys::autoABUsesSelectedGroups);
        agent.setBool(c.nested, googlekeys::autoABSelectedGroupsIncludeNestedGroups);
        agent.setBool(c.noGroupRecords, pushkeys::autoABUsesContactsWithoutGroups);
        ContactSheet *const sheet = openNew();
        sheet->addressBookTarget()->setChecked(true);
        sheet->googleTarget()->setChecked(true);
        typeInto(sheet->field("nameDict.first"), first);
        // The book record's groups must be exactly the chosen one, or none for the no-group entry.
        choose(sheet, "abGroup1", c.group);
        delegate->saveNewGoogleContact();
        const PersonPtr person = personNamed(first);
        ASSERT_NE(person, nullptr);
        QStringList groups;
        for (const GroupPtr &group : person->parentGroups())
            groups << group->valueForProperty(kABGroupNameProperty).toString();
        EXPECT_EQ(groups, c.group == noGroup ? QStringList() : QStringList{c.group});
        // Only contacts the sheet sends are awaited here; those left to the push are checked after
        // the loop, once every sent contact has arrived.
        if (c.sentBySheet) {
            EXPECT_TRUE(waitForServerContact(titles.last()));
        }
    }
    // No agent runs here: what the sheet left to the push is not on the server after all the
    // sheet's saves are, and what the sheet sent is there once.
    const GDataFeedPtr feed = server.entries(kAccount, GDataEntryBase::Kind::Contact);
    ASSERT_TRUE(feed);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        int copies = 0;
        for (const GDataEntryPtr &entry : feed->entries())
            copies += !entry->isDeleted() && entry->title() == titles[i];
        EXPECT_EQ(copies, cases[i].sentBySheet ? 1 : 0) << titles[i].toStdString();
    }
    // Clears the listener so later tests do not inherit an agent that listens.
    AppDelegate::setAgentListener({});
}

// The push would take the new record, but only an agent that runs, listens and is not paused
// sends what the book hears: the data loader silences it for its passes, and a pause or a wait for
// Google leaves the change to later. Otherwise the sheet sends the contact itself, once, and the
// record in the book is linked to it.
TEST_F(EditorSheetsTest, NewContactLeftToAnAgentThatDoesNotListen_IsSentByTheSheetAndLinked)
{
    startWith();
    // Push is on in mode 1 with no group options set, so this new record would go to the agent if
    // the agent takes it.
    UserDefaults::standard().setInteger(1, pushkeys::autoPushABChanges);
    UserDefaults agent(bundleinfo::kAgentBundleIdentifier);
    agent.setInteger(1, pushkeys::autoABPushMode);
    const struct
    {
        const char *first;
        // Null: no agent answers.
        std::function<bool()> listening;
        bool paused;
        bool sentBySheet;
    } cases[] = {
        {"Unheard", {}, false, true},
        {"Silenced", [] { return false; }, false, true},
        {"Paused", [] { return true; }, true, true},
        {"Heard", [] { return true; }, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        AppDelegate::setAgentListener({c.listening, {}, {}});
        agent.setBool(c.paused, pushkeys::autoABPaused);
        ContactSheet *const sheet = openNew();
        sheet->addressBookTarget()->setChecked(true);
        sheet->googleTarget()->setChecked(true);
        typeInto(sheet->field("nameDict.first"), c.first);
        delegate->saveNewGoogleContact();
        const PersonPtr person = personNamed(c.first);
        ASSERT_NE(person, nullptr);
        const QString title = QString::fromLatin1(c.first) + " Contact";
        // In the heard case the contact is left to the agent, which does not run here, so half a
        // second later the server still has no such contact.
        if (!c.sentBySheet) {
            QTest::qWait(500);
            EXPECT_EQ(serverContact(title), nullptr);
            continue;
        }
        ASSERT_TRUE(waitForServerContact(title));
        const GDataEntryContactPtr made = serverContact(title);
        // The book record is linked once its contact-ID property equals the server entry's
        // identifier; this may happen after the upload returns, so the test polls.
        ASSERT_TRUE(runUntil([&] {
            return person->valueForProperty(AddressBookTool::contactIDPropertyName()).toString() ==
                   made->identifier();
        }));
        // The link must also be saved to the book, leaving no unsaved changes.
        EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
    }
    AppDelegate::setAgentListener({});
}

TEST_F(EditorSheetsTest, ASaveWithAnotherWindowInFront_GoesThroughTheSheetsBrowser)
{
    startWith();
    ContactSheet *const sheet = openNew();
    typeInto(sheet->field("nameDict.first"), "Kay");
    // The data mover window is brought up and made key, so the sheet's save must find its browser
    // without going through the key window.
    delegate->openDataMover();
    WindowController *const loader = delegate->dataMoverWindowController();
    ASSERT_TRUE(QTest::qWaitForWindowActive(loader->window()));
    ASSERT_EQ(delegate->keyWindowController(), loader);
    delegate->saveNewGoogleContact();
    EXPECT_TRUE(waitForServerContact("Kay Contact"));
}

TEST_F(EditorSheetsTest, PhoneFieldsAreFormattedWhenEditingEnds_OtherFieldsStayAsTyped)
{
    UserDefaults::standard().setBool(true, "gmUpdateFormatPhoneNumbers");
    startWith();
    ContactSheet *const sheet = openNew();
    const QString typed = "5551234567";
    // The expected text comes from the delegate's own formatter. The inequality check makes sure
    // formatting changes this input, so the test can tell formatted from raw.
    const QString formatted = delegate->formatAsPhoneNumber(typed);
    ASSERT_NE(formatted, typed);
    for (const char *path : {"mobilePhone", "workPhone", "homePhone"}) {
        // After typeInto the field already shows the formatted number, and the dictionary holds
        // the same text.
        typeInto(sheet->field(path), typed);
        EXPECT_EQ(sheet->field(path)->text(), formatted) << path;
        EXPECT_EQ(keypath::value(delegate->newGoogleContact(), path), formatted) << path;
    }
    // A postcode and a company name of the same digits must stay exactly as typed.
    typeInto(sheet->field("homeAddrDict.postal"), typed);
    typeInto(sheet->field("org"), typed);
    EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "homeAddrDict.postal"), typed);
    EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "org"), typed);
}

TEST_F(EditorSheetsTest, CloneBeforeAnyNewContactSheet_ArrivesAsANewContact)
{
    GDataEntryContactPtr original = makeContact(
        {.identifier = {}, .title = QStringLiteral("Orig One"), .emails = {"orig@example.org"}});
    startWith({original});
    const GDataEntryContactPtr held = engine()->lists().contacts().front();
    const QString originalID = held->identifier();
    browser()->setCurrentContact(browserRowOf(originalID));
    // Clone opens the new-contact sheet from the selected contact, with Google as the only target.
    delegate->cloneGoogleContact();
    ContactSheet *const sheet = delegate->newContactPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(delegate->addToGoogleContacts());
    EXPECT_FALSE(delegate->addToAddressBook());
    // The identifiers and the photo link are empty in the clone, so saving creates a new entry
    // instead of touching the original.
    for (const char *key : {"gID", "abid", "photoLink"})
        EXPECT_EQ(delegate->newGoogleContact().value(key), "") << key;
    // Only the first name changes; the last name "One" comes from the original, giving "Copy One".
    typeInto(sheet->field("nameDict.first"), "Copy");
    delegate->saveNewGoogleContact();

    ASSERT_TRUE(waitForServerContact("Copy One"));
    const GDataEntryContactPtr clone = serverContact("Copy One");
    EXPECT_NE(clone->identifier(), originalID);
    // No extended property of the clone may still carry the original's identifier.
    for (const GDataExtendedProperty &property : clone->extendedProperties())
        for (const QString &value : property.XMLValuesDictionary())
            EXPECT_NE(value, originalID);
    // The original must be on the server unchanged, with its identifier and its e-mail address.
    const GDataEntryContactPtr kept = serverContact("Orig One");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->identifier(), originalID);
    EXPECT_EQ(kept->emailAddresses().front().address, "orig@example.org");
}

TEST_F(EditorSheetsTest, EditSheet_EditsACopyThatCancelDrops)
{
    startWith({makeContact(
        {.identifier = {}, .title = QStringLiteral("Cal Doe"), .organizations = {"Old Co"}})});
    const QString identifier = engine()->lists().contacts().front()->identifier();
    const QVariantMap shown = browserRowOf(identifier);
    browser()->setCurrentContact(shown);
    delegate->editGoogleContact();
    ContactSheet *const sheet = delegate->editContactPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), browser()->window());
    // The edit sheet starts at least 480 high with a minimum width of 264.
    expectFixedHeightThatFits(sheet, 264, 480);
    EXPECT_FALSE(delegate->newRecordMode());
    typeInto(sheet->field("org"), "New Co");
    // Typed text goes into the sheet's own contact dictionary right away, while the browser's row
    // keeps the old company.
    EXPECT_EQ(delegate->currentContact().value("org"), "New Co");
    delegate->cancelEditGoogleContact();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(browser()->currentContact(), shown);
    EXPECT_EQ(browserRowOf(identifier).value("org"), "Old Co");
    // The next sheet starts from the window's contact again.
    delegate->editGoogleContact();
    EXPECT_EQ(sheet->field("org")->text(), "Old Co");
    // Neither the edit nor the cancel may send anything to Google.
    EXPECT_TRUE(server.requestsTo("/contacts/").isEmpty());
}

// The elements of a contact that the edit sheet's fields write, as text, to compare two
// entries.
QStringList editedElements(const GDataEntryContact &contact)
{
    // The elements are kept in entry order, so two lists compare equal only when their items come
    // in the same order. A missing rel falls back to the label and then to an empty string.
    QStringList elements{contact.title().value_or(QString()),
                         contact.content().value_or(QString())};
    for (const GDataEmail &email : contact.emailAddresses())
        elements << "email " + email.address + ' ' + email.rel.value_or(email.label.value_or(""));
    for (const GDataPhoneNumber &phone : contact.phoneNumbers())
        elements << "phone " + phone.stringValue + ' ' +
                        phone.rel.value_or(phone.label.value_or(""));
    for (const GDataPostalAddress &address : contact.postalAddresses())
        elements << "address " + address.stringValue + ' ' + address.rel.value_or("");
    for (const GDataIM &im : contact.IMAddresses())
        elements << "im " + im.address + ' ' + im.protocol.value_or("");
    for (const GDataOrganization &org : contact.organizations())
        elements << "org " + org.orgName.value_or("") + ' ' + org.orgTitle.value_or("");
    // XML carries a carriage return as a line feed.
    for (QString &element : elements)
        element.replace(u'\r', u'\n');
    return elements;
}

TEST_F(EditorSheetsTest, EditSheet_SendsEveryFieldAsTheEntryTakesIt)
{
    startWith({makeContact({.identifier = {},
                            .title = QStringLiteral("Cal Doe"),
                            .emails = {"cal@old.example"},
                            .organizations = {"Old Co"}})});
    const GDataEntryContactPtr held = engine()->lists().contacts().front();
    browser()->setCurrentContact(browserRowOf(held->identifier()));
    delegate->editGoogleContact();
    ContactSheet *const sheet = delegate->editContactPanel();
    fillEveryField(sheet, "Cato");
    sheet->notesField()->setPlainText("call after 5\nsee www.doe.example");
    // The notes show their link marked.
    QTextCursor link(sheet->notesField()->document());
    link.setPosition(int(QStringLiteral("call after 5\nsee www").size()));
    EXPECT_TRUE(link.charFormat().isAnchor());
    EXPECT_EQ(link.charFormat().anchorHref(), "http://www.doe.example");
    delegate->saveEditGoogleContact();

    // The expected entry is the held entry's copy passed to tolvane::assignValues with the sheet's
    // contact, so the sent entry is compared against it rather than against hand-written values.
    const auto expected = std::static_pointer_cast<GDataEntryContact>(held->copy());
    tolvane::assignValues(*expected, delegate->currentContact());
    // The notes' line feed is stored as a carriage return in the contact dictionary.
    EXPECT_EQ(delegate->currentContact().value("notes"), "call after 5\rsee www.doe.example");
    ASSERT_TRUE(waitForServerContact("Cato Lee"));
    const GDataEntryContactPtr sent = serverContact("Cato Lee");
    EXPECT_EQ(sent->identifier(), held->identifier());
    const QStringList elements = editedElements(*sent);
    EXPECT_EQ(elements, editedElements(*expected));
    // Company and job title travel together in one organization element.
    EXPECT_TRUE(elements.contains("org Acme Buyer")) << elements.join('|').toStdString();
    EXPECT_TRUE(elements.contains("phone 555 000 1111 http://schemas.google.com/g/2005#mobile"))
        << elements.join('|').toStdString();
}

TEST_F(EditorSheetsTest, EditAnsweredLate_TheBrowserEndsUpShowingTheEdit)
{
    startWith({makeContact(
        {.identifier = {}, .title = QStringLiteral("Slow Sam"), .organizations = {"Old Co"}})});
    const QString identifier = engine()->lists().contacts().front()->identifier();
    browser()->setCurrentContact(browserRowOf(identifier));
    // The fault holds back the answer to the edit's PUT, so the test can look at the browser while
    // the update is unanswered.
    server.injectFault("/contacts/", 0, 1, 1500, false, "PUT");
    delegate->editGoogleContact();
    typeInto(delegate->editContactPanel()->field("org"), "New Co");
    delegate->saveEditGoogleContact();
    // Until Google answers, the lists keep what Google holds.
    EXPECT_EQ(browserRowOf(identifier).value("org"), "Old Co");
    // Once Google answers, the row takes the new company; the wait that follows shows that no
    // later refresh puts the old value back.
    EXPECT_TRUE(runUntil([&] { return browserRowOf(identifier).value("org") == "New Co"; }));
    QTest::qWait(500);
    EXPECT_EQ(browserRowOf(identifier).value("org"), "New Co");
}

// The reads of a feed in the server's log.
int feedReads(GDataTestServer &server, const QString &kind)
{
    int reads = 0;
    for (const QJsonValue &request : server.requestLog()) {
        const QJsonObject entry = request.toObject();
        if (entry.value("method").toString() == "GET" &&
            entry.value("url").toString().contains("/m8/feeds/" + kind + "/"))
            ++reads;
    }
    return reads;
}

// The Google data is fetched again after a save, but only once Google has answered it: a fetch
// sent beside the update could bring the contact back as it was.
TEST_F(EditorSheetsTest, EditAnsweredLate_TheRefetchGoesOnlyOnceGoogleHasAnswered)
{
    startWith({makeContact(
        {.identifier = {}, .title = QStringLiteral("Slow Sue"), .organizations = {"Old Co"}})});
    const QString identifier = engine()->lists().contacts().front()->identifier();
    browser()->setCurrentContact(browserRowOf(identifier));
    // The log is cleared after the initial load, so only reads caused by the save are counted.
    server.injectFault("/contacts/", 0, 1, 3000, false, "PUT");
    server.clearRequestLog();
    delegate->editGoogleContact();
    typeInto(delegate->editContactPanel()->field("org"), "New Co");
    delegate->saveEditGoogleContact();
    // A fetch sent beside the update would reach the server with it, while the answer is held.
    ASSERT_TRUE(runUntil([&] { return !server.requestsTo("/contacts/").isEmpty(); }));
    QTest::qWait(300);
    EXPECT_EQ(feedReads(server, "contacts"), 0);
    // After the answer, a read of the contacts feed follows, and the browser ends with the new
    // value.
    EXPECT_TRUE(runUntil([&] { return feedReads(server, "contacts") > 0; }));
    EXPECT_TRUE(runUntil([&] { return browserRowOf(identifier).value("org") == "New Co"; }));
}

TEST_F(EditorSheetsTest, GroupSheet_TheRenamedGroupIsFetchedAgain)
{
    startWith({}, {makeGroup("g1", QStringLiteral("Golf"))});
    const QString golf = grouplookups::idOfGroupWithName(engine()->lists(), "Golf");
    browser()->setFirstSelectedGroup(
        {{"groupName", "Golf"}, {"identifier", golf}, {"groupType", "f"}});
    delegate->editGoogleGroup();
    delegate->newGroupPanel()->groupName()->setText("Golf Club");
    delegate->saveNewGoogleGroup();
    // The rename causes a read of the groups feed, and afterwards the new name maps to the same
    // identifier, so the group was renamed rather than created anew.
    EXPECT_TRUE(runUntil([&] { return feedReads(server, "groups") > 0; }));
    EXPECT_TRUE(runUntil(
        [&] { return grouplookups::idOfGroupWithName(engine()->lists(), "Golf Club") == golf; }));
}

TEST_F(EditorSheetsTest, TheBrowsersActionsOpenTheSheetsByNameOnTheirOwnWindow)
{
    startWith({makeContact(
        {.identifier = {}, .title = QStringLiteral("Cal Doe"), .organizations = {"Old Co"}})});
    const QVariantMap row = browserRowOf(engine()->lists().contacts().front()->identifier());
    delegate->openDataMover();
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate->dataMoverWindowController()->window()));

    // The slots are called by name, with the browser passed as the sender, while the data mover
    // window is active; the sheets must still open on the browser's window.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(delegate.get(), "setCurrentContact", Q_ARG(QVariantMap, row)));
    ASSERT_TRUE(QMetaObject::invokeMethod(delegate.get(), "editGoogleContact",
                                          Q_ARG(QObject *, browser())));
    ContactSheet *const sheet = delegate->editContactPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), browser()->window());
    EXPECT_EQ(sheet->field("org")->text(), "Old Co");
    delegate->cancelEditGoogleContact();
    // A contact handed in serves one sheet only.
    ASSERT_TRUE(QMetaObject::invokeMethod(delegate.get(), "editGoogleContact",
                                          Q_ARG(QObject *, browser())));
    EXPECT_TRUE(delegate->currentContact().isEmpty());
    delegate->cancelEditGoogleContact();

    // Both the new-contact and the new-group openers take the browser as sender, and the panels
    // they open must belong to the browser's window.
    for (const char *opener : {"openNewGoogleContact", "newGoogleGroup"}) {
        ASSERT_TRUE(QMetaObject::invokeMethod(delegate.get(), opener, Q_ARG(QObject *, browser())))
            << opener;
    }
    EXPECT_EQ(delegate->newContactPanel()->parentWidget(), browser()->window());
    EXPECT_EQ(delegate->newGroupPanel()->parentWidget(), browser()->window());
}

TEST_F(EditorSheetsTest, EditOfAContactGoneMeanwhile_TellsTheUserAndSendsNothing)
{
    startWith({makeContact({.identifier = {}, .title = QStringLiteral("Gone Soon")})});
    QVariantMap shown = browserRowOf(engine()->lists().contacts().front()->identifier());
    // The shown row is given an identifier the server does not hold, so the save finds the contact
    // gone.
    shown.insert("gID", "http://example.com/m8/feeds/contacts/bob%40example.com/base/missing");
    browser()->setCurrentContact(shown);
    delegate->editGoogleContact();
    typeInto(delegate->editContactPanel()->field("org"), "Lost Co");
    prompter.answer(1000);
    delegate->saveEditGoogleContact();
    // Exactly one contact-gone message is expected; the joined messages are printed if not.
    ASSERT_EQ(promptMessages().count(sheettexts::contactGone), 1)
        << promptMessages().join("|").toStdString();
    EXPECT_FALSE(delegate->editContactPanel()->isVisible());
    // The sheet closes and no request goes to the contacts feed.
    EXPECT_TRUE(server.requestsTo("/contacts/").isEmpty());
}

// The title of the server's group of that identifier, or nothing.
std::optional<QString> serverGroupTitle(GDataTestServer &server, const QString &account,
                                        const QString &identifier)
{
    // Skips deleted entries and returns nullopt when the feed or the group is absent; the title
    // itself may also be empty.
    const GDataFeedPtr groups = server.entries(account, GDataEntryBase::Kind::ContactGroup);
    for (const GDataEntryPtr &entry : groups ? groups->entries() : std::vector<GDataEntryPtr>{})
        if (entry->identifier() == identifier && !entry->isDeleted())
            return entry->title();
    return std::nullopt;
}

TEST_F(EditorSheetsTest, GroupSheet_RenamesTheGroupItWasOpenedFor)
{
    startWith({},
              {makeGroup("g1", QStringLiteral("Golf")), makeGroup("g2", QStringLiteral("Tennis"))});
    const GoogleContactLists &lists = engine()->lists();
    const QString golf = grouplookups::idOfGroupWithName(lists, "Golf");
    const QString tennis = grouplookups::idOfGroupWithName(lists, "Tennis");
    browser()->setFirstSelectedGroup(
        {{"groupName", "Golf"}, {"identifier", golf}, {"groupType", "f"}});
    delegate->editGoogleGroup();
    GroupSheet *const sheet = delegate->newGroupPanel();
    ASSERT_NE(sheet, nullptr);
    // Opened for editing, not for a new group, and filled with the selected group's name.
    EXPECT_FALSE(delegate->newGroupFlag());
    EXPECT_EQ(sheet->groupName()->text(), "Golf");
    // The list's selection moves on while the sheet is open.
    browser()->setFirstSelectedGroup(
        {{"groupName", "Tennis"}, {"identifier", tennis}, {"groupType", "f"}});
    sheet->groupName()->setText("Golf Club");
    delegate->saveNewGoogleGroup();
    EXPECT_TRUE(runUntil([&] { return serverGroupTitle(server, kAccount, golf) == "Golf Club"; }));
    // Tennis must keep its title after the rename of Golf.
    EXPECT_EQ(serverGroupTitle(server, kAccount, tennis), "Tennis");
}

TEST_F(EditorSheetsTest, GroupSheet_NewGroupReachesGoogle)
{
    startWith();
    delegate->newGoogleGroup();
    GroupSheet *const sheet = delegate->newGroupPanel();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->parentWidget(), browser()->window());
    // A new group sheet starts with a default name, which the test replaces before saving.
    EXPECT_EQ(sheet->groupName()->text(), "New Google Group");
    sheet->groupName()->setText("Team");
    delegate->saveNewGoogleGroup();
    // Polls the server's group feed until an entry titled Team appears, checking an empty list
    // when the feed is absent.
    ASSERT_TRUE(runUntil([this] {
        const GDataFeedPtr groups = server.entries(kAccount, GDataEntryBase::Kind::ContactGroup);
        for (const GDataEntryPtr &entry : groups ? groups->entries() : std::vector<GDataEntryPtr>{})
            if (entry->title() == QStringLiteral("Team"))
                return true;
        return false;
    }));
}

} // namespace
