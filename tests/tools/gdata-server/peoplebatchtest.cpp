// The People face's batches, contact groups and photos over plain HTTP.

#include "tests/tools/gdata-server/peopleserverfixture.h"

#include "platform/gdata/entries/gdataentrycontact.h"

#include <QBuffer>
#include <QImage>

namespace {

// Tests drive the fake server's People face over HTTP, mostly through the fixture's call(),
// createPerson() and getPerson() helpers, covering batch create, update, delete and get, contact
// groups and their members, and contact photos. Most tests send a JSON body, check the reply, then
// read the listing back with listed() to show what the server really kept, so a refused batch can
// be shown to have changed nothing. The two helpers at the top build request contacts from bare
// names and read a Person's unstructured name back. The last test starts its own GDataTestServer
// with a second photo port instead of using the fixture's server.
QJsonArray contactsNamed(const QStringList &names)
{
    QJsonArray contacts;
    // Each name becomes one entry of the shape batchCreateContacts takes: a contactPerson with a
    // single names item holding only unstructuredName, so {"A", "B"} gives a two-element array in
    // that order.
    for (const QString &name : names)
        contacts.append(QJsonObject{
            {"contactPerson",
             QJsonObject{{"names", QJsonArray{QJsonObject{{"unstructuredName", name}}}}}}});
    return contacts;
}

QString nameOf(const QJsonObject &person)
{
    // Reads the first names item only; a person with no names gives an empty string, since Qt's
    // JSON accessors fall back to empty values instead of failing.
    return person.value("names").toArray().at(0).toObject().value("unstructuredName").toString();
}

// Fixture adding listed(), which the tests call after each write to see what the server stored
// rather than trusting the write's own answer.
class PeopleBatchTest : public PeopleServerTest
{
protected:
    // The names of the listed contacts, in order.
    QStringList listed()
    {
        QStringList names;
        // No sortOrder is sent, so the names come in the server's default order, which the update
        // test shows to be least recently changed first.
        const JsonReply list = call("GET", "/v1/people/me/connections?personFields=names");
        for (const QJsonValue &person : list.body.value("connections").toArray())
            names.append(nameOf(person.toObject()));
        return names;
    }
};

TEST_F(PeopleBatchTest, BatchCreate_IsAllOrNothingWithTheRefusedIndexes)
{
    const QStringList names = {"A", "B", "C", "D", "E"};
    // The index is zero-based, so the entry refused is "D"; the retry below leaves out exactly
    // that name.
    server.refusePeopleBatchEntry(3, 400, QStringLiteral("Invalid contact."));
    const JsonReply refused =
        call("POST", "/v1/people:batchCreateContacts",
             {{"contacts", contactsNamed(names)}, {"readMask", "names,metadata"}});
    EXPECT_EQ(refused.status, 400);
    // The refusal names its failing entries in a single contactErrors detail, keyed by the entry's
    // index written as a string.
    const QJsonArray details = refused.body.value("error").toObject().value("details").toArray();
    ASSERT_EQ(details.size(), 1);
    const QJsonObject errors = details[0].toObject().value("contactErrors").toObject();
    EXPECT_EQ(errors.keys(), QStringList({"3"}));
    EXPECT_EQ(errors.value("3").toObject().value("code").toInt(), 3); // INVALID_ARGUMENT
    // All or nothing: the four acceptable entries were not created either.
    EXPECT_TRUE(listed().isEmpty());

    // Sent again without the refused one: created once each, answered in request order.
    const QStringList rest = {"A", "B", "C", "E"};
    const JsonReply created = call("POST", "/v1/people:batchCreateContacts",
                                   {{"contacts", contactsNamed(rest)}, {"readMask", "names"}});
    ASSERT_EQ(created.status, 200);
    QStringList answered;
    // createdPeople holds one response per sent contact, each wrapping the created person, and
    // their order must match the request: A, B, C, E.
    for (const QJsonValue &response : created.body.value("createdPeople").toArray())
        answered.append(nameOf(response.toObject().value("person").toObject()));
    EXPECT_EQ(answered, rest);
    EXPECT_EQ(listed(), rest);
}

TEST_F(PeopleBatchTest, Batches_OverTheirLimitsAreRefusedWhole)
{
    const QString name = createPerson(named("Anna"));
    const QString etag = getPerson(name).body.value("etag").toString();
    QStringList many;
    // 201 creates, 201 updates and 501 deletes are each sent as one batch and each must be refused
    // whole; the last case shows an empty contacts list is refused the same way.
    for (int i = 0; i < 201; ++i)
        many.append(QStringLiteral("P%1").arg(i));
    QJsonObject updates;
    for (int i = 0; i < 201; ++i)
        updates.insert(QStringLiteral("people/c%1").arg(0x1000 + i, 0, 16),
                       QJsonObject{{"etag", etag}});
    QJsonArray deletes;
    for (int i = 0; i < 501; ++i)
        deletes.append(name);
    struct Case
    {
        const char *path;
        QJsonObject body;
    };
    const Case cases[] = {
        {"/v1/people:batchCreateContacts",
         {{"contacts", contactsNamed(many)}, {"readMask", "names"}}},
        {"/v1/people:batchUpdateContacts",
         {{"contacts", updates}, {"updateMask", "names"}, {"readMask", "names"}}},
        {"/v1/people:batchDeleteContacts", {{"resourceNames", deletes}}},
        {"/v1/people:batchCreateContacts", {{"contacts", QJsonArray{}}, {"readMask", "names"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const JsonReply reply = call("POST", QLatin1String(c.path), c.body);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.errorStatus(), "INVALID_ARGUMENT");
    }
    EXPECT_EQ(listed(), QStringList({"Anna"}));
}

TEST_F(PeopleBatchTest, BatchUpdate_RefusesByNameAndAppliesNothingThen)
{
    const QString anna = createPerson(named("Anna"));
    const QString ben = createPerson(named("Ben"));
    const QString carl = createPerson(named("Carl"));
    // Builds an update that renames a person; with stale set it carries a made-up etag instead of
    // the current one read through getPerson.
    auto update = [&](const QString &name, const QString &newName, bool stale = false) {
        QJsonObject person = named(newName);
        person.insert("etag", stale ? QStringLiteral("%stale")
                                    : getPerson(name).body.value("etag").toString());
        return person;
    };
    // Ben is refused by resource name with 403, where the create test refused by index.
    server.refusePeopleBatchEntry(ben, 403, QStringLiteral("Not yours."));
    const JsonReply refused = call("POST", "/v1/people:batchUpdateContacts",
                                   {{"contacts", QJsonObject{{anna, update(anna, "Anna 2")},
                                                             {ben, update(ben, "Ben 2")},
                                                             {carl, update(carl, "Carl 2", true)}}},
                                    {"updateMask", "names"},
                                    {"readMask", "names"}});
    // Only that the batch failed is checked, not one status, as its entries fail with different
    // codes.
    EXPECT_GE(refused.status, 400);
    const QJsonObject errors = refused.body.value("error")
                                   .toObject()
                                   .value("details")
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value("contactErrors")
                                   .toObject();
    // Errors are keyed by resource name here; Anna's valid entry has none, yet the listing below
    // shows it was not applied either.
    EXPECT_EQ(errors.keys(), QStringList({ben, carl}));
    EXPECT_EQ(errors.value(ben).toObject().value("code").toInt(), 7);  // PERMISSION_DENIED
    EXPECT_EQ(errors.value(carl).toObject().value("code").toInt(), 9); // FAILED_PRECONDITION
    EXPECT_EQ(listed(), QStringList({"Anna", "Ben", "Carl"}));

    // Sent again with fresh etags and without Carl; the refusal set for Ben does not hold for this
    // call, which answers 200.
    const JsonReply applied = call(
        "POST", "/v1/people:batchUpdateContacts",
        {{"contacts", QJsonObject{{anna, update(anna, "Anna 2")}, {ben, update(ben, "Ben 2")}}},
         {"updateMask", "names"},
         {"readMask", "names"}});
    ASSERT_EQ(applied.status, 200);
    // updateResult is an object keyed by resource name, not an array.
    EXPECT_EQ(nameOf(applied.body.value("updateResult")
                         .toObject()
                         .value(ben)
                         .toObject()
                         .value("person")
                         .toObject()),
              "Ben 2");
    // Listed as Google lists them, the least recently changed first.
    EXPECT_EQ(listed(), QStringList({"Carl", "Anna 2", "Ben 2"}));
}

TEST_F(PeopleBatchTest, BatchGetAndBatchDelete_ReportMissingPeople)
{
    const QString anna = createPerson(named("Anna"));
    const QString ben = createPerson(named("Ben"));
    // Never created, so it names no one.
    const QString unknown = QStringLiteral("people/cfffff");
    // One unknown name refuses the whole delete.
    EXPECT_EQ(call("POST", "/v1/people:batchDeleteContacts",
                   {{"resourceNames", QJsonArray{anna, unknown}}})
                  .status,
              404);
    // Anna, listed beside the unknown name, was kept: the 404 left both people in place.
    EXPECT_EQ(listed(), QStringList({"Anna", "Ben"}));
    ASSERT_EQ(call("POST", "/v1/people:batchDeleteContacts", {{"resourceNames", QJsonArray{anna}}})
                  .status,
              200);
    // resourceNames is repeated once per person, and the responses come back in that order.
    const JsonReply got =
        call("GET", "/v1/people:batchGet?personFields=names&resourceNames=" + anna +
                        "&resourceNames=" + ben);
    ASSERT_EQ(got.status, 200);
    const QJsonArray responses = got.body.value("responses").toArray();
    ASSERT_EQ(responses.size(), 2);
    // Anna was deleted just above, so her slot reports 404 with status code 5, NOT_FOUND in
    // Google's RPC codes, while Ben's slot carries his person.
    EXPECT_EQ(responses[0].toObject().value("httpStatusCode").toInt(), 404);
    EXPECT_EQ(responses[0].toObject().value("status").toObject().value("code").toInt(), 5);
    EXPECT_EQ(responses[1].toObject().value("httpStatusCode").toInt(), 200);
    EXPECT_EQ(nameOf(responses[1].toObject().value("person").toObject()), "Ben");
    EXPECT_EQ(listed(), QStringList({"Ben"}));
}

TEST_F(PeopleBatchTest, ContactGroups_ListSystemAndOwnGroupsAndRefuseDuplicateNames)
{
    const JsonReply made =
        call("POST", "/v1/contactGroups", {{"contactGroup", QJsonObject{{"name", "Friends"}}}});
    ASSERT_EQ(made.status, 200); // a user group may share a system group's display name
    const QString group = made.body.value("resourceName").toString();
    EXPECT_EQ(made.body.value("groupType").toString(), "USER_CONTACT_GROUP");
    // A second user group with the same name is refused with 409, unlike the clash with the system
    // group above.
    const JsonReply duplicate =
        call("POST", "/v1/contactGroups", {{"contactGroup", QJsonObject{{"name", "Friends"}}}});
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.errorStatus(), "ALREADY_EXISTS");

    // The membership is set when the person is created, so the group has one member without any
    // members:modify call.
    QJsonObject member = named("Anna");
    member.insert("memberships",
                  QJsonArray{QJsonObject{{"contactGroupMembership",
                                          QJsonObject{{"contactGroupResourceName", group}}}}});
    const QString anna = createPerson(member);
    // Google lists myContacts alone among its system groups, without etag or metadata; an
    // option brings back the ones it dropped.
    const auto groups = [this] {
        const JsonReply list = call("GET", "/v1/contactGroups");
        EXPECT_EQ(list.status, 200);
        QStringList names;
        for (const QJsonValue &value : list.body.value("contactGroups").toArray()) {
            const QJsonObject group = value.toObject();
            names.append(group.value("resourceName").toString());
            // System groups must lack both etag and metadata, and user groups must carry both.
            const bool system = group.value("groupType") == QLatin1String("SYSTEM_CONTACT_GROUP");
            EXPECT_EQ(group.contains("etag"), !system);
            EXPECT_EQ(group.contains("metadata"), !system);
        }
        return names;
    };
    EXPECT_EQ(groups(), QStringList({"contactGroups/myContacts", group}));
    // With this option the dropped system groups come back, listed before the user group.
    server.setOptions({{"deprecatedSystemGroups", true}});
    EXPECT_EQ(groups(), QStringList({"contactGroups/myContacts", "contactGroups/friends",
                                     "contactGroups/family", "contactGroups/coworkers",
                                     "contactGroups/starred", "contactGroups/all", group}));
    // maxMembers asks for the member names in the answer; this read also supplies the etag the
    // rename needs.
    const JsonReply one = call("GET", "/v1/" + group + "?maxMembers=10");
    EXPECT_EQ(one.body.value("memberCount").toInt(), 1);
    EXPECT_EQ(one.body.value("memberResourceNames").toArray(), QJsonArray{anna});

    // Renamed with its etag, to a name no other group has; then removed, its members kept.
    const QString etag = one.body.value("etag").toString();
    // A mismatched etag is refused with FAILED_PRECONDITION and the name stays.
    const JsonReply stale = call(
        "PUT", "/v1/" + group, {{"contactGroup", QJsonObject{{"name", "Pals"}, {"etag", "%old"}}}});
    EXPECT_EQ(stale.errorStatus(), "FAILED_PRECONDITION");
    const JsonReply renamed = call(
        "PUT", "/v1/" + group, {{"contactGroup", QJsonObject{{"name", "Pals"}, {"etag", etag}}}});
    ASSERT_EQ(renamed.status, 200);
    EXPECT_EQ(renamed.body.value("name").toString(), "Pals");
    // A system group cannot be deleted and answers 400.
    EXPECT_EQ(call("DELETE", "/v1/contactGroups/myContacts").status, 400);
    // deleteContacts=false removes the group but keeps its members, so Anna is still listed
    // afterwards.
    EXPECT_EQ(call("DELETE", "/v1/" + group + "?deleteContacts=false").status, 200);
    EXPECT_EQ(call("GET", "/v1/" + group).status, 404);
    EXPECT_EQ(listed(), QStringList({"Anna"}));
}

TEST_F(PeopleBatchTest, Photos_OnlyJpegOrPngAndServedWithoutAToken)
{
    const QString name = createPerson(named("Anna"));
    const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAA"
                                                  "CklEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg==");
    const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAAAAACwAAAAAAQABAAACAkQBADs=");
    // The bytes held in gif are refused with 400 before the accepted upload.
    const JsonReply refused = call("PATCH", "/v1/" + name + ":updateContactPhoto",
                                   {{"photoBytes", QString::fromLatin1(gif.toBase64())}});
    EXPECT_EQ(refused.status, 400);

    const JsonReply set =
        call("PATCH", "/v1/" + name + ":updateContactPhoto",
             {{"photoBytes", QString::fromLatin1(png.toBase64())}, {"personFields", "photos"}});
    // personFields=photos asks the server to answer with the person's photos.
    ASSERT_EQ(set.status, 200);
    const QJsonObject photo =
        set.body.value("person").toObject().value("photos").toArray().at(0).toObject();
    // An uploaded photo is not marked as the default one.
    EXPECT_FALSE(photo.value("default").toBool());
    // The URL is fetched directly with httptest::send, not through call(), and must return exactly
    // the uploaded bytes.
    const HttpTestReply bytes = httptest::send("GET", QUrl(photo.value("url").toString()));
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, png);
    // The Atom face holds the same photo.
    const GDataFeedPtr atom = server.entries(kPeopleUser, GDataEntryBase::Kind::Contact);
    // The entry is cast to GDataEntryContact as the feed was asked for Kind::Contact; Anna is the
    // only person, so entry 0 is hers.
    const auto &contact = static_cast<const GDataEntryContact &>(*atom->entries().at(0));
    ASSERT_TRUE(contact.photoLink().has_value());
    EXPECT_TRUE(contact.photoLink()->etag.has_value());

    // Kept to show that removing the photo changes the person's etag.
    const QString etagWithPhoto = getPerson(name).body.value("etag").toString();
    const JsonReply removed =
        call("DELETE", "/v1/" + name + ":deleteContactPhoto?personFields=photos");
    ASSERT_EQ(removed.status, 200);
    // Google's answer holds no photos; a read shows the default one, under a new etag.
    EXPECT_FALSE(removed.body.value("person").toObject().contains("photos"));
    const JsonReply read = getPerson(name);
    EXPECT_NE(read.body.value("etag").toString(), etagWithPhoto);
    const QJsonObject fallback = read.body.value("photos").toArray().at(0).toObject();
    EXPECT_TRUE(fallback.value("default").toBool());
    // The uploaded photo's URL stops serving once removed, while the default photo's URL serves.
    EXPECT_EQ(httptest::send("GET", QUrl(photo.value("url").toString())).status, 404);
    EXPECT_EQ(httptest::send("GET", QUrl(fallback.value("url").toString())).status, 200);
}

TEST_F(PeopleBatchTest, Photos_AreServedAtTheSizeTheirURLOrItsSzAsksFor)
{
    const QString name = createPerson(named("Anna"));
    const QString etagBefore = getPerson(name).body.value("etag").toString();
    // 400 by 200, so the 2:1 aspect shows in each resized answer; encoded to PNG in memory through
    // QBuffer.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const JsonReply set =
        call("PATCH", "/v1/" + name + ":updateContactPhoto",
             {{"photoBytes", QString::fromLatin1(png.toBase64())}, {"personFields", "photos"}});
    ASSERT_EQ(set.status, 200);
    // Setting a photo changes the person's etag.
    EXPECT_NE(set.body.value("person").toObject().value("etag").toString(), etagBefore);
    const QString url = set.body.value("person")
                            .toObject()
                            .value("photos")
                            .toArray()
                            .at(0)
                            .toObject()
                            .value("url")
                            .toString();
    EXPECT_TRUE(url.endsWith("=s100")) << url.toStdString();
    struct Case
    {
        QString url;
        QSize expected;
    };
    // chopped(5) drops the trailing "=s100", so a size can be written into the path instead, as
    // =s300.
    const QString bare = url.chopped(5);
    // The size bounds the longer side and the aspect is kept: s100 gives 100 by 50; a ?sz query
    // overrides the path's s100, so sz=200 gives 200 by 100, and sz=1000 is capped at the stored
    // 400 by 200.
    const Case cases[] = {
        {url, {100, 50}},
        {url + "?sz=200", {200, 100}},
        {bare + "=s300", {300, 150}},
        {url + "?sz=1000", {400, 200}}, // never larger than stored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const HttpTestReply reply = httptest::send("GET", QUrl(c.url));
        ASSERT_EQ(reply.status, 200);
        // QImage::fromData decodes whatever format came back, so only the pixel size is compared.
        EXPECT_EQ(QImage::fromData(reply.body).size(), c.expected);
    }
}

TEST_F(PeopleBatchTest, ContactGroups_ReadManyAtOnceAndModifyTheirMembers)
{
    const JsonReply made =
        call("POST", "/v1/contactGroups", {{"contactGroup", QJsonObject{{"name", "Club"}}}});
    const QString club = made.body.value("resourceName").toString();
    const QString anna = createPerson(named("Anna"));
    const QString ben = createPerson(named("Ben"));

    const JsonReply many = call("GET", "/v1/contactGroups:batchGet?resourceNames=" + club +
                                           "&resourceNames=contactGroups/myContacts"
                                           "&resourceNames=contactGroups/nothing&maxMembers=5");
    ASSERT_EQ(many.status, 200);
    const QJsonArray responses = many.body.value("responses").toArray();
    ASSERT_EQ(responses.size(), 3);
    EXPECT_EQ(responses.at(0).toObject().value("contactGroup").toObject().value("name"), "Club");
    EXPECT_EQ(responses.at(1)
                  .toObject()
                  .value("contactGroup")
                  .toObject()
                  .value("memberResourceNames")
                  .toArray()
                  .size(),
              2);
    EXPECT_EQ(responses.at(2).toObject().value("status").toObject().value("code").toInt(), 5);

    const QString etagBefore = getPerson(anna).body.value("etag").toString();
    const JsonReply added = call("POST", "/v1/" + club + "/members:modify",
                                 {{"resourceNamesToAdd", QJsonArray{anna, ben, "people/c999"}}});
    ASSERT_EQ(added.status, 200);
    EXPECT_EQ(added.body.value("notFoundResourceNames").toArray(), QJsonArray{"people/c999"});
    EXPECT_NE(getPerson(anna).body.value("etag").toString(), etagBefore);
    const JsonReply removed = call("POST", "/v1/" + club + "/members:modify",
                                   {{"resourceNamesToRemove", QJsonArray{ben}}});
    ASSERT_EQ(removed.status, 200);
    const JsonReply members = call("GET", "/v1/" + club + "?maxMembers=5");
    EXPECT_EQ(members.body.value("memberResourceNames").toArray(), QJsonArray{anna});
}

// Uses its own GDataTestServer instead of the fixture so it can start with --photo-port; with 0
// asked, a real port must still be assigned and must differ from the main one.
TEST(PeoplePhotoPortTest, Photos_OnASecondPortAreAnotherOrigin)
{
    GDataTestServer server;
    ASSERT_TRUE(server.start({QStringLiteral("--photo-port"), QStringLiteral("0")}));
    ASSERT_NE(server.photoPort(), 0);
    ASSERT_NE(server.photoPort(), server.port());
    // The account and OAuth client are set up here by hand; the password is not used by anything
    // in this test.
    server.addAccount(kPeopleUser, QStringLiteral("unused"));
    server.registerOAuthClient(kClientId, kClientSecret);
    auto contact = GDataEntryContact::contactEntryWithTitle(QStringLiteral("Anna"));
    // Seeds through the server's Atom side; value(0) is the id of the single contact seeded.
    const QString id = server.seedContacts(kPeopleUser, {contact}).value(0);
    // The photo is set directly on the server, not over HTTP.
    server.setPhoto(kPeopleUser, id, "\xFF\xD8\xFFjpeg bytes");
    // peopleJson reads the Person straight from the server, so the photo URL is obtained without
    // any logged request.
    const QJsonObject person = server.peopleJson(kPeopleUser, id);
    const QUrl photo(person.value("photos").toArray().at(0).toObject().value("url").toString());
    EXPECT_EQ(photo.port(), server.photoPort());
    const HttpTestReply bytes = httptest::send("GET", photo);
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, QByteArray("\xFF\xD8\xFFjpeg bytes"));
    // Each logged request carries an origin; exactly one, the photo fetch above, is tagged photos.
    QStringList origins;
    for (const QJsonValue &request : server.requestLog())
        origins.append(request.toObject().value("origin").toString());
    EXPECT_EQ(origins.count(QStringLiteral("photos")), 1);
    // The second origin serves photos and nothing else.
    QUrl data = photo;
    // Same host and port with an API path: the photo origin answers 404.
    data.setPath(QStringLiteral("/v1/people/me/connections"));
    EXPECT_EQ(httptest::send("GET", data).status, 404);
}

} // namespace
