/*
 * Tests the persistent object store end to end. A model from makeModel is opened on a SQLite file
 * in a temporary folder, changed through a ManagedObjectContext, saved, and read back through a
 * second context on the same file. StoreTest opens one context per test and offers helpers to
 * fetch every object of an entity and to insert named shelves. ChangeNoticeTest adds an observer
 * that turns each change notice into a short line. The cases cover file naming and permissions,
 * typed values, fetches and templates over unsaved changes, inverse relationships, failed saves,
 * locking between connections, object IDs and notices.
 */
#include "platform/store/managedobjectcontext.h"
#include "platform/store/managedobjectmodel.h"
#include "platform/store/persistentstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <utility>

namespace {

// A small model with every shape the store offers: typed attributes, a unique one, a mandatory
// one, a transient one, one-to-many and many-to-many relationships with inverses, and templates.
std::shared_ptr<ManagedObjectModel> makeModel()
{
    auto model = std::make_shared<ManagedObjectModel>();
    EntityDescription shelf(QStringLiteral("Shelf"));
    // The tests below require name to be filled before a save, keep code unique across stored
    // rows, and never store scratch.
    shelf.addAttribute({QStringLiteral("name"), AttributeType::String, false});
    shelf.addAttribute({QStringLiteral("code"), AttributeType::String, true, false, true});
    shelf.addAttribute({QStringLiteral("scratch"), AttributeType::String, true, true});
    // Each relationship names its destination and the inverse on that side. The last flag is true
    // for the to-many sides, so Shelf.books with Book.shelf is one-to-many, and Book.tags with
    // Tag.books is many-to-many.
    shelf.addRelationship(
        {QStringLiteral("books"), QStringLiteral("Book"), QStringLiteral("shelf"), true});
    model->addEntity(std::move(shelf));

    EntityDescription book(QStringLiteral("Book"));
    book.addAttribute({QStringLiteral("title"), AttributeType::String});
    book.addAttribute({QStringLiteral("pages"), AttributeType::Integer});
    book.addAttribute({QStringLiteral("price"), AttributeType::Double});
    book.addAttribute({QStringLiteral("isRead"), AttributeType::Boolean});
    book.addAttribute({QStringLiteral("added"), AttributeType::Date});
    book.addAttribute({QStringLiteral("cover"), AttributeType::Binary});
    book.addRelationship(
        {QStringLiteral("shelf"), QStringLiteral("Shelf"), QStringLiteral("books"), false});
    book.addRelationship(
        {QStringLiteral("tags"), QStringLiteral("Tag"), QStringLiteral("books"), true});
    model->addEntity(std::move(book));

    EntityDescription tag(QStringLiteral("Tag"));
    tag.addAttribute({QStringLiteral("label"), AttributeType::String});
    tag.addRelationship(
        {QStringLiteral("books"), QStringLiteral("Book"), QStringLiteral("tags"), true});
    model->addEntity(std::move(tag));

    using Op = Predicate::Operator;
    // bookByTitle compares titles ignoring case, so the variable "new TITLE" finds a book titled
    // "New title".
    model->setFetchRequestTemplate(
        QStringLiteral("bookByTitle"),
        {QStringLiteral("Book"),
         Predicate::compareVariable(QStringLiteral("title"), Op::EqualIgnoringCase,
                                    QStringLiteral("title"))});
    // Both conditions must hold, and In matches when pages is one of the listed values.
    model->setFetchRequestTemplate(
        QStringLiteral("booksOnShelfWithPages"),
        {QStringLiteral("Book"),
         Predicate::compareVariable(QStringLiteral("shelf"), Op::Equal, QStringLiteral("shelf")) &&
             Predicate::compareVariable(QStringLiteral("pages"), Op::In, QStringLiteral("pages"))});
    // unread has no variables, so it runs with an empty substitution map.
    model->setFetchRequestTemplate(
        QStringLiteral("unread"),
        {QStringLiteral("Book"), Predicate::compare(QStringLiteral("isRead"), Op::Equal, false)});
    return model;
}

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_context = openContext();
        ASSERT_TRUE(m_context);
    }

    std::unique_ptr<ManagedObjectContext> openContext()
    {
        StoreError error;
        // Setup and every later context open the same path, so a new context reads only what an
        // earlier save wrote to the file.
        auto store = PersistentStore::open(path(), m_model, &error);
        EXPECT_TRUE(store) << error.description.toStdString();
        if (!store)
            return nullptr;
        return std::make_unique<ManagedObjectContext>(store);
    }

    // The data subfolder does not exist in a fresh temporary folder, so open has to create it.
    QString path() const { return m_dir.filePath(QStringLiteral("data/Test_v1.sql")); }

    QList<ManagedObject *> fetchAll(ManagedObjectContext &context, const QString &entity)
    {
        StoreError error;
        // An empty predicate asks for every object of the entity.
        const auto result = context.executeFetchRequest({entity, {}}, &error);
        EXPECT_TRUE(result) << error.description.toStdString();
        // On failure the test is marked failed and the caller gets an empty list, so its size
        // checks still run and report.
        return result.value_or(QList<ManagedObject *>{});
    }

    ManagedObject *insertShelf(const QString &name)
    {
        ManagedObject *shelf = m_context->insertNewObject(QStringLiteral("Shelf"));
        shelf->setValue(QStringLiteral("name"), name);
        return shelf;
    }

    QTemporaryDir m_dir;
    // A member initializer runs before SetUp, so openContext can use the model there.
    std::shared_ptr<ManagedObjectModel> m_model = makeModel();
    std::unique_ptr<ManagedObjectContext> m_context;
};

TEST_F(StoreTest, FileName_FollowsBundleNameAndVersion)
{
    // The bundle name gets "_v1" and ".sql", the same shape path() uses.
    EXPECT_EQ(PersistentStore::fileName(QStringLiteral("Tolvane")),
              QStringLiteral("Tolvane_v1.sql"));
}

TEST_F(StoreTest, ANewStoreAndItsFolderAreTheUsersAloneWhateverTheUmask)
{
    const QString fresh = m_dir.filePath(QStringLiteral("private/data/Fresh_v1.sql"));
    // Umask 022 would leave new files readable by group and others, yet the store must still
    // create files and folders for the owner alone. The old mask is restored right after the open
    // so later tests keep it.
    const mode_t previous = ::umask(022);
    StoreError error;
    auto store = PersistentStore::open(fresh, m_model, &error);
    ::umask(previous);
    ASSERT_TRUE(store) << error.description.toStdString();
    ManagedObjectContext context(store);
    context.insertNewObject(QStringLiteral("Shelf"))
        ->setValue(QStringLiteral("name"), QStringLiteral("Kept"));
    // The save writes the data, after which the checks below expect the -wal and -shm files to
    // exist with the store's mode.
    ASSERT_TRUE(context.save(&error)) << error.description.toStdString();

    // For a file the process owns, the User bits match the Owner bits, so this set means 0600.
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser;
    // SQLite's journal files take the store's mode.
    for (const QString &path :
         {fresh, fresh + QStringLiteral("-wal"), fresh + QStringLiteral("-shm")})
        EXPECT_EQ(QFileInfo(path).permissions(), file) << path.toStdString();
    // Folders need the execute bits as well, 0700, so the owner can enter them.
    for (const QString &folder : {m_dir.filePath(QStringLiteral("private")),
                                  m_dir.filePath(QStringLiteral("private/data"))})
        EXPECT_EQ(QFileInfo(folder).permissions(),
                  file | QFileDevice::ExeOwner | QFileDevice::ExeUser)
            << folder.toStdString();
}

TEST_F(StoreTest, SavedValues_ReadBackInANewContextWithTheirTypes)
{
    // The 123 milliseconds check that dates keep sub-second precision through the store.
    const QDateTime added = QDateTime::fromMSecsSinceEpoch(1236967766123);
    ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
    book->setValue(QStringLiteral("title"), QStringLiteral("Dune"));
    book->setValue(QStringLiteral("pages"), 412);
    book->setValue(QStringLiteral("price"), 9.5);
    book->setValue(QStringLiteral("isRead"), true);
    book->setValue(QStringLiteral("added"), added);
    // The two bytes begin with a zero, so the blob must not be cut at a zero byte.
    book->setValue(QStringLiteral("cover"), QByteArray("\x00\x01", 2));
    ASSERT_TRUE(m_context->save(nullptr));

    auto other = openContext();
    const QList<ManagedObject *> books = fetchAll(*other, QStringLiteral("Book"));
    ASSERT_EQ(books.size(), 1);
    EXPECT_EQ(books[0]->stringValue(QStringLiteral("title")), QStringLiteral("Dune"));
    EXPECT_EQ(books[0]->integerValue(QStringLiteral("pages")), 412);
    EXPECT_EQ(books[0]->doubleValue(QStringLiteral("price")), 9.5);
    EXPECT_TRUE(books[0]->boolValue(QStringLiteral("isRead")));
    EXPECT_EQ(books[0]->dateValue(QStringLiteral("added")), added);
    EXPECT_EQ(books[0]->value(QStringLiteral("cover")).toByteArray(), QByteArray("\x00\x01", 2));
    // The ID read back equals the saved object's ID, so a saved object keeps one URI across
    // contexts.
    EXPECT_EQ(books[0]->objectID().uriRepresentation(), book->objectID().uriRepresentation());
}

TEST_F(StoreTest, Texts_ReadBackEmptyNullOrWholeAsSaved)
{
    // A null text, an empty one, and one holding an accent, a character outside the Basic
    // Multilingual Plane and a quote. Null and empty must stay apart after the round trip.
    const QString texts[] = {QString(), QStringLiteral(""),
                             QStringLiteral("Zoë \U0001F600 O'Hara")};
    for (const QString &text : texts) {
        ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
        book->setValue(QStringLiteral("title"), text);
    }
    ASSERT_TRUE(m_context->save(nullptr));

    auto other = openContext();
    const QList<ManagedObject *> books = fetchAll(*other, QStringLiteral("Book"));
    ASSERT_EQ(books.size(), 3);
    // Comparing by index relies on the fetch returning books in the order they were inserted.
    for (qsizetype i = 0; i < books.size(); ++i) {
        const QString read = books[i]->stringValue(QStringLiteral("title"));
        EXPECT_EQ(read, texts[i]);
        // QString == treats null and empty as equal, so isNull is compared on its own.
        EXPECT_EQ(read.isNull(), texts[i].isNull()) << i;
    }
}

TEST_F(StoreTest, Fetch_SeesUnsavedInsertsDeletesAndChanges)
{
    ManagedObject *kept = insertShelf(QStringLiteral("kept"));
    ManagedObject *gone = insertShelf(QStringLiteral("gone"));
    ASSERT_TRUE(m_context->save(nullptr));

    // The fetch must drop the deleted but unsaved shelf and list the unsaved insert after the
    // saved one.
    m_context->deleteObject(gone);
    ManagedObject *fresh = insertShelf(QStringLiteral("fresh"));
    EXPECT_EQ(fetchAll(*m_context, QStringLiteral("Shelf")), (QList<ManagedObject *>{kept, fresh}));

    ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
    book->setValue(QStringLiteral("title"), QStringLiteral("Old title"));
    ASSERT_TRUE(m_context->save(nullptr));
    // The stored title is still "Old title", so only the unsaved change can match the template.
    book->setValue(QStringLiteral("title"), QStringLiteral("New title"));
    StoreError error;
    const auto found = m_context->executeFetchTemplate(
        QStringLiteral("bookByTitle"), {{QStringLiteral("title"), QStringLiteral("new TITLE")}},
        &error);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, QList<ManagedObject *>{book});
}

TEST_F(StoreTest, MissingTemplateOrVariable_IsAFetchErrorNotAnEmptyResult)
{
    StoreError error;
    // A missing template, an unfilled variable and an unknown entity each give no result and a
    // distinct code, never an empty list.
    EXPECT_FALSE(m_context->executeFetchTemplate(QStringLiteral("noSuchTemplate"), {}, &error));
    EXPECT_EQ(error.code, StoreError::MissingFetchTemplate);

    EXPECT_FALSE(m_context->executeFetchTemplate(QStringLiteral("bookByTitle"), {}, &error));
    EXPECT_EQ(error.code, StoreError::MissingSubstitutionVariable);

    EXPECT_FALSE(m_context->executeFetchRequest({QStringLiteral("NoEntity"), {}}, &error));
    EXPECT_EQ(error.code, StoreError::UnknownEntity);
}

TEST_F(StoreTest, TemplateWithObjectAndListVariables_SelectsMatchingRows)
{
    ManagedObject *shelf = insertShelf(QStringLiteral("A"));
    ManagedObject *otherShelf = insertShelf(QStringLiteral("B"));
    QList<ManagedObject *> books;
    for (int pages : {100, 200, 300}) {
        ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
        book->setValue(QStringLiteral("pages"), pages);
        book->setValue(QStringLiteral("isRead"), pages == 200);
        // Books of 100 and 200 pages go on shelf A and 300 on shelf B. Only 100 is on A with pages
        // in {100, 300}, and 100 and 300 are unread.
        book->setToOne(QStringLiteral("shelf"), pages == 300 ? otherShelf : shelf);
        books.append(book);
    }
    // The same fetches run before and after saving, so the in-memory matching and the stored
    // matching must agree.
    for (bool saved : {false, true}) {
        if (saved) {
            ASSERT_TRUE(m_context->save(nullptr));
        }
        const auto found =
            m_context->executeFetchTemplate(QStringLiteral("booksOnShelfWithPages"),
                                            {{QStringLiteral("shelf"), QVariant::fromValue(shelf)},
                                             {QStringLiteral("pages"), QVariantList{100, 300}}},
                                            nullptr);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, QList<ManagedObject *>{books[0]}) << "saved " << saved;
        const auto unread = m_context->executeFetchTemplate(QStringLiteral("unread"), {}, nullptr);
        ASSERT_TRUE(unread);
        EXPECT_EQ(*unread, (QList<ManagedObject *>{books[0], books[2]})) << "saved " << saved;
    }
}

TEST_F(StoreTest, TemplateOnAFlag_JudgesUnsavedChangesNotTheRowsStored)
{
    QList<ManagedObject *> books;
    for (bool isRead : {false, true, false}) {
        ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
        book->setValue(QStringLiteral("isRead"), isRead);
        books.append(book);
    }
    ASSERT_TRUE(m_context->save(nullptr));
    // These unsaved edits swap the flags of books 0 and 1. So unread must be books 1 and 2, though
    // the stored rows still say 0 and 2.
    books[0]->setValue(QStringLiteral("isRead"), true);
    books[1]->setValue(QStringLiteral("isRead"), false);

    const auto unread = m_context->executeFetchTemplate(QStringLiteral("unread"), {}, nullptr);
    ASSERT_TRUE(unread);
    EXPECT_EQ(*unread, (QList<ManagedObject *>{books[1], books[2]}));
}

TEST_F(StoreTest, DeletingManyObjects_RemovesTheirRowsAndPairsAndNoOthers)
{
    ManagedObject *tag = m_context->insertNewObject(QStringLiteral("Tag"));
    QList<ManagedObject *> books;
    for (int pages = 0; pages < 10; ++pages) {
        ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
        book->setValue(QStringLiteral("pages"), pages);
        book->addToMany(QStringLiteral("tags"), tag);
        books.append(book);
    }
    ASSERT_TRUE(m_context->save(nullptr));
    // Runs of neighbours and single ones, the first and not the last.
    for (int index : {0, 1, 2, 4, 6, 7})
        m_context->deleteObject(books[index]);
    ASSERT_TRUE(m_context->save(nullptr));

    auto other = openContext();
    QList<qint64> left;
    for (ManagedObject *book : fetchAll(*other, QStringLiteral("Book")))
        left.append(book->integerValue(QStringLiteral("pages")));
    EXPECT_EQ(left, (QList<qint64>{3, 5, 8, 9}));
    const QList<ManagedObject *> tags = fetchAll(*other, QStringLiteral("Tag"));
    ASSERT_EQ(tags.size(), 1);
    // The tag keeps 4 books, so the join rows of the deleted books went with them and no others
    // did.
    EXPECT_EQ(tags[0]->toMany(QStringLiteral("books")).size(), 4);
}

TEST_F(StoreTest, Relationships_KeepInversesInStepAndPersist)
{
    ManagedObject *shelf = insertShelf(QStringLiteral("A"));
    ManagedObject *second = insertShelf(QStringLiteral("B"));
    ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
    ManagedObject *tag = m_context->insertNewObject(QStringLiteral("Tag"));
    tag->setValue(QStringLiteral("label"), QStringLiteral("sf"));

    // Setting the to-one fills the inverse to-many at once. Adding the book to the second shelf
    // then moves it and empties the first.
    book->setToOne(QStringLiteral("shelf"), shelf);
    EXPECT_EQ(shelf->toMany(QStringLiteral("books")), QList<ManagedObject *>{book});
    second->addToMany(QStringLiteral("books"), book);
    EXPECT_EQ(book->toOne(QStringLiteral("shelf")), second);
    EXPECT_TRUE(shelf->toMany(QStringLiteral("books")).isEmpty());
    tag->addToMany(QStringLiteral("books"), book);
    EXPECT_EQ(book->toMany(QStringLiteral("tags")), QList<ManagedObject *>{tag});
    ASSERT_TRUE(m_context->save(nullptr));

    auto other = openContext();
    const QList<ManagedObject *> shelves = fetchAll(*other, QStringLiteral("Shelf"));
    ASSERT_EQ(shelves.size(), 2);
    // Shelves come back in insertion order, A then B, so shelves[1] is the one that holds the
    // book.
    EXPECT_TRUE(shelves[0]->toMany(QStringLiteral("books")).isEmpty());
    const QList<ManagedObject *> onSecond = shelves[1]->toMany(QStringLiteral("books"));
    ASSERT_EQ(onSecond.size(), 1);
    const QList<ManagedObject *> tags = onSecond[0]->toMany(QStringLiteral("tags"));
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0]->stringValue(QStringLiteral("label")), QStringLiteral("sf"));
    EXPECT_EQ(tags[0]->toMany(QStringLiteral("books")), onSecond);

    // Moving the saved book back in the new context shows at once on both shelves.
    onSecond[0]->setToOne(QStringLiteral("shelf"), shelves[0]);
    // The move in the second context shows on both shelves before any save.
    EXPECT_EQ(shelves[0]->toMany(QStringLiteral("books")), onSecond);
    EXPECT_TRUE(shelves[1]->toMany(QStringLiteral("books")).isEmpty());
}

TEST_F(StoreTest, DeletingAnObject_CutsItsRelationshipsAndRemovesItsRow)
{
    ManagedObject *shelf = insertShelf(QStringLiteral("A"));
    ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
    ManagedObject *tag = m_context->insertNewObject(QStringLiteral("Tag"));
    book->setToOne(QStringLiteral("shelf"), shelf);
    book->addToMany(QStringLiteral("tags"), tag);
    ASSERT_TRUE(m_context->save(nullptr));

    // The book leaves the shelf and the tag in memory at once, before the save.
    m_context->deleteObject(book);
    EXPECT_TRUE(shelf->toMany(QStringLiteral("books")).isEmpty());
    EXPECT_TRUE(tag->toMany(QStringLiteral("books")).isEmpty());
    ASSERT_TRUE(m_context->save(nullptr));

    auto other = openContext();
    EXPECT_TRUE(fetchAll(*other, QStringLiteral("Book")).isEmpty());
    const QList<ManagedObject *> tags = fetchAll(*other, QStringLiteral("Tag"));
    ASSERT_EQ(tags.size(), 1);
    EXPECT_TRUE(tags[0]->toMany(QStringLiteral("books")).isEmpty());
}

TEST_F(StoreTest, FailedValidation_WritesNothingAndKeepsTheChanges)
{
    insertShelf(QStringLiteral("valid"));
    m_context->insertNewObject(QStringLiteral("Shelf")); // no name: mandatory
    StoreError error;
    // One invalid object fails the whole save. The valid shelf is not written either, and both
    // inserts stay pending.
    EXPECT_FALSE(m_context->save(&error));
    EXPECT_EQ(error.code, StoreError::MissingMandatoryValue);
    EXPECT_TRUE(m_context->hasChanges());
    EXPECT_TRUE(fetchAll(*openContext(), QStringLiteral("Shelf")).isEmpty());

    ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
    book->setValue(QStringLiteral("pages"), QStringLiteral("many"));
    // Index 1 is the nameless shelf inserted second. Deleting it leaves the book's text in an
    // integer attribute as the only fault.
    m_context->deleteObject(m_context->insertedObjects()[1]);
    EXPECT_FALSE(m_context->save(&error));
    EXPECT_EQ(error.code, StoreError::InvalidValueType);
}

TEST_F(StoreTest, UniqueConstraint_FailsTheWholeSave)
{
    insertShelf(QStringLiteral("first"))->setValue(QStringLiteral("code"), QStringLiteral("X"));
    ASSERT_TRUE(m_context->save(nullptr));

    auto other = openContext();
    // The clash comes from a second context, so the unique code only meets the stored row X when
    // this save runs.
    ManagedObject *clash = other->insertNewObject(QStringLiteral("Shelf"));
    clash->setValue(QStringLiteral("name"), QStringLiteral("second"));
    clash->setValue(QStringLiteral("code"), QStringLiteral("X"));
    ManagedObject *book = other->insertNewObject(QStringLiteral("Book"));
    StoreError error;
    EXPECT_FALSE(other->save(&error));
    EXPECT_EQ(error.code, StoreError::UniqueConstraint);
    // After the failed save both objects keep temporary IDs, and the book, which broke no rule, is
    // not stored either.
    EXPECT_TRUE(clash->objectID().isTemporary());
    EXPECT_TRUE(book->objectID().isTemporary());
    EXPECT_TRUE(fetchAll(*m_context, QStringLiteral("Book")).isEmpty());
}

TEST_F(StoreTest, TwoContextsOnOneFile_SeeEachOthersSavedRows)
{
    auto agent = openContext();
    insertShelf(QStringLiteral("from main"));
    ASSERT_TRUE(m_context->save(nullptr));
    ManagedObject *fromAgent = agent->insertNewObject(QStringLiteral("Shelf"));
    fromAgent->setValue(QStringLiteral("name"), QStringLiteral("from agent"));
    ASSERT_TRUE(agent->save(nullptr));

    // Each context sees both rows, including the one the other context saved after it opened.
    EXPECT_EQ(fetchAll(*m_context, QStringLiteral("Shelf")).size(), 2);
    EXPECT_EQ(fetchAll(*agent, QStringLiteral("Shelf")).size(), 2);
}

TEST_F(StoreTest, SaveWhileAnotherProgramHoldsTheWriteLock_WaitsForIt)
{
    // The other program's connection, on a thread of its own so that it can let go while this
    // one waits in its save.
    std::atomic<bool> locked{false};
    QString journalMode;
    // A plain SQLite connection on its own thread takes the write lock with BEGIN IMMEDIATE and
    // holds it for 300 ms. The main thread's save is expected to wait and then succeed.
    std::thread other([&] {
        {
            // A Qt SQL connection belongs to the thread that made it, so it is added, used and
            // closed inside this thread.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("other-program"));
            db.setDatabaseName(path());
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("PRAGMA journal_mode"));
                if (query.next())
                    journalMode = query.value(0).toString();
                query.exec(QStringLiteral("BEGIN IMMEDIATE"));
                locked = true;
                QThread::msleep(300);
                query.exec(QStringLiteral("COMMIT"));
            }
            // This is set again after a failed open, so the wait loop below ends even then.
            locked = true;
        }
        // removeDatabase comes after db has left its scope, so no handle to the connection is
        // still alive.
        QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    });
    // Spins until the lock is held, so the save below starts while the lock is taken.
    while (!locked)
        QThread::msleep(1);
    insertShelf(QStringLiteral("while locked"));
    QElapsedTimer waited;
    waited.start();
    StoreError error;
    EXPECT_TRUE(m_context->save(&error)) << error.description.toStdString();
    // The bound is 200 rather than 300 because part of the hold passes before the save starts.
    EXPECT_GE(waited.elapsed(), 200);
    other.join();
    // journalMode is read only after join, so the two threads never touch it at once. It shows the
    // store put the file in WAL mode.
    EXPECT_EQ(journalMode, QStringLiteral("wal"));
    EXPECT_EQ(fetchAll(*openContext(), QStringLiteral("Shelf")).size(), 1);
}

TEST_F(StoreTest, ObjectID_IsStableAndResolvesInItsContext)
{
    ManagedObject *shelf = insertShelf(QStringLiteral("A"));
    // Before the save the ID is temporary, yet every call must give the same URI.
    const QString temporary = shelf->objectID().uriRepresentation();
    EXPECT_EQ(shelf->objectID().uriRepresentation(), temporary);
    EXPECT_EQ(m_context->objectRegisteredForID(shelf->objectID()), shelf);
    ASSERT_TRUE(m_context->save(nullptr));
    const QString permanent = shelf->objectID().uriRepresentation();
    EXPECT_NE(permanent, temporary);
    // A permanent URI joins the scheme, the store identifier and the entity name, then a part
    // beginning with p.
    EXPECT_TRUE(permanent.startsWith(QStringLiteral("x-tolvane-store://") +
                                     m_context->store().identifier() + QStringLiteral("/Shelf/p")));
    shelf->setValue(QStringLiteral("name"), QStringLiteral("B"));
    ASSERT_TRUE(m_context->save(nullptr));
    // Later saves leave the permanent ID unchanged, and it still resolves to the same object.
    EXPECT_EQ(shelf->objectID().uriRepresentation(), permanent);
    EXPECT_EQ(m_context->objectRegisteredForID(shelf->objectID()), shelf);
}

TEST_F(StoreTest, TransientAttribute_IsNotStored)
{
    insertShelf(QStringLiteral("A"))->setValue(QStringLiteral("scratch"), QStringLiteral("temp"));
    ASSERT_TRUE(m_context->save(nullptr));
    auto other = openContext();
    const QList<ManagedObject *> shelves = fetchAll(*other, QStringLiteral("Shelf"));
    ASSERT_EQ(shelves.size(), 1);
    // The transient value was set before the save, yet it reads back null in a new context.
    EXPECT_TRUE(shelves[0]->value(QStringLiteral("scratch")).isNull());
}

// Notices as short lines: "will Shelf.books +Book" is the announcement before a book is added.
class ChangeNoticeTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The token lets a test remove this observer.
        m_token = m_context->addChangeObserver([this](const ChangeNotice &notice) {
            // Indexed by notice.kind: 0 marks a plain setting, 1 an insertion into a to-many and 2
            // a removal, as the "+" and "-" lines in the tests show.
            static const char *const marks[] = {"", " +", " -"};
            QString line = (notice.prior ? QStringLiteral("will ") : QStringLiteral("did ")) +
                           notice.object->entity().name() + u'.' + notice.key +
                           QLatin1String(marks[int(notice.kind)]);
            for (const ManagedObject *member : notice.members)
                line += member->entity().name();
            m_heard.append(line);
        });
    }

    // Returns the lines so far and clears them, so each check sees only the notices of the step
    // before it.
    QStringList takeHeard() { return std::exchange(m_heard, {}); }

    int m_token = 0;
    QStringList m_heard;
};

TEST_F(ChangeNoticeTest, Setter_IsAnnouncedBeforeAndAfterThePrimitiveWriteIsNot)
{
    ManagedObject *shelf = insertShelf(QStringLiteral("A"));
    ASSERT_TRUE(m_context->save(nullptr));
    takeHeard();
    QStringList seen;
    // This observer reads the name on each notice. It gets the old value on "will" and the new
    // value on "did".
    const int reader = m_context->addChangeObserver(
        [&](const ChangeNotice &) { seen.append(shelf->stringValue(QStringLiteral("name"))); });

    shelf->setValue(QStringLiteral("name"), QStringLiteral("B"));
    EXPECT_EQ(takeHeard(), QStringList({"will Shelf.name", "did Shelf.name"}));
    EXPECT_EQ(seen, QStringList({"A", "B"}));
    m_context->removeChangeObserver(reader);

    // Calling the will/did pair by hand around a primitive write announces it just as a setter
    // does.
    shelf->willChangeValueForKey(QStringLiteral("code"));
    shelf->setPrimitiveValue(QStringLiteral("code"), QStringLiteral("X"));
    shelf->didChangeValueForKey(QStringLiteral("code"));
    EXPECT_EQ(takeHeard(), QStringList({"will Shelf.code", "did Shelf.code"}));

    ASSERT_TRUE(m_context->save(nullptr));
    // A primitive write alone sends no notice, yet it still marks the object updated.
    shelf->setPrimitiveValue(QStringLiteral("name"), QStringLiteral("C"));
    EXPECT_TRUE(takeHeard().isEmpty());
    EXPECT_TRUE(shelf->isUpdated());

    m_context->removeChangeObserver(m_token);
    // With its token removed, the first observer hears nothing of later changes.
    shelf->setValue(QStringLiteral("name"), QStringLiteral("D"));
    EXPECT_TRUE(takeHeard().isEmpty());
}

TEST_F(ChangeNoticeTest, RelationshipChanges_AreSetMutationsOnBothSides)
{
    ManagedObject *shelf = insertShelf(QStringLiteral("A"));
    ManagedObject *book = m_context->insertNewObject(QStringLiteral("Book"));
    ManagedObject *tag = m_context->insertNewObject(QStringLiteral("Tag"));
    takeHeard();
    QList<bool> holdsBook;
    m_context->addChangeObserver([&](const ChangeNotice &notice) {
        if (notice.object == shelf)
            holdsBook.append(shelf->toMany(QStringLiteral("books")).contains(book));
    });

    book->setToOne(QStringLiteral("shelf"), shelf);
    // The setter's own key is announced first, then the insertion on the inverse to-many. The
    // shelf observer sees the book absent on "will" and present on "did".
    EXPECT_EQ(takeHeard(), QStringList({"will Book.shelf", "did Book.shelf",
                                        "will Shelf.books +Book", "did Shelf.books +Book"}));
    EXPECT_EQ(holdsBook, QList<bool>({false, true}));

    tag->addToMany(QStringLiteral("books"), book);
    tag->addToMany(QStringLiteral("books"), book); // already a member: nothing changes
    EXPECT_EQ(takeHeard(), QStringList({"will Tag.books +Book", "did Tag.books +Book",
                                        "will Book.tags +Tag", "did Book.tags +Tag"}));

    // Removing from the to-many side clears the book's to-one, which is announced as a plain
    // setting.
    shelf->removeFromMany(QStringLiteral("books"), book);
    EXPECT_EQ(takeHeard(), QStringList({"will Shelf.books -Book", "did Shelf.books -Book",
                                        "will Book.shelf", "did Book.shelf"}));

    m_context->deleteObject(tag);
    // Deleting the tag cuts its link to the book, and both sides are announced as removals.
    EXPECT_EQ(takeHeard(), QStringList({"will Tag.books -Book", "did Tag.books -Book",
                                        "will Book.tags -Tag", "did Book.tags -Tag"}));
}

} // namespace
