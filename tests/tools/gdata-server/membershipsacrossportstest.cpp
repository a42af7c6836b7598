// The state file keeps a contact's group memberships without the port of the server that wrote
// it: a server started again on another port (the demo's second run) serves them under its own
// base on both faces, also from a file an earlier server wrote with absolute links.
#include "tests/tools/gdata-server/peopleserverfixture.h"

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QString origin(const QUrl &url)
{
    return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::StripTrailingSlash);
}

struct FileCase
{
    const char *name;
    // How the earlier server wrote a membership's base: empty for the kept form, "port" for its
    // own origin, anything else as it stands (a fixed identifier base).
    const char *writtenBase;
};

constexpr FileCase kFileCases[] = {
    {"KeptForm", ""},
    {"AbsoluteUnderTheFirstPort", "port"},
    {"AbsoluteUnderAFixedIdentifierBase", "http://www.google.com"},
};

class MembershipsAcrossPortsTest : public PeopleServerTest
{
protected:
    void SetUp() override {}

    // The state file as an earlier server wrote it: each membership under base (the first
    // server's origin for "port").
    QString writeAsEarlierServer(const char *base)
    {
        const QString writtenBase = QString::fromLatin1(base) == QLatin1String("port")
                                        ? firstOrigin
                                        : QString::fromLatin1(base);
        QByteArray earlier = fileText(state);
        earlier.replace("href=\\\"/m8/feeds/groups/",
                        "href=\\\"" + writtenBase.toUtf8() + "/m8/feeds/groups/");
        if (!writtenBase.isEmpty()) {
            EXPECT_TRUE(earlier.contains(writtenBase.toUtf8()));
        }
        EXPECT_TRUE(writeFile(state, earlier));
        return writtenBase;
    }

    // A first server writes the state: a group "Book Club" with Anna in it and in My Contacts.
    void writeFirstState()
    {
        GDataTestServer first;
        ASSERT_TRUE(first.start({QStringLiteral("--state"), state}));
        first.addAccount(kPeopleUser, QStringLiteral("unused"));
        const QString club =
            first
                .seedGroups(kPeopleUser, {GDataEntryContactGroup::contactGroupEntryWithTitle(
                                             QStringLiteral("Book Club"))})
                .value(0);
        ASSERT_FALSE(club.isEmpty());
        clubLocalId = club.mid(club.lastIndexOf(u'/') + 1);
        const QString myContacts = club.left(club.lastIndexOf(u'/') + 1) + QStringLiteral("6");
        auto anna = GDataEntryContact::contactEntryWithTitle(QStringLiteral("Anna"));
        anna->setGroupMembershipInfos({{myContacts, false}, {club, false}});
        const QString annaId = first.seedContacts(kPeopleUser, {anna}).value(0);
        annaName = QStringLiteral("people/c") + annaId.mid(annaId.lastIndexOf(u'/') + 1);
        firstOrigin = origin(first.baseUrl());
        first.stop();
    }

    QTemporaryDir dir;
    QString state = dir.filePath(QStringLiteral("account.json"));
    QString clubLocalId;
    QString annaName;
    QString firstOrigin;
};

class MembershipsFromStateFileTest : public MembershipsAcrossPortsTest,
                                     public ::testing::WithParamInterface<FileCase>
{
};

} // namespace

TEST_P(MembershipsFromStateFileTest, SecondServerOnAnotherPort_ServesTheMembershipsOnBothFaces)
{
    writeFirstState();
    ASSERT_FALSE(HasFatalFailure());
    // What the server writes holds no origin of its own.
    const QByteArray written = fileText(state);
    ASSERT_FALSE(written.isEmpty());
    EXPECT_FALSE(written.contains(firstOrigin.toUtf8())) << written.constData();
    const QString writtenBase = writeAsEarlierServer(GetParam().writtenBase);

    // The first port stays taken, so the second server runs on another.
    QTcpServer firstPort;
    ASSERT_TRUE(firstPort.listen(QHostAddress::LocalHost, QUrl(firstOrigin).port()));
    ASSERT_TRUE(startServer({QStringLiteral("--state"), state}));
    const QString secondOrigin = origin(server.baseUrl());
    ASSERT_NE(secondOrigin, firstOrigin);

    // The Atom face: Anna's memberships are the groups' identifiers under this server's base.
    const GDataFeedPtr groups = server.entries(kPeopleUser, GDataEntryBase::Kind::ContactGroup);
    ASSERT_TRUE(groups);
    QString clubId;
    for (const GDataEntryPtr &group : groups->entries()) {
        if (group->identifier().endsWith(QLatin1Char('/') + clubLocalId))
            clubId = group->identifier();
    }
    ASSERT_TRUE(clubId.startsWith(secondOrigin + QStringLiteral("/m8/feeds/groups/")))
        << clubId.toStdString();
    const QString myContactsId = clubId.left(clubId.lastIndexOf(u'/') + 1) + QStringLiteral("6");
    const GDataFeedPtr contacts = server.entries(kPeopleUser, GDataEntryBase::Kind::Contact);
    ASSERT_TRUE(contacts);
    ASSERT_EQ(contacts->entries().size(), 1u);
    QStringList hrefs;
    for (const auto &info :
         static_cast<const GDataEntryContact &>(*contacts->entries()[0]).groupMembershipInfos())
        hrefs.append(info.href);
    EXPECT_EQ(hrefs, QStringList({myContactsId, clubId}));

    // The People face: the group counts and lists Anna, and Anna names the group.
    const QString club = QStringLiteral("contactGroups/") + clubLocalId;
    const JsonReply group = call("GET", "/v1/" + club + "?maxMembers=5");
    ASSERT_EQ(group.status, 200);
    EXPECT_EQ(group.body.value("memberCount").toInt(), 1);
    EXPECT_EQ(group.body.value("memberResourceNames").toArray(), QJsonArray{annaName});
    QStringList names;
    for (const QJsonValue &membership : getPerson(annaName).body.value("memberships").toArray())
        names.append(membership.toObject()
                         .value("contactGroupMembership")
                         .toObject()
                         .value("contactGroupResourceName")
                         .toString());
    EXPECT_TRUE(names.contains(club)) << names.join(u' ').toStdString();
    // Taking Anna out of the group finds her membership there.
    const JsonReply removed = call("POST", "/v1/" + club + "/members:modify",
                                   {{"resourceNamesToRemove", QJsonArray{annaName}}});
    ASSERT_EQ(removed.status, 200);
    EXPECT_EQ(call("GET", "/v1/" + club + "?maxMembers=5").body.value("memberCount").toInt(), 0);

    // The file it writes holds neither origin, nor the base the earlier server wrote.
    server.stop();
    const QByteArray rewritten = fileText(state);
    ASSERT_FALSE(rewritten.isEmpty());
    EXPECT_FALSE(rewritten.contains(secondOrigin.toUtf8()));
    EXPECT_FALSE(rewritten.contains(firstOrigin.toUtf8()));
    if (!writtenBase.isEmpty()) {
        EXPECT_FALSE(rewritten.contains(writtenBase.toUtf8()));
    }
}

// An earlier server's file is brought to the kept form as soon as it is read, before any change.
TEST_F(MembershipsAcrossPortsTest, FileOfAnEarlierServer_IsRewrittenWithoutItsBaseWhenRead)
{
    writeFirstState();
    ASSERT_FALSE(HasFatalFailure());
    const QString writtenBase = writeAsEarlierServer("port");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(startServer({QStringLiteral("--state"), state}));
    server.stop();
    const QByteArray rewritten = fileText(state);
    EXPECT_TRUE(rewritten.contains("href=\\\"/m8/feeds/groups/")) << rewritten.constData();
    EXPECT_FALSE(rewritten.contains(writtenBase.toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(StateFiles, MembershipsFromStateFileTest, ::testing::ValuesIn(kFileCases),
                         [](const auto &info) { return std::string(info.param.name); });
