#include "tests/agent/agenttest.h"

#include "agent/configurationpanel.h"
#include "agent/handoverfile.h"
#include "agent/quickentrycontroller.h"
#include "agent/quickentrypanel.h"
#include "platform/addressbook/addressbook.h"
#include "platform/scripting/busprograms.h"
#include "platform/scripting/quitsignals.h"
#include "platform/ui/beep.h"
#include "platform/ui/statusitem.h"
#include "tests/platform/scripting/xvfbdisplay.h"
#include "tests/support/pastedaddressblocks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A pasted signature block of six lines (name, company, street, town with postcode, mail, web
// address) that several tests feed to the analyser and compare against field by field.
const QString kSignature =
    QStringLiteral("Ada Lovelace\nAnalytical Engines Ltd\n12 St James Square\nLondon SW1Y 4JH\n"
                   "ada@engines.example\nhttp://engines.example");

// With TOLVANE_SCREENS_DIR set (a run under a real display) each window is kept as a picture.
void keepPicture(QWidget *widget, const QString &name)
{
    // Without the variable, or for a null widget, nothing is shown or saved, so ordinary runs stay
    // headless.
    const QString folder = qEnvironmentVariable("TOLVANE_SCREENS_DIR");
    if (folder.isEmpty() || !widget)
        return;
    widget->show();
    widget->raise();
    // Up to 20 rounds of at most 10 ms of event processing let the window map and paint before it
    // is grabbed; a grab taken straight after show() may capture an unpainted window.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

class QuickEntryTest : public AgentTest
{
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        // The previous handler is kept for TearDown; leaving this one installed would let later
        // tests call a lambda that holds a destroyed fixture.
        m_previousBeep = beep::setHandler([this] { ++beeps; });
        ASSERT_TRUE(startAndLogIn());
    }
    void TearDown() override
    {
        // Restored before the base TearDown so that no beep during the agent's shutdown reaches
        // the counter of a fixture being destroyed.
        beep::setHandler(m_previousBeep);
        AgentTest::TearDown();
    }
    QuickEntryController *openEmpty()
    {
        // Opens a fresh panel the way the menu's New Contact does, with no hand-over behind it.
        delegate->newContact();
        return delegate->quickEntry();
    }
    QString writeHandOver(const QString &name, const QByteArray &content)
    {
        // The file must sit in the tmp folder: cardzapFromFile refuses paths elsewhere, as
        // HandOverPathsOutsideTmpAreRefusedAndLeftAlone checks.
        const QString path = QDir(folder("tmp")).filePath(name);
        QFile file(path);
        // The open result is not checked; the QFile destructor closes and flushes the file when
        // the method returns, before the path is used.
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    // Opens the panel from a hand-over of that source program and saves the contact nowhere,
    // which brings the source program forward.
    void saveHandedOverFrom(const QByteArray &source)
    {
        QString why;
        // Fields are separated by the "##$$##" marker, with the source identifier in the last
        // field.
        const QString path =
            writeHandOver("handover", "Ada Lovelace##$$##x;touch pwned##$$##data##$$##" + source);
        ASSERT_TRUE(delegate->cardzapFromFile(path, &why)) << why.toStdString();
        QuickEntryController *entry = delegate->quickEntry();
        // With both targets off the save stores nothing, so the only effect left is the raising of
        // the source program.
        entry->setAddToGoogleContacts(false);
        entry->setAddToAddressBook(false);
        entry->saveNewGoogleContact();
    }

    int beeps = 0;

private:
    std::function<void()> m_previousBeep;
};

// An installed program whose every start leaves a line in a file; installed for one test only.
// Its desktop entry may carry further lines.
class StandInProgram
{
public:
    explicit StandInProgram(const QString &identifier, const QByteArray &entryLines = {})
    {
        const QDir home(qEnvironmentVariable("XDG_DATA_HOME"));
        // Desktop entries are looked up in the applications folder of the data home, so the entry
        // must go there to count as installed.
        home.mkpath("applications");
        m_starts = home.filePath(identifier + ".starts");
        m_program = home.filePath(identifier + ".sh");
        m_installed = home.filePath("applications/" + identifier + ".desktop");
        QFile script(m_program);
        script.open(QIODevice::WriteOnly);
        // Each run appends one line, so the number of lines in the .starts file is the number of
        // starts.
        script.write("#!/bin/sh\necho started >> '" + m_starts.toUtf8() + "'\n");
        // Without the owner's execute bit the desktop entry's Exec line could not run the script.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        QFile entry(m_installed);
        entry.open(QIODevice::WriteOnly);
        // The extra lines are appended after Exec, so a caller can add keys such as
        // StartupWMClass.
        entry.write("[Desktop Entry]\nType=Application\nName=" + identifier.toUtf8() +
                    "\nExec=" + m_program.toUtf8() + "\n" + entryLines);
    }
    ~StandInProgram()
    {
        // Removing the desktop entry uninstalls the program, so later tests never find it.
        QFile::remove(m_installed);
        QFile::remove(m_program);
        QFile::remove(m_starts);
    }

    int starts() const
    {
        QFile started(m_starts);
        // A missing file means the program never ran and gives 0; otherwise each logged start is
        // one line ending in a line feed.
        return started.open(QIODevice::ReadOnly) ? int(started.readAll().count('\n')) : 0;
    }

private:
    QString m_starts;
    QString m_program;
    QString m_installed;
};

// A virtual X display of the test's own, the one the agent's DISPLAY names while it lives.
struct DisplayOfTheTest
{
    // The members are initialised in declaration order, so the display exists before start() is
    // called on it and the old DISPLAY is read before it is replaced.
    DisplayOfTheTest()
        : display(std::make_unique<XvfbDisplay>())
        , previous(qgetenv("DISPLAY"))
        , started(display->start())
    {
        // Set even when start() failed; callers assert on started before relying on the display.
        qputenv("DISPLAY", display->name());
    }
    // Puts back the DISPLAY the test found, so later tests and processes use the original display.
    ~DisplayOfTheTest() { qputenv("DISPLAY", previous); }

    std::unique_ptr<XvfbDisplay> display;
    QByteArray previous;
    bool started;
};

class StandInEditor : public StandInProgram
{
public:
    static constexpr const char *kIdentifier = "org.example.editor";

    StandInEditor()
        : StandInProgram(QString::fromLatin1(kIdentifier))
    {}
};

} // namespace

TEST_F(QuickEntryTest, KeystrokesNeverAnalyseAndAPasteAnalysesOnce)
{
    QuickEntryController *entry = openEmpty();
    QSignalSpy analysed(entry, &QuickEntryController::contactChanged);
    // Growing one character at a time is typing, and no analysis runs on it.
    entry->nameFieldChanged(QuickEntryController::FirstNameTag, "A");
    entry->nameFieldChanged(QuickEntryController::FirstNameTag, "Ad");
    entry->nameFieldChanged(QuickEntryController::FirstNameTag, "Ada");
    EXPECT_EQ(analysed.count(), 0);
    // A multi-line value is treated as a paste: it is analysed once and split across the name
    // fields.
    entry->nameFieldChanged(QuickEntryController::FirstNameTag, kSignature);
    EXPECT_EQ(analysed.count(), 1);
    EXPECT_EQ(entry->value("nameDict.first").toString(), "Ada");
    EXPECT_EQ(entry->value("nameDict.last").toString(), "Lovelace");
    EXPECT_EQ(entry->expressPastedString(), "Ada");
}

TEST_F(QuickEntryTest, EmailAndPhoneEntriesAreRefusedWithABeepOrStoredClean)
{
    QuickEntryController *entry = openEmpty();
    // An invalid mail address and a phone with no digits are each refused with one beep, which
    // makes the count 2.
    EXPECT_FALSE(entry->fieldShouldEndEditing(QuickEntryController::WorkEmailTag, "workEmail",
                                              "not an address"));
    EXPECT_FALSE(
        entry->fieldShouldEndEditing(QuickEntryController::WorkPhoneTag, "workPhone", "(-)"));
    EXPECT_EQ(beeps, 2);
    // Accepted addresses are stored lower-cased, and accepted values add no beep, so the count
    // stays 2.
    EXPECT_TRUE(entry->fieldShouldEndEditing(QuickEntryController::WorkEmailTag, "workEmail",
                                             "Ada@Engines.Example"));
    EXPECT_EQ(entry->value("workEmail").toString(), "ada@engines.example");
    EXPECT_TRUE(entry->fieldShouldEndEditing(QuickEntryController::MobilePhoneTag, "mobilePhone",
                                             "555-0100"));
    EXPECT_FALSE(entry->value("mobilePhone").toString().isEmpty());
    EXPECT_EQ(beeps, 2);
}

TEST_F(QuickEntryTest, StreetSplitUrlInFrontAndDocumentDataOnce)
{
    QuickEntryController *entry = openEmpty();
    entry->setSelectedTab("work");
    entry->setValue("notes", "earlier");
    entry->processExpressString(kSignature);
    // The street line lands whole in street1; street2 stays empty.
    EXPECT_EQ(entry->value("workAddrDict.street1").toString(), "12 St James Square");
    EXPECT_EQ(entry->value("workAddrDict.street2").toString(), "");
    // The web address goes in front of the earlier notes, separated by an empty line in the stored
    // "\r" line breaks.
    EXPECT_TRUE(entry->value("notes").toString().startsWith("http://engines.example\r\rearlier"))
        << entry->value("notes").toString().toStdString();

    // A hand-over's document data is written into the notes; analysing the same signature again
    // must not add it a second time.
    entry->openFromHandOver({kSignature, "the document", ""});
    const QString notes = entry->value("notes").toString();
    EXPECT_EQ(notes.count("the document"), 1) << notes.toStdString();
    entry->processExpressString(kSignature);
    EXPECT_EQ(entry->value("notes").toString().count("the document"), 1);
}

// The anchor of the notes field's text at the position, as the panel marks it.
QString anchorAt(QPlainTextEdit *notes, int position)
{
    QTextCursor cursor(notes->document());
    // charFormat() gives the format of the character before the cursor, so position + 1 reads the
    // character at position itself.
    cursor.setPosition(position + 1);
    return cursor.charFormat().anchorHref();
}

TEST_F(QuickEntryTest, NotesShowTheirWebAndMailAddressesAsLinksAndKeepTheirText)
{
    QuickEntryController *entry = openEmpty();
    entry->processExpressString(kSignature);
    QPlainTextEdit *notes = entry->panel()->notesField();
    EXPECT_EQ(anchorAt(notes, 0), "http://engines.example");
    EXPECT_EQ(entry->linkifiedNotes().size(), 1);

    // A typed address becomes a link; the stored notes stay plain text.
    QTextCursor end(notes->document());
    end.movePosition(QTextCursor::End);
    end.insertText("\nwrite to ada@engines.example.");
    const QString stored = entry->value("notes").toString();
    // The line feed typed in the widget is stored as "\r", and the stored notes carry no link
    // markup.
    EXPECT_TRUE(stored.endsWith("\rwrite to ada@engines.example.")) << stored.toStdString();
    const int mail = int(notes->toPlainText().indexOf("ada@"));
    EXPECT_EQ(anchorAt(notes, mail), "mailto:ada@engines.example");
    // Two characters before the address lie in the word "to", which must not be part of the link.
    EXPECT_EQ(anchorAt(notes, mail - 2), "");
}

TEST_F(QuickEntryTest, CreateDateLineSwitchesOnAndOff)
{
    QuickEntryController *entry = openEmpty();
    entry->setValue("notes", "note");
    // The first toggle appends an empty line and a date line; the second removes both again, down
    // to the original text.
    entry->toggleCreateDate();
    EXPECT_TRUE(entry->value("notes").toString().startsWith("note\r\rdate created: "));
    entry->toggleCreateDate();
    EXPECT_EQ(entry->value("notes").toString(), "note");
}

TEST_F(QuickEntryTest, AMenuPanelCarriesNothingOfAnEarlierHandOver)
{
    QString why;
    const QString path =
        writeHandOver("first", "Ada Lovelace##$$##secret document##$$##org.example.none");
    ASSERT_TRUE(delegate->cardzapFromFile(path, &why)) << why.toStdString();
    // The agent deletes a hand-over file once it has read it.
    EXPECT_FALSE(QFileInfo::exists(path));
    // Not an installed program: never raised.
    EXPECT_EQ(delegate->quickEntry()->sourceBID(), "");
    EXPECT_EQ(delegate->quickEntry()->sourceData(), "secret document");
    // A panel opened from the menu afterwards must start with neither the earlier source nor its
    // data.
    QuickEntryController *entry = openEmpty();
    EXPECT_EQ(entry->sourceData(), "");
    EXPECT_EQ(entry->sourceBID(), "");
    EXPECT_FALSE(entry->value("notes").toString().contains("secret document"));
}

TEST_F(QuickEntryTest, HandOverPathsOutsideTmpAreRefusedAndLeftAlone)
{
    // The file lies in the test's data folder, outside tmp, and its contents are checked at the
    // end to prove it was never touched.
    const QString outside = QDir(data.path()).filePath("precious");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    const QString link = QDir(folder("tmp")).filePath("link");
    // A link inside tmp pointing outside must be refused just like the outside path itself.
    ASSERT_TRUE(QFile::link(outside, link));
    // One byte over kMaxSize, even with the field markers appended, is refused as too large.
    const QString large =
        writeHandOver("large", QByteArray(handoverfile::kMaxSize + 1, 'a') + "##$$####$$##");
    QString why;
    // Refused in turn: a path outside tmp, a link inside it, the tmp folder itself and an
    // oversized file; each must still exist afterwards, since a refused hand-over is not deleted.
    for (const QString &path : {outside, link, folder("tmp"), large}) {
        EXPECT_FALSE(delegate->cardzapFromFile(path, &why)) << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path));
    }
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST_F(QuickEntryTest, AddressBookTargetKeepsEveryValueOfThePanel)
{
    QuickEntryController *entry = openEmpty();
    entry->setAddToGoogleContacts(false);
    entry->setAddToAddressBook(true);
    entry->setValue("nameDict.first", "Grace");
    entry->setValue("nameDict.last", "Hopper");
    entry->setValue("workEmail", "grace@navy.example");
    entry->setValue("homeEmail", "grace@home.example");
    entry->setValue("workPhone", "555-0101");
    entry->setValue("homePhone", "555-0102");
    entry->setValue("workAddrDict.street1", "1 Navy Way");
    entry->setValue("workAddrDict.street2", "Room 2");
    entry->setValue("homeAddrDict.city", "Arlington");
    entry->setValue("workIM", "ghopper");
    entry->setValue("homeIM", "amazinggrace");
    const int before = int(AddressBook::shared()->people().size());
    entry->saveNewGoogleContact();
    ASSERT_EQ(int(AddressBook::shared()->people().size()), before + 1);
    // Read back as another program sees the saved book.
    QString uid;
    // The first tab-separated column of abtool's list output is the record's unique id.
    for (const QString &line : abtool({"list"}).split(u'\n'))
        if (line.contains("Grace Hopper"))
            uid = line.section(u'\t', 0, 0);
    ASSERT_FALSE(uid.isEmpty());
    const QString card = abtool({"show", uid});
    // One value from each group of fields, work and home, to show that none is dropped on the
    // address book path.
    for (const char *value : {"grace@navy.example", "grace@home.example", "555-0101", "555-0102",
                              "1 Navy Way", "Room 2", "Arlington", "ghopper", "amazinggrace"})
        EXPECT_TRUE(card.contains(QString::fromLatin1(value))) << value << "\n"
                                                               << card.toStdString();
}

// A logout's SIGTERM while the entry waits for Google to take its contact ends the wait at once,
// not when it gives up, and nothing is logged as a time-out; the address book and the store stay
// whole. A program takes the signal once: the agent's part runs in a child process.
TEST_F(QuickEntryTest, SigtermWhileGoogleTakesTheContact_EndsTheWaitAtOnceAndTheStoresStayWhole)
{
    // A fault injected on POSTs to the contacts feed leaves the save waiting on Google when the
    // signal arrives.
    server.injectFault(QStringLiteral("/m8/feeds/contacts/"), 0, 1, 20000, false, "POST");
    QuickEntryController *entry = openEmpty();
    entry->setAddToGoogleContacts(true);
    entry->setAddToAddressBook(false);
    entry->setValue("nameDict.first", "Grace");
    entry->setValue("nameDict.last", "Hopper");
    const int people = int(AddressBook::shared()->people().size());
    // Runs in a gtest death-test child, so the SIGTERM and the quit it causes end only that
    // process.
    EXPECT_EXIT(
        {
            quitsignals::install(QCoreApplication::instance());
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, delegate.get(),
                             &StatusAppDelegate::applicationWillTerminate);
            QTimer::singleShot(200, [] { std::raise(SIGTERM); });
            QElapsedTimer clock;
            clock.start();
            entry->saveNewGoogleContact();
            const qint64 waited = clock.elapsed();
            const QStringList timedOut = lines().filter(QStringLiteral("has timed out"));
            std::fprintf(stderr, "waited %lld ms; %s\n", waited,
                         qPrintable(timedOut.join(QStringLiteral(" | "))));
            std::_Exit(quitsignals::quitRequested() && waited < 1000 && timedOut.isEmpty()
                           ? EXIT_SUCCESS
                           : EXIT_FAILURE);
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
    // Reopens the database from disk in the parent, after the child ended, to check that no person
    // was added or lost.
    AddressBook book(AddressBook::databasePath(), 1, QStringLiteral("check"));
    ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
    EXPECT_EQ(int(book.people().size()), people);
    EXPECT_TRUE(storeHoldsSnapshot());
}

TEST_F(QuickEntryTest, WindowsOpenWithTheirModels)
{
    QWidget *window = delegate->statusItem()->window();
    ASSERT_NE(window, nullptr);
    keepPicture(window, "agent-window");
    QMenu *menu = delegate->statusMenu();
    QStringList titles;
    for (QAction *action : menu->actions())
        titles << action->text();
    EXPECT_TRUE(titles.contains("Pause"));
    EXPECT_TRUE(titles.contains("Configure..."));
    EXPECT_TRUE(titles.contains("New Contact..."));
    EXPECT_TRUE(titles.contains("Quit Agent Tolvane"));
    // The menu is popped up only for pictures; the action titles above are checked without showing
    // it.
    if (!qEnvironmentVariable("TOLVANE_SCREENS_DIR").isEmpty()) {
        menu->popup(window->mapToGlobal(QPoint(0, window->height())));
        keepPicture(menu, "agent-menu");
        menu->hide();
    }

    // Puts the first listed person into the Friends group so that loadAutoABGroups has groups to
    // load.
    abtool({"add-to-group", "Friends", abtool({"list"}).section(u'\t', 0, 0)});
    delegate->loadAutoABGroups();
    delegate->configure();
    ConfigurationPanel *panel = delegate->configurationPanel();
    ASSERT_NE(panel, nullptr);
    // The configuration panel's groups model has one row per group the delegate loaded.
    EXPECT_EQ(panel->groupsModel()->rowCount(), int(delegate->autoABGroups().size()));
    keepPicture(panel, "agent-configuration");
    delegate->closeConfigure();
    EXPECT_FALSE(panel->isVisible());

    QuickEntryController *entry = openEmpty();
    entry->processExpressString(kSignature);
    QuickEntryPanel *entryPanel = entry->panel();
    ASSERT_EQ(entryPanel->tabs()->count(), 3);
    EXPECT_EQ(entryPanel->field("nameDict.last")->text(), "Lovelace");
    for (int tab = 0; tab < 3; ++tab) {
        entryPanel->tabs()->setCurrentIndex(tab);
        keepPicture(entryPanel, QStringLiteral("agent-quickentry-%1").arg(tab));
    }
    // The tabs are visited last to first index 2, which is the note tab, and the controller
    // follows the widget's current tab.
    EXPECT_EQ(entry->selectedTab(), "note");
}

TEST_F(QuickEntryTest, SavingRaisesOnlyTheInstalledSourceProgramNamedPlainly)
{
    // Refused identifiers: one not installed, shell syntax, and relative paths that reach the
    // editor's entry only through folders.
    const StandInEditor editor;
    // Refused identifiers first, so that the one start seen afterwards is the installed one's.
    const char *sources[] = {"org.example.none",
                             "x;touch pwned",
                             "../applications/org.example.editor",
                             "applications/org.example.editor",
                             "$(touch pwned)",
                             StandInEditor::kIdentifier};
    for (const char *source : sources) {
        SCOPED_TRACE(source);
        saveHandedOverFrom(source);
    }
    ASSERT_TRUE(runUntil([&] { return editor.starts() > 0; }));
    // Time for a start that should not have been to show.
    runUntil([&] { return editor.starts() > 1; }, 500);
    EXPECT_EQ(editor.starts(), 1);
    // Checks that no shell command in an identifier ran in the working folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("pwned")));
}

// A running program is brought forward, not started again (a second window or an empty document
// for many); a program that shows no window is started, once.
TEST_F(QuickEntryTest, SavingFromARunningProgramBringsItsWindowForward_ElseStartsItOnce)
{
    if (!XvfbDisplay::available())
        GTEST_SKIP() << "Xvfb (Debian xvfb) is not installed";
    const DisplayOfTheTest own;
    ASSERT_TRUE(own.started);
    XvfbDisplay &display = *own.display;
    const StandInEditor editor;
    const xcb_window_t window =
        display.windowOfClass(QByteArray("editor\0org.example.editor\0", 26));
    xcb_map_window(display.connection(), window);
    xcb_flush(display.connection());

    // With the window of that class mapped, both saves must bring it forward and never start the
    // editor.
    for (int save = 0; save < 2; ++save)
        saveHandedOverFrom(StandInEditor::kIdentifier);
    runUntil([&] { return editor.starts() > 0; }, 500);
    EXPECT_EQ(editor.starts(), 0);

    // Without a window of its class the editor counts as not running, so the next save starts it
    // exactly once.
    xcb_destroy_window(display.connection(), window);
    xcb_flush(display.connection());
    saveHandedOverFrom(StandInEditor::kIdentifier);
    ASSERT_TRUE(runUntil([&] { return editor.starts() > 0; }));
    runUntil([&] { return editor.starts() > 1; }, 500);
    EXPECT_EQ(editor.starts(), 1);
}

// Address blocks pasted into the panel, each part in its field of the selected tab's address in
// the layout of its country, under an English-free and a German locale.
TEST_F(QuickEntryTest, PastedAddressesFillEachFieldInTheLayoutOfTheirCountry)
{
    // Whatever locale the last loop left set, the default is put back to C when the test ends.
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const char *locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const PastedAddressBlock &block : kPastedAddressBlocks) {
            SCOPED_TRACE(std::string(locale) + " " + block.country);
            // A fresh panel for every block, so no field carries over from the previous block.
            QuickEntryController *entry = openEmpty();
            entry->setSelectedTab("work");
            entry->processExpressString(QString::fromUtf8(block.text));
            const auto part = [&](const char *key) {
                return entry->value(QStringLiteral("workAddrDict.") + QLatin1String(key))
                    .toString();
            };
            EXPECT_EQ(part("street1"), QString::fromUtf8(block.street1));
            EXPECT_EQ(part("street2"), QString::fromUtf8(block.street2));
            EXPECT_EQ(part("city"), QString::fromUtf8(block.city));
            EXPECT_EQ(part("state"), QString::fromUtf8(block.state));
            EXPECT_EQ(part("postal"), QString::fromUtf8(block.postal));
            EXPECT_EQ(part("country"), QString::fromUtf8(block.countryField));
            // No address line may be taken for the company name.
            EXPECT_EQ(entry->value("org").toString(), "");
        }
    }
}

// Text taken from Tolvane's own window. The service names the program by its window's class,
// "Tolvane", or the user names it by its bundle identifier; either way the desktop entry
// installed for it, whose StartupWMClass is that class, makes it known. A save brings its window
// forward, or asks the Tolvane running on the bus to come forward, and never starts a second one,
// which could not own the bus name of the first; only a Tolvane that does not run is started.
TEST_F(QuickEntryTest, TextFromTolvanesOwnWindowBringsItForwardWithoutASecondStart)
{
    if (!XvfbDisplay::available())
        GTEST_SKIP() << "Xvfb (Debian xvfb) is not installed";
    const DisplayOfTheTest own;
    ASSERT_TRUE(own.started);
    XvfbDisplay &display = *own.display;
    const StandInProgram tolvane(QStringLiteral("com.zel-tor.tolvane"), "StartupWMClass=Tolvane\n");
    const QStringList sources{QStringLiteral("Tolvane"), QStringLiteral("com.zel-tor.tolvane")};

    QProcess running;
    // The scripting peer takes the program's bus name, which makes it count as running on the bus.
    running.start(QStringLiteral(TOLVANE_SCRIPTING_PEER), {QStringLiteral("com.zel-tor.tolvane")});
    ASSERT_TRUE(
        runUntil([] { return busprograms::isRunning(QStringLiteral("com.zel-tor.tolvane")); }));
    // Kills the peer if an assertion returns early; the explicit kill further down does the same
    // on the normal path.
    const auto stopRunning = qScopeGuard([&] {
        running.kill();
        running.waitForFinished();
    });
    // Instance and class both Tolvane, each NUL-terminated, 16 bytes in all.
    const xcb_window_t window = display.windowOfClass(QByteArray("Tolvane\0Tolvane\0", 16));
    // With the window mapped it is brought forward; unmapped, the running instance is asked over
    // the bus; neither way may start a second copy.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "its window shown" : "no window of it shown");
        if (shown)
            xcb_map_window(display.connection(), window);
        else
            xcb_unmap_window(display.connection(), window);
        xcb_flush(display.connection());
        for (const QString &source : sources) {
            SCOPED_TRACE(source.toStdString());
            saveHandedOverFrom(source.toUtf8());
            // The controller keeps the source as it was handed over, class name or bundle
            // identifier.
            EXPECT_EQ(delegate->quickEntry()->sourceBID(), source);
        }
    }
    runUntil([&] { return tolvane.starts() > 0; }, 500);
    EXPECT_EQ(tolvane.starts(), 0);

    running.kill();
    ASSERT_TRUE(running.waitForFinished());
    // Waits until the bus name is released, so the next save sees no running Tolvane.
    ASSERT_TRUE(
        runUntil([] { return !busprograms::isRunning(QStringLiteral("com.zel-tor.tolvane")); }));
    saveHandedOverFrom("Tolvane");
    ASSERT_TRUE(runUntil([&] { return tolvane.starts() > 0; }));
    runUntil([&] { return tolvane.starts() > 1; }, 500);
    EXPECT_EQ(tolvane.starts(), 1);
    // The log must not show the source as ignored, neither while it ran nor once it had stopped.
    EXPECT_EQ(countLines(QStringLiteral("is ignored")), 0);
}

TEST_F(QuickEntryTest, EscapeClosesThePanelAsCancelDoes)
{
    QuickEntryPanel *const panel = openEmpty()->panel();
    ASSERT_TRUE(panel->isVisible());
    // The key click goes to the focused widget of the active window, so the panel must be
    // activated first.
    QApplication::setActiveWindow(panel);
    QLineEdit *const first = panel->field(QStringLiteral("nameDict.first"));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}
