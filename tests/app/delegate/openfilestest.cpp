#include "addressbook/vcards/vcardfile.h"
#include "app/bundleinfo.h"
#include "app/delegate/openfilestexts.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdatafeed.h"
#include "platform/scripting/busapplication.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/latepipewriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

namespace {

const QByteArray kThreeCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
                               "EMAIL;TYPE=INTERNET:ann@example.org\r\nEND:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ray;Bob;;;\r\nFN:Bob Ray\r\n"
                               "END:VCARD\r\n"
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Oak;Cy;;;\r\nFN:Cy Oak\r\n"
                               "END:VCARD\r\n";

// vCard files opened with the program become contacts on Google.
class OpenFilesTest : public MainProgramTest
{
protected:
    QString writeFile(const QString &name, const QByteArray &data)
    {
        QFile file(QDir(folder.path()).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }
    QStringList contactTitles()
    {
        QStringList titles;
        const GDataFeedPtr feed = server.entries(kAccount, GDataEntryBase::Kind::Contact);
        for (const GDataEntryPtr &entry : feed->entries()) {
            const auto contact = std::static_pointer_cast<GDataEntryContact>(entry);
            titles << contact->title().value_or(QString());
        }
        titles.sort();
        return titles;
    }

    QTemporaryDir folder;
};

const QStringList kSentTitles{"Ann Lee", "Bob Ray", "Cy Oak"};

// Files given at start-up wait for the launch's first window, then go, with that window
// showing the progress.
TEST_F(OpenFilesTest, FilesGivenAtStartUpAreSentOnceTheFirstWindowHasOpened)
{
    storePassword(kPassword);
    const QString cards = writeFile("three.vcf", kThreeCards);
    ASSERT_TRUE(AppDelegate::initialize());
    delegate = std::make_unique<AppDelegate>();
    EXPECT_TRUE(delegate->openFiles({cards}));
    ASSERT_TRUE(delegate->awakeFromNib());
    ASSERT_TRUE(runUntil([&] { return journal.contains("made:dataMover"); }));

    ASSERT_TRUE(runUntil([&] { return contactTitles() == kSentTitles; }))
        << contactTitles().join(", ").toStdString();
    EXPECT_TRUE(journal.contains("openUserInfo:" + openfilestexts::sending + "/1"));
    EXPECT_TRUE(journal.contains("updateUserInfo:Processing  ...  Cy Oak"));
}

// A file without cards closes the progress it opened and says so; with no window to show the
// work the user is told as well. Neither sends anything.
TEST_F(OpenFilesTest, NothingToSendOrNoWindowIsToldAndSendsNothing)
{
    storePassword(kPassword);
    ASSERT_TRUE(startAndLogIn());
    const QString notes = writeFile("notes.vcf", "just a note, no card\n");
    const qsizetype batchesBefore = requestsTo("batch").size();

    EXPECT_FALSE(delegate->openFiles({notes}));
    const qsizetype opened = journal.indexOf("openUserInfo:" + openfilestexts::sending + "/1");
    ASSERT_GE(opened, 0);
    EXPECT_GT(journal.indexOf("closeUserInfo", opened), opened);
    ASSERT_TRUE(runUntil([&] { return !prompter.shown().isEmpty(); }, 2000));
    EXPECT_EQ(prompter.shown().back().prompt.message, openfilestexts::nothingSent);
    EXPECT_TRUE(prompter.shown().back().prompt.informativeText.contains("notes.vcf"));

    delegate->dataMoverWindowController()->window()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(delegate->openFiles({writeFile("three.vcf", kThreeCards)}));
    EXPECT_EQ(prompter.shown().back().prompt.message, openfilestexts::noWindow);

    runUntil([] { return false; }, 300);
    EXPECT_EQ(requestsTo("batch").size(), batchesBefore);
    EXPECT_TRUE(contactTitles().isEmpty());
}

// Any program on the bus can name any path: a device that never ends, a pipe nobody writes, a
// folder, a file larger than a whole account's cards. None is read; each is named to the person,
// at once, and the vCard file beside them is sent.
TEST_F(OpenFilesTest, WhatIsNoVCardFileIsRefusedAtOnceByNameAndTheRestIsSent)
{
    storePassword(kPassword);
    ASSERT_TRUE(startAndLogIn());
    const QString fifo = QDir(folder.path()).filePath("pipe.vcf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = QDir(folder.path()).filePath("folder.vcf");
    ASSERT_TRUE(QDir().mkdir(directory));
    const QString large = writeFile("large.vcf", {});
    ASSERT_TRUE(QFile::resize(large, AddressBookTool::kMaxVCardFileBytes + 1));
    const QStringList refused{QStringLiteral("/dev/zero"), fifo, directory, large};
    const LatePipeWriter writer(fifo);

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(delegate->openFiles(refused + QStringList{writeFile("three.vcf", kThreeCards)}));
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(runUntil([&] { return !prompter.shown().isEmpty(); }, 2000));
    const Prompt told = prompter.shown().back().prompt;
    EXPECT_EQ(told.message, openfilestexts::someNotSent);
    for (const QString &path : refused)
        EXPECT_TRUE(told.informativeText.contains(path)) << path.toStdString();
    EXPECT_TRUE(told.informativeText.contains(openfilestexts::notAFile.arg("/dev/zero")));
    EXPECT_TRUE(told.informativeText.contains(openfilestexts::tooLarge.arg(large)));
    ASSERT_TRUE(runUntil([&] { return contactTitles() == kSentTitles; }))
        << contactTitles().join(", ").toStdString();
}

// A caller on the bus may name any number of paths. Beyond what a person opens at once the
// hand-over is refused at once, with one line in the log; within it, paths that lead nowhere are
// named to the person with the rest, the first few of them, and logged on one line, not two lines
// each.
TEST_F(OpenFilesTest, AHandOverOfTooManyPathsIsRefusedAndMissingPathsAreLoggedOnce)
{
    storePassword(kPassword);
    ASSERT_TRUE(startAndLogIn());
    BusApplication bus(bundleinfo::kBundleIdentifier);
    bus.setOpenFilesHandler(
        [this](const QStringList &paths) { return delegate->openFiles(paths); });
    const auto nowhere = [](qsizetype count) {
        QStringList paths;
        for (qsizetype i = 0; i < count; ++i)
            paths << QStringLiteral("/nowhere/cards/missing-%1.vcf").arg(i);
        return paths;
    };
    const auto loggedSince = [this](qsizetype from, const QString &text) {
        QStringList found;
        for (const QString &line : lines().mid(from))
            if (line.contains(text))
                found << line.left(200);
        return found;
    };
    const qsizetype shownBefore = prompter.shown().size();
    qsizetype linesBefore = lines().size();

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(bus.OpenFiles(nowhere(100000)));
    EXPECT_LT(clock.elapsed(), 1000);
    runUntil([] { return false; }, 300);
    EXPECT_EQ(prompter.shown().size(), shownBefore);
    EXPECT_EQ(loggedSince(linesBefore, "/nowhere/"), QStringList());
    EXPECT_EQ(loggedSince(linesBefore, "100000 paths handed over are refused").size(), 1);

    const QStringList missing = nowhere(BusApplication::kMaxOpenFiles - 1);
    linesBefore = lines().size();
    EXPECT_TRUE(bus.OpenFiles(missing + QStringList{writeFile("three.vcf", kThreeCards)}));
    ASSERT_TRUE(runUntil([&] { return contactTitles() == kSentTitles; }))
        << contactTitles().join(", ").toStdString();
    ASSERT_TRUE(runUntil([&] { return prompter.shown().size() > shownBefore; }, 2000));
    const Prompt told = prompter.shown().back().prompt;
    EXPECT_EQ(told.message, openfilestexts::someNotSent);
    // The first few named, the rest counted.
    EXPECT_TRUE(told.informativeText.contains(openfilestexts::unreadable.arg(missing.first())));
    EXPECT_FALSE(told.informativeText.contains(openfilestexts::unreadable.arg(missing.last())));
    EXPECT_TRUE(told.informativeText.contains(openfilestexts::andMore.arg(missing.size() - 20)))
        << told.informativeText.left(2000).toStdString();
    EXPECT_EQ(loggedSince(linesBefore, "/nowhere/").size(), 1)
        << loggedSince(linesBefore, "/nowhere/").join(u'\n').toStdString();
    EXPECT_EQ(loggedSince(linesBefore,
                          openfilestexts::missingLogged.arg(missing.size()).arg(missing.first()))
                  .size(),
              1);
}

// Cards named "<first> Card", one for each first name.
QByteArray cardsOf(const QStringList &firstNames)
{
    QByteArray cards;
    for (const QString &first : firstNames)
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Card;" + first.toUtf8() +
                 ";;;\r\nFN:" + first.toUtf8() + " Card\r\nEND:VCARD\r\n";
    return cards;
}

QStringList titlesOf(const QStringList &firstNames)
{
    QStringList titles;
    for (const QString &first : firstNames)
        titles << first + QStringLiteral(" Card");
    titles.sort();
    return titles;
}

// One file named again and again is read once, and an opening that would make more than a few
// contacts asks first: its default, Cancel, sends nothing; Send sends each card once.
TEST_F(OpenFilesTest, AFileNamedManyTimesIsReadOnceAndManyContactsGoOnlyOnceAgreed)
{
    storePassword(kPassword);
    ASSERT_TRUE(startAndLogIn());
    BusApplication bus(bundleinfo::kBundleIdentifier);
    bus.setOpenFilesHandler(
        [this](const QStringList &paths) { return delegate->openFiles(paths); });
    const QStringList firstNames{"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7"};
    const QString path = writeFile("eight.vcf", cardsOf(firstNames));
    const QStringList sameFile(BusApplication::kMaxOpenFiles, path);
    const qsizetype shownBefore = prompter.shown().size();

    EXPECT_TRUE(bus.OpenFiles(sameFile));
    ASSERT_TRUE(runUntil([&] { return prompter.shown().size() > shownBefore; }, 5000));
    const Prompt asked = prompter.shown().back().prompt;
    EXPECT_EQ(asked.message, openfilestexts::askMany.arg(8));
    EXPECT_EQ(asked.buttons.at(asked.defaultButton), openfilestexts::cancelButton);
    EXPECT_TRUE(asked.informativeText.contains("eight.vcf"));
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(contactTitles(), QStringList());

    prompter.answer(kAlertFirstButtonReturn);
    EXPECT_TRUE(bus.OpenFiles(sameFile));
    ASSERT_TRUE(runUntil([&] { return contactTitles() == titlesOf(firstNames); }))
        << contactTitles().size() << " contacts";
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(contactTitles(), titlesOf(firstNames));
}

// An opening reads a bounded number of bytes, whatever the number of its files: the files beyond
// are named as not read, in the question the cards of the others ask.
TEST_F(OpenFilesTest, AnOpeningReadsABoundedNumberOfBytes)
{
    storePassword(kPassword);
    ASSERT_TRUE(startAndLogIn());
    // Lines outside any card, which the reader passes over, make each file 24 MB.
    const QByteArray padding = QByteArray(1024 * 1024 - 1, 'x') + '\n';
    QStringList paths;
    QStringList sent;
    for (const QString &file : QStringList{"A", "B", "C"}) {
        const QStringList firstNames{file + "0", file + "1", file + "2"};
        paths << writeFile(file + ".vcf", cardsOf(firstNames) + padding.repeated(24));
        if (file != QStringLiteral("C"))
            sent += firstNames;
    }
    const qsizetype shownBefore = prompter.shown().size();
    prompter.answer(kAlertFirstButtonReturn);
    EXPECT_TRUE(delegate->openFiles(paths));
    ASSERT_TRUE(runUntil([&] { return contactTitles() == titlesOf(sent); }))
        << contactTitles().join(", ").toStdString();
    ASSERT_EQ(prompter.shown().size(), shownBefore + 1);
    const Prompt asked = prompter.shown().back().prompt;
    EXPECT_EQ(asked.message, openfilestexts::askMany.arg(6));
    EXPECT_TRUE(
        asked.informativeText.contains(openfilestexts::beyondBound.arg(paths.at(2)).arg(64)))
        << asked.informativeText.toStdString();
}

// A second Tolvane started with a file while the first runs hands the file over as an absolute
// path and ends; the running program sends its cards.
TEST_F(OpenFilesTest, ASecondInvocationHandsItsFileToTheRunningProgramAndExits)
{
    storePassword(kPassword);
    ASSERT_TRUE(startAndLogIn());
    BusApplication bus(bundleinfo::kBundleIdentifier);
    ASSERT_TRUE(bus.isRegistered());
    bus.setOpenFilesHandler(
        [this](const QStringList &paths) { return delegate->openFiles(paths); });
    writeFile("three.vcf", kThreeCards);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    // A relative name: the running program gets it whole.
    second.setWorkingDirectory(folder.path());
    second.start(QStringLiteral(TOLVANE_PROGRAM), {"three.vcf"});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(runUntil([&] { return second.state() == QProcess::NotRunning; }, 30000))
        << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_TRUE(runUntil([&] { return contactTitles() == kSentTitles; }))
        << contactTitles().join(", ").toStdString();
}

} // namespace
