/*
 * Builds the new-contact and edit-contact dialogs and keeps their widgets in step with a contact
 * map held by pointer. Each line edit and combo box is recorded with its key path. A user edit
 * writes through keypath::setValue into that map, and refresh copies every value back out of the
 * map into the widgets. m_refreshing is set around each change the code makes itself, so those
 * changes neither write back into the map nor reach the delegate's signals. Notes are kept with
 * carriage returns and shown with newlines, and their links are marked again after each edit and
 * each refresh.
 */
#include "app/sheets/contactsheet.h"

#include "app/apptexts.h"
#include "app/sheets/sheetkeys.h"
#include "app/sheets/sheettexts.h"
#include "foundation/views/notelinks.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/keypath.h"
#include "platform/ui/wheelguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The instant-messaging services in the order of their codes.
const char *const kIMServices[] = {"AIM", "Google Talk", "ICQ",   "Jabber",
                                   "MSN", "QQ",          "Skype", "Yahoo"};

// The notes keep the old line ends ("\r"); the text view shows "\n".
QString shownNotes(const QString &notes)
{
    // Each \r becomes \n, so a stored "\r\n" shows as two line breaks, "\n\n".
    return QString(notes).replace(u'\r', u'\n');
}

QString storedNotes(const QString &shown)
{
    // The reverse of shownNotes: "a\nb" is stored as "a\rb".
    return QString(shown).replace(u'\n', u'\r');
}

} // namespace

ContactSheet::ContactSheet(Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
{
    const bool isNew = mode == Mode::NewContact;
    setObjectName(isNew ? QStringLiteral("newContactPanel") : QStringLiteral("editContactPanel"));
    setWindowTitle(isNew ? sheettexts::newContactTitle : sheettexts::editContactTitle);
    setWindowModality(Qt::WindowModal);
    auto *const layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(sheettexts::pasteLabel, this));
    m_cardzapField = new QPlainTextEdit(this);
    m_cardzapField->setObjectName(QStringLiteral("cardzapField"));
    // The paste field's tag depends on the mode, kNewPasteTag (91) or kEditPasteTag (92), so the
    // two sheets' paste fields can be told apart.
    m_cardzapField->setProperty("tag", isNew ? kNewPasteTag : kEditPasteTag);
    m_cardzapField->setFixedHeight(56);
    // Only the paste field emits controlTextChanged. clearPasteField raises m_refreshing, so
    // emptying the field stays silent.
    connect(m_cardzapField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            emit controlTextChanged(m_cardzapField);
    });
    layout->addWidget(m_cardzapField);
    layout->addWidget(makeNamesPane());

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(makeAddressTab(QStringLiteral("work"), kWorkPhoneTag), tr("Work"));
    m_tabs->addTab(makeAddressTab(QStringLiteral("home"), kHomePhoneTag), tr("Home"));
    m_tabs->addTab(makeNotesTab(), tr("Notes"));
    // Only the new-contact sheet gets this tab. In edit mode m_addressBook and m_google stay null,
    // which is why refresh checks them before use.
    if (isNew)
        m_tabs->addTab(makeTargetsTab(), tr("Save to"));
    layout->addWidget(m_tabs, 1);

    auto *const buttons = new QDialogButtonBox(this);
    m_saveButton = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    m_saveButton->setDefault(true);
    QPushButton *const cancel =
        buttons->addButton(apptexts::cancelButton, QDialogButtonBox::RejectRole);
    // Save and Cancel only emit signals, and neither button closes the dialog here.
    connect(m_saveButton, &QPushButton::clicked, this, &ContactSheet::saveRequested);
    connect(cancel, &QPushButton::clicked, this, &ContactSheet::cancelRequested);
    layout->addWidget(buttons);

    // The width may grow a little, the height not. The heights the sheets have always had are
    // the least; the labelled fields may need more, and then the sheet is as tall as its content
    // asks, so that no field is squeezed.
    const int height = qMax(isNew ? 570 : 480, sizeHint().height());
    // The minimum and maximum share the height, which fixes it. An edit sheet whose content asks
    // for 520 gets 520; one that asks for 300 gets 480.
    setMinimumSize(isNew ? 260 : 264, height);
    setMaximumSize(400, height);
    // Scrolling the sheet must change none of its choices on the way.
    wheelguard::guard(this);
}

ContactSheet::~ContactSheet()
{
    // The dialog hides itself as it goes, and a field losing the focus then would report an edit
    // to a sheet that is half gone.
    for (QWidget *const child : findChildren<QWidget *>())
        disconnect(child, nullptr, this, nullptr);
}

QWidget *ContactSheet::makeNamesPane()
{
    auto *const pane = new QWidget(this);
    auto *const grid = new QGridLayout(pane);
    grid->setContentsMargins(0, 0, 0, 0);
    const struct
    {
        const char *path;
        const char *title;
        int tag;
    } fields[] = {
        {"nameDict.first", "First", 0},
        {"nameDict.last", "Last", 0},
        {"org", "Company", 0},
        {"job", "Job title", 0},
        {"mobilePhone", "Mobile phone", kMobilePhoneTag},
    };
    // Once a field is filled its placeholder is gone: the label above it still says which is
    // which.
    int index = 0;
    for (const auto &field : fields) {
        // Only the mobile phone entry has a nonzero tag. addField sets the tag property only for a
        // nonzero tag.
        QLineEdit *const edit = addField(pane, QString::fromLatin1(field.path), field.tag);
        edit->setPlaceholderText(tr(field.title));
        auto *const label = new QLabel(tr(field.title), pane);
        label->setBuddy(edit);
        // Fields go two to a row pair: field i sits in column i % 2, its label in row (i / 2) * 2
        // and the edit one row below. The fifth field, mobile phone (i = 4), takes rows 4 and 5 of
        // the left column.
        const int row = index / 2 * 2;
        grid->addWidget(label, row, index % 2);
        grid->addWidget(edit, row + 1, index % 2);
        ++index;
    }
    return pane;
}

QWidget *ContactSheet::makeAddressTab(const QString &type, int phoneTag)
{
    auto *const tab = new QWidget(this);
    // Tabs are recorded in the order they are made, so showAddressTabOf tries work before home.
    m_addressTabs << qMakePair(type, tab);
    auto *const form = new QFormLayout(tab);
    // Address paths nest under the type's dictionary, giving keys such as workAddrDict.city.
    const QString address = type + QStringLiteral("AddrDict.");
    form->addRow(tr("E-mail"), addField(tab, type + QStringLiteral("Email")));
    form->addRow(tr("Phone"), addField(tab, type + QStringLiteral("Phone"), phoneTag));
    auto *const im = new QHBoxLayout;
    im->addWidget(addField(tab, type + QStringLiteral("IM")), 1);
    auto *const service = new QComboBox(tab);
    for (const char *name : kIMServices)
        service->addItem(QString::fromLatin1(name));
    const QString servicePath = type + QStringLiteral("IMType");
    service->setObjectName(servicePath);
    // The IM service is stored as its index in kIMServices, not as its text. It is stored only
    // when the user picks it, because activated is not emitted for the setCurrentIndex in refresh.
    connect(service, &QComboBox::activated, this,
            [this, servicePath](int index) { setValue(servicePath, index); });
    // The service box is also listed in m_choices so that refresh sets it. refresh picks it out by
    // the IMType ending and restores the index instead of refilling its items.
    m_choices << qMakePair(service, servicePath);
    im->addWidget(service);
    form->addRow(tr("IM"), im);
    form->addRow(tr("Street"), addField(tab, address + QStringLiteral("street1")));
    form->addRow(QString(), addField(tab, address + QStringLiteral("street2")));
    form->addRow(tr("City"), addField(tab, address + QStringLiteral("city")));
    form->addRow(tr("State"), addField(tab, address + QStringLiteral("state")));
    form->addRow(tr("ZIP"), addField(tab, address + QStringLiteral("postal")));
    // The country choice is editable, so a name that is not in m_countries can be typed in and is
    // stored as text.
    form->addRow(tr("Country"), addChoice(tab, address + QStringLiteral("country"), true));
    return tab;
}

QWidget *ContactSheet::makeNotesTab()
{
    auto *const tab = new QWidget(this);
    auto *const layout = new QVBoxLayout(tab);
    m_notesField = new QPlainTextEdit(tab);
    m_notesField->setObjectName(QStringLiteral("notesField"));
    connect(m_notesField, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        // The notes leave by signal, in stored form, and do not go into the contact map.
        emit notesEdited(storedNotes(m_notesField->toPlainText()));
        markNoteLinks();
    });
    layout->addWidget(m_notesField);
    return tab;
}

QWidget *ContactSheet::makeTargetsTab()
{
    auto *const tab = new QWidget(this);
    auto *const grid = new QGridLayout(tab);
    m_addressBook = new QCheckBox(tr("Address Book"), tab);
    m_google = new QCheckBox(tr("Google Contacts"), tab);
    connect(m_addressBook, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            emit addToAddressBookToggled(on);
    });
    connect(m_google, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_refreshing)
            emit addToGoogleContactsToggled(on);
    });
    grid->addWidget(m_addressBook, 0, 0);
    grid->addWidget(m_google, 0, 1);
    int row = 1;
    // The three Address Book group choices take rows 1 to 3 of the left column. The Google group
    // shares row 1 on the right, and the system-group boxes follow from row 2, so the stretch row
    // ends up as row 5.
    for (const QString &path : {sheetkeys::abGroup1, sheetkeys::abGroup2, sheetkeys::abGroup3})
        grid->addWidget(addChoice(tab, path, false), row++, 0);
    grid->addWidget(addChoice(tab, sheetkeys::googleGroup, false), 1, 1);
    row = 2;
    for (const auto &[title, key] :
         {std::pair{tr("Family"), sheetkeys::family}, std::pair{tr("Friends"), sheetkeys::friends},
          std::pair{tr("Coworkers"), sheetkeys::coworkers}}) {
        // The memberships of the system groups are the user's standing choice, kept in the
        // preferences from one new contact to the next.
        auto *const check = new QCheckBox(title, tab);
        const QString preference = key;
        connect(check, &QCheckBox::toggled, this, [this, preference](bool on) {
            if (!m_refreshing)
                UserDefaults::standard().setBool(on, preference);
        });
        m_preferenceBoxes << qMakePair(check, preference);
        grid->addWidget(check, row++, 1);
    }
    grid->setRowStretch(row, 1);
    return tab;
}

QLineEdit *ContactSheet::addField(QWidget *parent, const QString &path, int tag)
{
    auto *const edit = new QLineEdit(parent);
    edit->setObjectName(path);
    // A tag of 0 means no tag, and the property is left unset.
    if (tag)
        edit->setProperty("tag", tag);
    const Binding binding{path, edit};
    m_bindings << binding;
    // textEdited fires only when the user types, not for setText, so every keystroke reaches the
    // map while refresh writes nothing back.
    connect(edit, &QLineEdit::textEdited, this,
            [this, path](const QString &text) { setValue(path, text); });
    // The binding is captured by value. editingFinished also fires when the field loses focus.
    connect(edit, &QLineEdit::editingFinished, this, [this, binding] { fieldFinished(binding); });
    return edit;
}

QComboBox *ContactSheet::addChoice(QWidget *parent, const QString &path, bool editable)
{
    auto *const choice = new QComboBox(parent);
    choice->setObjectName(path);
    choice->setEditable(editable);
    // currentTextChanged does fire for the clear, addItems and setCurrentText calls in refresh,
    // hence this check on top of the one in setValue.
    connect(choice, &QComboBox::currentTextChanged, this, [this, path](const QString &text) {
        if (!m_refreshing)
            setValue(path, text);
    });
    m_choices << qMakePair(choice, path);
    return choice;
}

void ContactSheet::setContact(QVariantMap *contact)
{
    // The map is only pointed to, not owned; a null pointer makes refresh empty every field and
    // edits go nowhere.
    m_contact = contact;
}

void ContactSheet::setChoices(const QStringList &abGroups, const QStringList &googleGroups,
                              const QStringList &countries)
{
    // The lists take effect only at the next refresh, which refills each group and country choice
    // from them.
    m_abGroups = abGroups;
    m_googleGroups = googleGroups;
    m_countries = countries;
}

void ContactSheet::setValue(const QString &path, const QVariant &value)
{
    // Nothing is written without a contact, and nothing is written during a refresh.
    if (m_contact && !m_refreshing)
        keypath::setValue(*m_contact, path, value);
}

void ContactSheet::fieldFinished(const Binding &binding)
{
    if (m_refreshing)
        return;
    // The text is read only after the emit, so a rewrite made by a directly connected slot is what
    // gets stored.
    emit controlTextShouldEndEditing(binding.edit);
    setValue(binding.path, binding.edit->text());
}

void ContactSheet::commitEditing()
{
    // Only the edit that has the focus is finished; the others already stored their text as it was
    // typed.
    for (const Binding &binding : std::as_const(m_bindings))
        if (binding.edit->hasFocus())
            fieldFinished(binding);
}

void ContactSheet::refresh(const QString &notes, bool addToAddressBook, bool addToGoogleContacts)
{
    // The flag is held for the whole refresh. Without it, every change below would write back into
    // the map or emit a signal.
    m_refreshing = true;
    // refresh reads from a copy of the map, so a null contact empties every field.
    const QVariantMap contact = m_contact ? *m_contact : QVariantMap();
    for (const Binding &binding : std::as_const(m_bindings)) {
        const QString text = keypath::value(contact, binding.path).toString();
        // Text is set only when it differs, so an unchanged field keeps its cursor where it was.
        if (binding.edit->text() != text)
            binding.edit->setText(text);
    }
    for (const auto &[choice, path] : std::as_const(m_choices)) {
        const QVariant value = keypath::value(contact, path);
        if (path.endsWith(QStringLiteral("IMType"))) {
            // A missing or non-numeric value gives 0, which selects the first service.
            choice->setCurrentIndex(value.toInt());
            continue;
        }
        // The list is chosen by path: the Google group, any abGroup key, and otherwise the
        // countries.
        const QStringList &names = path == sheetkeys::googleGroup               ? m_googleGroups
                                   : path.startsWith(QStringLiteral("abGroup")) ? m_abGroups
                                                                                : m_countries;
        choice->clear();
        choice->addItems(names);
        // After the refill, a non-editable choice whose stored value is not in the list stays on
        // its first item. The editable country choice shows the stored text anyway.
        choice->setCurrentText(value.toString());
    }
    if (m_notesField->toPlainText() != shownNotes(notes))
        m_notesField->setPlainText(shownNotes(notes));
    // Links are marked again even when the text did not change.
    markNoteLinks();
    if (m_addressBook)
        m_addressBook->setChecked(addToAddressBook);
    if (m_google)
        m_google->setChecked(addToGoogleContacts);
    // The system-group boxes read the user defaults, not the contact.
    for (const auto &[check, key] : std::as_const(m_preferenceBoxes))
        check->setChecked(UserDefaults::standard().boolForKey(key));
    m_refreshing = false;
}

void ContactSheet::clearPasteField()
{
    m_refreshing = true;
    m_cardzapField->clear();
    m_refreshing = false;
}

void ContactSheet::showAddressTabOf(const QStringList &paths)
{
    for (const auto &[type, tab] : std::as_const(m_addressTabs)) {
        // A path names a tab when it begins with the type and the next letter is upper case.
        // workEmail and workAddrDict.city name work; a bare "work" or "workshop" does not.
        const bool named =
            std::any_of(paths.begin(), paths.end(), [&type = type](const QString &path) {
                return path.startsWith(type) && path.size() > type.size() &&
                       path.at(type.size()).isUpper();
            });
        if (named) {
            // The first tab in order wins, so work beats home.
            m_tabs->setCurrentWidget(tab);
            return;
        }
    }
}

void ContactSheet::markNoteLinks()
{
    // The flag is saved and restored rather than cleared, because refresh calls this while it is
    // already refreshing.
    const bool wasRefreshing = m_refreshing;
    // Formats change the document too: the notes handler must not take that for an edit.
    m_refreshing = true;
    notelinks::markNoteLinks(*m_notesField->document(), palette().link());
    m_refreshing = wasRefreshing;
}

QLineEdit *ContactSheet::field(const QString &path) const
{
    // This is a linear search that returns the first binding with that path.
    for (const Binding &binding : m_bindings)
        if (binding.path == path)
            return binding.edit;
    return nullptr;
}

QComboBox *ContactSheet::choice(const QString &path) const
{
    for (const auto &[choice, choicePath] : m_choices)
        if (choicePath == path)
            return choice;
    return nullptr;
}

// Escape ends up here too. Like Cancel, it only emits cancelRequested and leaves closing the
// dialog to whoever handles that signal.
void ContactSheet::reject()
{
    emit cancelRequested();
}
