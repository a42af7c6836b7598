// scripts/google-check against the loopback server's People face, signed in by the check's own
// fetcher: its report has the shape a user sends, holds none of the account's names, addresses
// or numbers, and the account is left as the check found it, also after --write.

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "tests/support/gdatatestserver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The account passed as --account and the OAuth client that SetUp registers with the server and
// writes into client.json.
const QString kAccount = QStringLiteral("marguerite.oakhaven@example.org");
const QString kClientId = QStringLiteral("check-client.apps.loopback");
const QString kClientSecret = QStringLiteral("check-secret");

// Everything of the seed a person would call their own.
const QStringList kPrivateTexts = {
    kAccount,   "Marguerite",    "Oakhaven",     "ignatius@fernwhistle.example",
    "Ignatius", "Fernwhistle",   "555 0134",     "0171 234",
    "Larkspur", "Brambleton",    "Quillfeather", "Rosalind",
    "Quayle",   "theirs-private"};

// What one run leaves: the exit code (-1 when the process did not exit normally, including after a
// kill), its stdout and stderr together, and the report both as raw text, for the search for
// private strings, and parsed, for the field checks. Both stay empty when no report file was
// written.
struct CheckRun
{
    int exitCode = -1;
    QByteArray output;
    QByteArray reportText;
    QJsonObject report;
};

// Walks a dotted path such as "fields.photos" one key at a time. A key that is missing or not an
// object yields an empty object, so later lookups give defaults and the expectation fails with a
// value, not a crash.
QJsonObject section(const QJsonObject &object, const char *path)
{
    QJsonObject found = object;
    for (const QString &key : QString::fromLatin1(path).split(u'.'))
        found = found.value(key).toObject();
    return found;
}

class GoogleCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Each test gets a freshly started server and an empty temporary folder, so nothing a run
        // made or changed carries over to the next test.
        ASSERT_TRUE(server.start({QStringLiteral("--photo-port"), QStringLiteral("0")}));
        // The password is never used by the check, which only signs in through the registered
        // OAuth client.
        server.addAccount(kAccount, QStringLiteral("unused"));
        server.registerOAuthClient(kClientId, kClientSecret);
        // Pages of two, so that the three contacts need a second page.
        server.setOptions({{"autoConsent", true}, {"peoplePageLimit", 2}});
        seed();
        QFile client(folder.filePath(QStringLiteral("client.json")));
        ASSERT_TRUE(client.open(QIODevice::WriteOnly));
        // The client file in the "installed" layout, naming the same id and secret the server
        // registered.
        client.write(
            QJsonDocument(QJsonObject{{"installed", QJsonObject{{"client_id", kClientId},
                                                                {"client_secret", kClientSecret},
                                                                {"redirect_uris",
                                                                 QJsonArray{"http://localhost"}}}}})
                .toJson());
    }

    // Makes three connections, two through the People face and one as an Atom contact; with pages
    // of two, that is two pages (2 + 1). Only the first person has an address with formattedValue
    // and another app's clientData, and only the Atom contact gets a photo; each of these is
    // counted as 1 in the read-only report. The one user group is the single USER_CONTACT_GROUP.
    void seed()
    {
        server.seedPerson(
            kAccount,
            {{"names",
              QJsonArray{QJsonObject{{"givenName", "Marguerite"}, {"familyName", "Oakhaven"}}}},
             {"emailAddresses", QJsonArray{QJsonObject{{"value", kAccount}}}},
             {"phoneNumbers", QJsonArray{QJsonObject{{"value", "+1 555 0134 77"}}}},
             {"addresses",
              QJsonArray{QJsonObject{{"formattedValue", "48 Larkspur Lane\nBrambleton"},
                                     {"streetAddress", "48 Larkspur Lane"},
                                     {"city", "Brambleton"}}}},
             {"biographies", QJsonArray{QJsonObject{{"value", "Met at the Quillfeather fair"}}}},
             {"clientData",
              QJsonArray{QJsonObject{{"key", "other-app"}, {"value", "theirs-private"}}}}});
        server.seedPerson(
            kAccount,
            {{"names", QJsonArray{QJsonObject{{"unstructuredName", "Ignatius Fernwhistle"}}}},
             {"emailAddresses", QJsonArray{QJsonObject{{"value", "ignatius@fernwhistle.example"}}}},
             {"phoneNumbers", QJsonArray{QJsonObject{{"value", "0171 234 5678"}}}}});
        // value(0) gives an empty string when seedContacts returns nothing, so setPhoto is then
        // given no contact identifier.
        const QString portrait =
            server
                .seedContacts(kAccount, {GDataEntryContact::contactEntryWithTitle(
                                            QStringLiteral("Rosalind Quayle"))})
                .value(0);
        server.setPhoto(kAccount, portrait, "\xFF\xD8\xFFjpeg bytes");
        server.seedGroups(kAccount, {GDataEntryContactGroup::contactGroupEntryWithTitle(
                                        QStringLiteral("Quillfeather Society"))});
    }

    // The live entries of both kinds with their ETags: what a check must leave as it was.
    QStringList liveEntries()
    {
        // Identifier and ETag of each entry that is not a tombstone. An entry made and then
        // deleted by --write drops out of this list, and an edited entry shows up through its
        // changed ETag. Sorting makes the comparison independent of the order the feed returns.
        QStringList entries;
        for (const auto kind :
             {GDataEntryBase::Kind::Contact, GDataEntryBase::Kind::ContactGroup}) {
            const GDataFeedPtr feed = server.entries(kAccount, kind);
            for (const GDataEntryPtr &entry : feed->entries())
                if (!entry->isDeleted())
                    entries.append(entry->identifier() + u' ' + entry->ETag().value_or(QString()));
        }
        entries.sort();
        return entries;
    }

    // startCheck removes this file first, so a report left by an earlier run in the same test is
    // never read as this run's.
    QString reportPath() const { return folder.filePath(QStringLiteral("report.json")); }

    // target: where the check goes (default: this server).
    void startCheck(QProcess &check, const QStringList &extra,
                    const std::optional<QStringList> &target = {})
    {
        QFile::remove(reportPath());
        // Inherits the test's environment and adds the build folder under TOLVANE_CHECK_BUILD.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TOLVANE_CHECK_BUILD"),
                           QStringLiteral(TOLVANE_BUILD_FOLDER));
        check.setProcessEnvironment(environment);
        // Merged channels make output hold both streams in the order they were written, as the
        // failure messages print it.
        check.setProcessChannelMode(QProcess::MergedChannels);
        // Common arguments first, then the target, then the test's extras. An empty target leaves
        // out --base-url entirely, which the refusal test relies on.
        check.start(QStringLiteral(TOLVANE_CHECK_SCRIPT),
                    QStringList{"--client", folder.filePath(QStringLiteral("client.json")),
                                "--account", kAccount, "--no-browser", "--report", reportPath()} +
                        target.value_or(QStringList{"--base-url", server.baseUrl().toString()}) +
                        extra);
    }

    CheckRun finishCheck(QProcess &check)
    {
        CheckRun run;
        // The run gets 120 s. After a kill, the exit status is not NormalExit, so exitCode below
        // becomes -1.
        if (!check.waitForFinished(120000)) {
            check.kill();
            check.waitForFinished();
        }
        run.exitCode = check.exitStatus() == QProcess::NormalExit ? check.exitCode() : -1;
        run.output = check.readAll();
        QFile report(reportPath());
        // A missing report leaves reportText and report empty, which the refusal test checks.
        if (report.open(QIODevice::ReadOnly)) {
            run.reportText = report.readAll();
            run.report = QJsonDocument::fromJson(run.reportText).object();
        }
        return run;
    }

    CheckRun runCheck(const QStringList &extra, const std::optional<QStringList> &target = {})
    {
        QProcess check;
        startCheck(check, extra, target);
        return finishCheck(check);
    }

    // Searches the raw report text without regard to case, so a copy in other letter case also
    // counts. Short pieces such as "555 0134" also catch part of a phone number.
    void expectNothingPrivate(const CheckRun &run)
    {
        for (const QString &text : kPrivateTexts)
            EXPECT_FALSE(QString::fromUtf8(run.reportText).contains(text, Qt::CaseInsensitive))
                << "the report holds " << text.toStdString();
    }

    // Requests logged with origin "photos" must carry no Authorization header, in any letter case.
    // At least one is required, so the check cannot pass without ever fetching a photo.
    void expectNoTokenToPhotos()
    {
        int photoRequests = 0;
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            if (request.value("origin").toString() != QLatin1String("photos"))
                continue;
            ++photoRequests;
            for (const QString &header : request.value("headers").toObject().keys())
                EXPECT_NE(header.toLower(), QStringLiteral("authorization"));
        }
        EXPECT_GE(photoRequests, 1);
    }

    // Declared before the server, so the server is destroyed first and the folder after it.
    QTemporaryDir folder;
    GDataTestServer server;
};

TEST_F(GoogleCheckTest, ReadOnly_ReportsShapesAndLeavesTheAccountAlone)
{
    // Taken before the run, so the last line compares the account before and after.
    const QStringList before = liveEntries();
    const CheckRun run = runCheck({});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    const QJsonObject &report = run.report;
    EXPECT_EQ(report.value("mode").toString(), "read-only");
    // Without --write the report has no write section at all.
    EXPECT_FALSE(report.contains("write"));

    const QJsonObject signIn = section(report, "signIn");
    EXPECT_TRUE(signIn.value("ok").toBool());
    EXPECT_TRUE(signIn.value("refreshTokenCame").toBool());
    EXPECT_TRUE(signIn.value("grantedScopes")
                    .toArray()
                    .contains("https://www.googleapis.com/auth/contacts"));

    const QJsonObject connections = section(report, "connections");
    // Three seeded connections at two per page: count 3 over 2 pages.
    EXPECT_EQ(connections.value("count").toInt(), 3);
    EXPECT_EQ(connections.value("pages").toArray().size(), 2);
    EXPECT_TRUE(connections.value("totalItemsMatchesCount").toBool());
    EXPECT_EQ(connections.value("readByTolvane").toInt(), 3);
    EXPECT_TRUE(connections.value("syncTokenCame").toBool());

    const QJsonObject groups = section(report, "groups");
    EXPECT_TRUE(groups.value("systemGroups").toArray().contains("contactGroups/myContacts"));
    EXPECT_EQ(section(groups, "byType").value("USER_CONTACT_GROUP").toInt(), 1);

    // These 1s follow from the seed: one other app's clientData item, one photo, and one address
    // sent with formattedValue.
    EXPECT_EQ(section(report, "fields.clientData").value("otherItems").toInt(), 1);
    EXPECT_EQ(section(report, "fields.photos").value("notDefault").toInt(), 1);
    EXPECT_EQ(section(report, "fields.addresses").value("formattedValue").toInt(), 1);
    EXPECT_EQ(section(report, "photoFetch").value("status").toInt(), 200);
    EXPECT_TRUE(section(report, "tokenRefresh").value("newAccessToken").toBool());
    EXPECT_EQ(section(report, "incrementalList").value("persons").toInt(), 0);
    EXPECT_EQ(section(report, "unknownPerson").value("status").toString(), "NOT_FOUND");
    // The dialect as the loopback server speaks it.
    EXPECT_TRUE(groups.value("syncTokenCameUnasked").toBool());
    EXPECT_EQ(section(groups, "systemGroupsWith").value("etag").toInt(), 0);
    const QJsonObject tokenHolds = section(connections, "syncTokenHolds");
    for (const char *character : {"plus", "slash", "equals"})
        EXPECT_TRUE(tokenHolds.value(QLatin1String(character)).toBool()) << character;
    EXPECT_TRUE(connections.value("inUpdateTimeOrder").toBool());
    EXPECT_EQ(section(report, "fields.photoSizeOptions.bySize").value("100").toInt(), 3);
    EXPECT_EQ(section(report, "dialect.unknownParameter").value("httpStatus").toInt(), 400);
    EXPECT_EQ(section(report, "dialect").value("encodedCommasStatus").toInt(), 200);
    EXPECT_EQ(section(report, "dialect.syncTokenWithOtherMask").value("httpStatus").toInt(), 400);

    expectNothingPrivate(run);
    expectNoTokenToPhotos();
    // The read-only run must leave every live entry and ETag as it found it.
    EXPECT_EQ(liveEntries(), before);
}

TEST_F(GoogleCheckTest, Write_RecordsEachAnswerAndRemovesEverythingItMade)
{
    const QStringList before = liveEntries();
    // --batch 20 makes the batch step create 20 contacts, as batchCreate.created shows.
    const CheckRun run = runCheck({"--write", "--batch", "20"});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    const QJsonObject write = section(run.report, "write");
    EXPECT_TRUE(section(write, "createdPeopleOrder").value("inRequestOrder").toBool());
    EXPECT_TRUE(section(write, "timeToShow.fullList").value("shown").toBool());
    EXPECT_TRUE(section(write, "timeToShow.incrementalList").value("shown").toBool());
    EXPECT_EQ(section(write, "staleEtagUpdate.stale").value("status").toString(),
              "FAILED_PRECONDITION");
    EXPECT_EQ(section(write, "duplicateGroupName").value("httpStatus").toInt(), 409);
    EXPECT_EQ(section(write, "memberOfFriends").value("httpStatus").toInt(), 400);
    for (const QJsonValue &size : section(write, "clientData").value("sizes").toArray())
        EXPECT_TRUE(size.toObject().value("readBackIntact").toBool());
    // The report must show 12 items read back for the manyItems case.
    EXPECT_EQ(section(write, "clientData.manyItems").value("readBackItems").toInt(), 12);
    EXPECT_TRUE(section(write, "unstructuredValues").value("formattedValueUnchanged").toBool());
    // The loopback server keeps an address as it was written, and makes a text of the parts
    // where none was sent, naming each part in it.
    for (const char *way : {"textAlone", "textAndParts"})
        EXPECT_TRUE(section(write, "addressesEachWay")
                        .value(way)
                        .toObject()
                        .value("formattedValueAsSent")
                        .toBool())
            << way;
    // An address sent as text alone gets no parts made from that text.
    EXPECT_EQ(section(write, "addressesEachWay.textAlone").value("partsMadeOfTheText"),
              QJsonArray());
    for (const char *way : {"addressesEachWay.partsAlone", "addressesEachWay.textAndParts"})
        EXPECT_EQ(section(write, way).value("partsOtherThanSent"), QJsonArray()) << way;
    // A text made from parts alone must name each of the six parts as a placeholder.
    const QString layout =
        section(write, "addressesEachWay.partsAlone").value("formattedValueLayout").toString();
    for (const char *part : {"{streetAddress}", "{extendedAddress}", "{city}", "{region}",
                             "{postalCode}", "{country}"})
        EXPECT_TRUE(layout.contains(QLatin1String(part))) << layout.toStdString();
    // A photo fetched without a token is still answered with 200.
    EXPECT_EQ(section(write, "pngPhoto").value("fetchWithoutTokenStatus").toInt(), 200);
    EXPECT_TRUE(section(write, "tombstone").value("shown").toBool());
    EXPECT_EQ(section(write, "batchCreate").value("created").toInt(), 20);

    const QJsonObject cleanUp = section(write, "cleanUp");
    // cleanUp.contactsMade counts all 23 contacts made, 20 of them by the batch step, and allGone
    // must hold for all of them.
    EXPECT_EQ(cleanUp.value("contactsMade").toInt(), 23);
    EXPECT_TRUE(cleanUp.value("allGone").toBool());
    expectNothingPrivate(run);
    EXPECT_EQ(liveEntries(), before);
}

TEST_F(GoogleCheckTest, Write_AfterAFailedStep_StillRemovesWhatItMade)
{
    const QStringList before = liveEntries();
    // The first create is applied and its answer lost: the check never hears of those contacts,
    // and the steps that need them are skipped.
    server.injectApplyThenDrop(QStringLiteral("batchCreateContacts"), 1);
    const CheckRun run = runCheck({"--write"});
    const QJsonObject write = section(run.report, "write");
    // An httpStatus of 0 means no answer came for that create.
    EXPECT_EQ(section(write, "createdPeopleOrder").value("httpStatus").toInt(), 0);
    EXPECT_FALSE(write.contains("staleEtagUpdate"));
    // At least 3, although the answer to the first create was lost. allGone must still hold, and
    // the last line shows that nothing the run made is left.
    EXPECT_GE(section(write, "cleanUp").value("contactsMade").toInt(), 3);
    EXPECT_TRUE(section(write, "cleanUp").value("allGone").toBool());
    // The failed step does not make the run fail: the exit code is still 0.
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_EQ(liveEntries(), before);
}

TEST_F(GoogleCheckTest, Write_InterruptedHalfWay_SkipsTheRestAndRemovesWhatItMade)
{
    const QStringList before = liveEntries();
    // The first update is answered late, so that Ctrl-C comes while it is under way.
    server.injectFault(QStringLiteral("updateContact"), 0, 1, 3000);
    QProcess check;
    startCheck(check, {"--write"});
    QDeadlineTimer deadline(60000);
    // Polls every 20 ms, for up to 60 s, until the server has logged an updateContact request. The
    // ASSERT keeps SIGINT from being sent to a check that never got that far.
    while (server.requestsTo(QStringLiteral("updateContact")).isEmpty() && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_FALSE(deadline.hasExpired());
    ::kill(pid_t(check.processId()), SIGINT);
    const CheckRun run = finishCheck(check);
    // Interrupted: exit 1 and interrupted set. The step under way is still reported
    // (staleEtagUpdate), later steps are missing (clientData), and clean-up still runs.
    EXPECT_EQ(run.exitCode, 1) << run.output.constData();
    EXPECT_TRUE(run.report.value("interrupted").toBool());
    const QJsonObject write = section(run.report, "write");
    EXPECT_TRUE(write.contains("staleEtagUpdate"));
    EXPECT_FALSE(write.contains("clientData"));
    EXPECT_TRUE(section(write, "cleanUp").value("allGone").toBool());
    EXPECT_EQ(liveEntries(), before);
}

TEST_F(GoogleCheckTest, SignInAsAnotherAccount_ReportsTheFailureWithoutEitherAddress)
{
    // A second account, made the one consent is given as, so sign-in comes back for the wrong
    // account.
    server.addAccount(QStringLiteral("rosalind.quayle@example.org"), QStringLiteral("unused"));
    server.setOptions({{"consentAccount", "rosalind.quayle@example.org"}});
    const CheckRun run = runCheck({"--write"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(section(run.report, "signIn").value("failure").toString(), "otherAccount");
    // The check stops after the failed sign-in, so there is no connections section.
    EXPECT_FALSE(run.report.contains("connections"));
    expectNothingPrivate(run);
    // The person is told who they signed in as.
    EXPECT_TRUE(run.output.contains("rosalind.quayle@example.org")) << run.output.constData();
}

TEST_F(GoogleCheckTest, TheFetcherInPlaceOfTheBrowser_IsRefusedForAnyButALoopbackServer)
{
    // A non-loopback base URL, and no --base-url at all. With --no-browser, both must be refused
    // with exit 2, the message, and no report.
    const QStringList targets[] = {{"--base-url", "https://people.googleapis.com"}, {}};
    for (const QStringList &target : targets) {
        const CheckRun run = runCheck({}, target);
        EXPECT_EQ(run.exitCode, 2) << target.join(u' ').toStdString();
        EXPECT_TRUE(run.output.contains("--no-browser is allowed only with a loopback --base-url"))
            << run.output.constData();
        EXPECT_TRUE(run.reportText.isEmpty());
    }
    // Neither refused run sent a request to the loopback server.
    EXPECT_TRUE(server.requestLog().isEmpty());
}

} // namespace
