/*
 * Builds the free-standing quick-entry window and keeps its widgets in step with the controller's
 * contact dictionary. Each line edit is registered as a Binding of path, tag and widget, and each
 * combo box as a pair of widget and path. User input goes to the controller through setValue, and
 * refresh, run on contactChanged, reads every path back into the widgets. While the panel writes
 * its own widgets, m_refreshing is raised so that change handlers neither echo the write back nor
 * feed the paste field to the analyser. E-mail and phone entries are stored only when their
 * editing ends and the controller accepts them.
 */
#include "agent/quickentrypanel.h"

#include "agent/quickentrycontroller.h"
#include "foundation/views/notelinks.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/wheelguard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The IM services in the order of their codes.
const char *const kIMServices[] = {"AIM", "Google Talk", "ICQ",   "Jabber",
                                   "MSN", "QQ",          "Skype", "Yahoo"};

} // namespace

// With no parent and the Qt::Tool flag this is a window of its own, and WA_QuitOnClose off keeps
// closing it from counting toward quitting the application.
QuickEntryPanel::QuickEntryPanel(QuickEntryController *controller)
    : QWidget(nullptr, Qt::Tool)
    , m_controller(controller)
{
    setWindowTitle(tr("New Contact"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(tr("Paste a signature or an address block:"), this));
    m_cardzapField = new QPlainTextEdit(this);
    m_cardzapField->setFixedHeight(70);
    // Every change sends the whole field text to the analyser. The guard matters because
    // showFilled clears the field, which would otherwise analyse an empty string.
    connect(m_cardzapField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_controller->processExpressString(m_cardzapField->toPlainText());
    });
    layout->addWidget(m_cardzapField);

    // On a screen too short for the whole panel the fields scroll between the paste field and
    // the buttons, which stay in sight.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget(scroll);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);

    auto *names = new QGridLayout;
    names->addWidget(addField(this, QStringLiteral("nameDict.first"),
                              QuickEntryController::FirstNameTag, tr("First")),
                     0, 0);
    names->addWidget(addField(this, QStringLiteral("nameDict.last"),
                              QuickEntryController::LastNameTag, tr("Last")),
                     0, 1);
    // Tags 83 to 94 that are plain numbers fall outside the e-mail and phone tags, so fieldEdited
    // stores these fields on every keystroke.
    names->addWidget(addField(this, QStringLiteral("org"), 83, tr("Company")), 1, 0);
    names->addWidget(addField(this, QStringLiteral("job"), 84, tr("Job title")), 1, 1);
    names->addWidget(addField(this, QStringLiteral("mobilePhone"),
                              QuickEntryController::MobilePhoneTag, tr("Mobile phone")),
                     2, 0);
    names->addWidget(addField(this, QStringLiteral("faxPhone"), 85, tr("Fax")), 2, 1);
    bodyLayout->addLayout(names);

    m_tabs = new QTabWidget(body);
    m_tabs->addTab(makeAddressTab(QStringLiteral("home")), tr("Home"));
    m_tabs->addTab(makeAddressTab(QStringLiteral("work")), tr("Work"));
    m_tabs->addTab(makeNoteTab(), tr("Note"));
    // The index must follow the addTab order above, home 0, work 1, note 2, or the analyser would
    // be given the wrong type.
    static const QString kTabIdentifiers[] = {QStringLiteral("home"), QStringLiteral("work"),
                                              QStringLiteral("note")};
    connect(m_tabs, &QTabWidget::currentChanged, this,
            [this](int index) { m_controller->setSelectedTab(kTabIdentifiers[index]); });
    bodyLayout->addWidget(m_tabs, 1);
    bodyLayout->addWidget(makeTargets());
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, m_controller,
            &QuickEntryController::saveNewGoogleContact);
    connect(buttons, &QDialogButtonBox::rejected, m_controller,
            &QuickEntryController::closeCardzap);
    layout->addWidget(buttons);
    // Escape leaves the panel as Cancel does.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, m_controller,
            &QuickEntryController::closeCardzap);
    connect(m_controller, &QuickEntryController::contactChanged, this, &QuickEntryPanel::refresh);
    // Scrolling the panel must change none of its choices on the way.
    wheelguard::guard(this);
    resize(460, 640);
}

// The binding is captured by value in both lambdas and also kept in m_bindings, so refresh, field
// and endEditing can find the edit by its path. textEdited fires only on user edits, not on
// setText, so refresh's writes never reach fieldEdited. editingFinished fires on Return or loss of
// focus.
QLineEdit *QuickEntryPanel::addField(QWidget *parent, const QString &path, int tag,
                                     const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(placeholder);
    edit->setProperty("tag", tag);
    const Binding binding{path, tag, edit};
    m_bindings << binding;
    connect(edit, &QLineEdit::textEdited, this,
            [this, binding](const QString &text) { fieldEdited(binding, text); });
    connect(edit, &QLineEdit::editingFinished, this, [this, binding] { fieldFinished(binding); });
    return edit;
}

// Paths are the type prefix plus a key, e.g. for "work": "workEmail", "workIMType",
// "workAddrDict.city". The street, city, state and ZIP tags are the same on both tabs, so only the
// path tells them apart.
QWidget *QuickEntryPanel::makeAddressTab(const QString &type)
{
    auto *tab = new QWidget(this);
    auto *form = new QFormLayout(tab);
    const bool home = type == QStringLiteral("home");
    const QString address = type + QStringLiteral("AddrDict.");
    form->addRow(tr("E-mail"), addField(tab, type + QStringLiteral("Email"),
                                        home ? QuickEntryController::HomeEmailTag
                                             : QuickEntryController::WorkEmailTag,
                                        QString()));
    form->addRow(tr("Phone"), addField(tab, type + QStringLiteral("Phone"),
                                       home ? QuickEntryController::HomePhoneTag
                                            : QuickEntryController::WorkPhoneTag,
                                       QString()));
    auto *im = new QHBoxLayout;
    im->addWidget(addField(tab, type + QStringLiteral("IM"), home ? 86 : 87, QString()), 1);
    // The service is stored as its index into kIMServices. activated fires only on a user choice,
    // so refresh's setCurrentIndex writes nothing back.
    auto *service = new QComboBox(tab);
    for (const char *name : kIMServices)
        service->addItem(QString::fromLatin1(name));
    const QString servicePath = type + QStringLiteral("IMType");
    connect(service, &QComboBox::activated, this,
            [this, servicePath](int index) { m_controller->setValue(servicePath, index); });
    m_choices << qMakePair(service, servicePath);
    im->addWidget(service);
    form->addRow(tr("IM"), im);
    form->addRow(tr("Street"), addField(tab, address + QStringLiteral("street1"), 88, QString()));
    form->addRow(QString(), addField(tab, address + QStringLiteral("street2"), 89, QString()));
    form->addRow(tr("City"), addField(tab, address + QStringLiteral("city"), 90, QString()));
    form->addRow(tr("State"), addField(tab, address + QStringLiteral("state"), 93, QString()));
    form->addRow(tr("ZIP"), addField(tab, address + QStringLiteral("postal"), 94, QString()));
    auto *country = new QComboBox(tab);
    country->setEditable(true);
    const QString countryPath = address + QStringLiteral("country");
    // currentTextChanged also fires on clear, addItems and setCurrentText in refresh, hence the
    // guard. On the editable box it fires on each typed character too, storing every step.
    connect(country, &QComboBox::currentTextChanged, this,
            [this, countryPath](const QString &text) {
                if (!m_refreshing)
                    m_controller->setValue(countryPath, text);
            });
    // Kept apart from m_choices because refresh fills these boxes from the country list rather
    // than from the group lists.
    m_countryChoices << qMakePair(country, countryPath);
    form->addRow(tr("Country"), country);
    return tab;
}

QWidget *QuickEntryPanel::makeNoteTab()
{
    auto *tab = new QWidget(this);
    auto *layout = new QVBoxLayout(tab);
    m_notesField = new QPlainTextEdit(tab);
    connect(m_notesField, &QPlainTextEdit::textChanged, this, [this] {
        if (m_refreshing)
            return;
        // The contact holds notes with carriage returns, e.g. "a\nb" is stored as "a\rb". refresh
        // turns them back into newlines for display.
        m_controller->setValue(QStringLiteral("notes"),
                               m_notesField->toPlainText().replace(u'\n', u'\r'));
        markNoteLinks();
    });
    layout->addWidget(m_notesField, 1);
    auto *createDate = new QPushButton(tr("Creation Date"), tab);
    // The button only tells the controller; the panel shows any resulting change to the notes when
    // it refreshes.
    connect(createDate, &QPushButton::clicked, m_controller,
            &QuickEntryController::toggleCreateDate);
    layout->addWidget(createDate, 0, Qt::AlignLeft);
    return tab;
}

QWidget *QuickEntryPanel::makeTargets()
{
    auto *box = new QGroupBox(tr("Save to"), this);
    auto *grid = new QGridLayout(box);
    m_addressBook = new QCheckBox(tr("Address Book"), box);
    m_google = new QCheckBox(tr("Google Contacts"), box);
    // toggled also fires when refresh calls setChecked, which passes the controller's own value
    // back to it.
    connect(m_addressBook, &QCheckBox::toggled, m_controller,
            &QuickEntryController::setAddToAddressBook);
    connect(m_google, &QCheckBox::toggled, m_controller,
            &QuickEntryController::setAddToGoogleContacts);
    grid->addWidget(m_addressBook, 0, 0);
    grid->addWidget(m_google, 0, 1);
    int row = 1;
    // The three address-book group boxes take rows 1 to 3 of column 0, and the Google group box
    // takes row 1 of column 1. row is then reset to 2 so the three checkboxes fill rows 2 to 4 of
    // column 1.
    for (const char *key : {"abGroup1", "abGroup2", "abGroup3"}) {
        auto *choice = new QComboBox(box);
        const QString path = QString::fromLatin1(key);
        connect(choice, &QComboBox::textActivated, this,
                [this, path](const QString &text) { m_controller->setValue(path, text); });
        m_choices << qMakePair(choice, path);
        grid->addWidget(choice, row++, 0);
    }
    auto *google = new QComboBox(box);
    connect(google, &QComboBox::textActivated, this, [this](const QString &text) {
        m_controller->setValue(QStringLiteral("googleGroup"), text);
    });
    m_choices << qMakePair(google, QStringLiteral("googleGroup"));
    grid->addWidget(google, 1, 1);
    row = 2;
    for (const auto &[title, key] : {std::pair{tr("Family"), QStringLiteral("family")},
                                     std::pair{tr("Friends"), QStringLiteral("friends")},
                                     std::pair{tr("Coworkers"), QStringLiteral("coworkers")}}) {
        auto *check = new QCheckBox(title, box);
        const QString preference = key;
        // These checkboxes write user preferences directly, not contact fields. The guard keeps
        // refresh's setChecked from writing them back.
        connect(check, &QCheckBox::toggled, this, [this, preference](bool on) {
            if (!m_refreshing)
                UserDefaults::standard().setBool(on, preference);
        });
        m_preferenceBoxes << qMakePair(check, preference);
        grid->addWidget(check, row++, 1);
    }
    return box;
}

void QuickEntryPanel::refresh()
{
    // The flag stays up for the whole run. A line edit gets setText only when its text differs, so
    // an unchanged field keeps its cursor and undo history.
    m_refreshing = true;
    for (const Binding &binding : std::as_const(m_bindings)) {
        const QString text = m_controller->value(binding.path).toString();
        if (binding.edit->text() != text)
            binding.edit->setText(text);
    }
    for (const auto &[choice, path] : std::as_const(m_choices)) {
        // IM service boxes hold a fixed list and only take an index. Group boxes are cleared and
        // refilled from the controller's current names on each refresh. After addItems the first
        // item is current, so a stored name that is missing from the list leaves the first item
        // shown, and nothing is written back.
        if (path.endsWith(QStringLiteral("IMType"))) {
            choice->setCurrentIndex(m_controller->value(path).toInt());
            continue;
        }
        const QStringList names = path == QStringLiteral("googleGroup")
                                      ? m_controller->googleGroupNamesArray()
                                      : m_controller->abGroupNamesArray();
        choice->clear();
        choice->addItems(names);
        choice->setCurrentText(m_controller->value(path).toString());
    }
    for (const auto &[choice, path] : std::as_const(m_countryChoices)) {
        choice->clear();
        choice->addItems(m_controller->countryNamesArray());
        choice->setCurrentText(m_controller->value(path).toString());
    }
    const QString notes = m_controller->value(QStringLiteral("notes")).toString();
    // The notes are compared in display form and replaced only when they differ, so typing in the
    // notes does not reset the cursor.
    if (m_notesField->toPlainText() != QString(notes).replace(u'\r', u'\n'))
        m_notesField->setPlainText(QString(notes).replace(u'\r', u'\n'));
    markNoteLinks();
    m_addressBook->setChecked(m_controller->addToAddressBook());
    m_google->setChecked(m_controller->addToGoogleContacts());
    for (const auto &[check, key] : std::as_const(m_preferenceBoxes))
        check->setChecked(UserDefaults::standard().boolForKey(key));
    m_refreshing = false;
}

void QuickEntryPanel::markNoteLinks()
{
    // The flag is restored rather than cleared because refresh calls this while its own flag must
    // stay up.
    const bool wasRefreshing = m_refreshing;
    // Formats change the document too: the notes handler must not take that for an edit.
    m_refreshing = true;
    notelinks::markNoteLinks(*m_notesField->document(), palette().link());
    m_refreshing = wasRefreshing;
}

void QuickEntryPanel::showFilled()
{
    // The paste field is cleared under the guard, so clearing it starts no analysis of empty text.
    m_refreshing = true;
    m_cardzapField->clear();
    m_refreshing = false;
    // Any tab other than "home" opens the Work tab. Changing the index emits currentChanged: with
    // the Note tab showing and "note" selected, index 1 sets the controller's tab to "work".
    m_tabs->setCurrentIndex(m_controller->selectedTab() == QStringLiteral("home") ? 0 : 1);
    refresh();
    show();
    raise();
    activateWindow();
}

void QuickEntryPanel::insertIntoPasteField(const QString &text)
{
    // Text is inserted at the cursor, and the textChanged handler then analyses the field's whole
    // text.
    m_cardzapField->insertPlainText(text);
}

void QuickEntryPanel::fieldEdited(const Binding &binding, const QString &text)
{
    if (m_refreshing)
        return;
    // Name fields are stored on every keystroke before nameFieldChanged looks at them. The range
    // check skips tags 95 to 97, the three phone fields.
    if (binding.tag == QuickEntryController::FirstNameTag ||
        binding.tag == QuickEntryController::LastNameTag) {
        m_controller->setValue(binding.path, text);
        m_controller->nameFieldChanged(binding.tag, text);
        return;
    }
    // Validated entries are stored when their editing ends.
    if (binding.tag != QuickEntryController::HomeEmailTag &&
        binding.tag != QuickEntryController::WorkEmailTag &&
        (binding.tag < QuickEntryController::MobilePhoneTag ||
         binding.tag > QuickEntryController::HomePhoneTag))
        m_controller->setValue(binding.path, text);
}

bool QuickEntryPanel::fieldFinished(const Binding &binding)
{
    // During refresh the edit is simply let go.
    if (m_refreshing)
        return true;
    // A rejected entry keeps the focus and yields false. An accepted entry is shown as the
    // controller stored it, e.g. lower-cased or formatted.
    if (!m_controller->fieldShouldEndEditing(binding.tag, binding.path, binding.edit->text())) {
        binding.edit->setFocus();
        return false;
    }
    const QString stored = m_controller->value(binding.path).toString();
    if (binding.edit->text() != stored)
        binding.edit->setText(stored);
    return true;
}

bool QuickEntryPanel::endEditing()
{
    // Only the focused field is finished, and its verdict is returned. With no bound field focused
    // the result is true.
    for (const Binding &binding : std::as_const(m_bindings))
        if (binding.edit->hasFocus())
            return fieldFinished(binding);
    return true;
}

QLineEdit *QuickEntryPanel::field(const QString &path) const
{
    // Returns the first binding with that path, or null for an unknown path.
    for (const Binding &binding : m_bindings)
        if (binding.path == path)
            return binding.edit;
    return nullptr;
}
