/*
 * Tests ContactArrayController, the table model over the engine's browser rows in tool.lists().
 * They cover its columns and roles, the lazy reading of addresses, search and sorting (including
 * by locale collation), the replacing of one row, reloading, and drag data. Each test gets a fresh
 * model watched by a QAbstractItemModelTester in fatal mode, so any break of the model contract
 * during a test aborts it. Changes to the engine's rows reach the model only through
 * contactRowsChanged or contactRowReplaced, called after the engine is changed. Results are
 * compared by gID through shownIDs.
 */
#include "browser/models/contactarraycontroller.h"

#include "browser/models/contactcolumns.h"
#include "browser/models/pasteboardtypes.h"
#include "google/browser/browserdictionary.h"
#include "google/browser/browserlist.h"
#include "google/browser/browsersearchtext.h"

#include "tests/browser/browseraccount.h"
#include "tests/support/google/googleentrybuilders.h"

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QImage>
#include <QItemSelectionModel>
#include <QLocale>
#include <QMimeData>
#include <QScopeGuard>

namespace {

class ContactArrayControllerTest : public BrowserAccountTest
{
protected:
    void SetUp() override
    {
        BrowserAccountTest::SetUp();
        contacts = std::make_unique<ContactArrayController>(tool.lists());
        // The tester is created after the model and declared after it, so it is destroyed first
        // and never watches a dead model.
        tester = std::make_unique<QAbstractItemModelTester>(
            contacts.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Columns are found by identifier rather than by fixed index, as the tests do throughout.
    int nameColumn() const { return contactcolumns::columnOf(u"name"_qs); }

    std::unique_ptr<ContactArrayController> contacts;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ContactArrayControllerTest, ShowsTheEngineRowsByColumnIdentifier)
{
    ASSERT_EQ(contacts->columnCount(), 12);
    EXPECT_EQ(shownIDs(*contacts), (QStringList{"ann", "cy", "dee", "eve", "bo"}));
    // Unsorted rows follow the engine's order ann, cy, dee, eve, bo, so bo is row 4.
    const int bo = 4;
    const int homeLocation = contactcolumns::columnOf(u"homeLocation"_qs);
    EXPECT_EQ(contacts->index(bo, homeLocation).data(), u"Smithfield  UT  84335"_qs);
    EXPECT_EQ(contacts->index(bo, nameColumn()).data(), u"bo Karl"_qs);
    EXPECT_EQ(contacts->index(bo, 0).data(ContactArrayController::GIDRole), u"bo"_qs);
    EXPECT_EQ(contacts->index(bo, nameColumn())
                  .data(ContactArrayController::NameWithImageRole)
                  .value<tolvane::NameWithImage>()
                  .title,
              u"bo Karl"_qs);
    // Image columns give their picture as decoration and no text.
    const int image = contactcolumns::columnOf(u"image"_qs);
    // An image column gives no DisplayRole value, only a QImage as decoration.
    EXPECT_FALSE(contacts->index(bo, image).data().isValid());
    EXPECT_EQ(contacts->index(bo, image).data(Qt::DecorationRole).typeId(),
              QMetaType::fromType<QImage>().id());
    EXPECT_EQ(contacts->headerData(homeLocation, Qt::Horizontal,
                                   ContactArrayController::ColumnIdentifierRole),
              u"homeLocation"_qs);
    // The headers are titled, but for the image columns.
    EXPECT_EQ(contacts->headerData(nameColumn(), Qt::Horizontal).toString(), u"Name"_qs);
    EXPECT_EQ(contacts->headerData(homeLocation, Qt::Horizontal).toString(), u"Home Location"_qs);
    EXPECT_TRUE(contacts->headerData(image, Qt::Horizontal).toString().isEmpty());
    // The model shares the engine's rows rather than copying them.
    EXPECT_TRUE(contacts->arrangedObject(0).isSharedWith(tool.lists().browserRows()[0]));
}

TEST_F(ContactArrayControllerTest, OnlyTheAddressesShownOrSearchedAreRead)
{
    const GoogleContactLists &lists = tool.lists();
    // Lists, in engine order, the gIDs of built rows that already hold a home location.
    const auto rowsWithAddresses = [&] {
        QStringList ids;
        for (const QVariantMap &row : lists.browserRowsAsBuilt()) {
            if (row.contains(u"homeLocation"_qs))
                ids.append(row.value(u"gID"_qs).toString());
        }
        return ids;
    };
    const int bo = 4;
    EXPECT_EQ(contacts->index(bo, nameColumn()).data(), u"bo Karl"_qs);
    EXPECT_EQ(shownIDs(*contacts).size(), 5);
    // Reading bo's name and counting the rows built no address.
    EXPECT_EQ(rowsWithAddresses(), QStringList());

    const int homeLocation = contactcolumns::columnOf(u"homeLocation"_qs);
    EXPECT_EQ(contacts->index(bo, homeLocation).data(), u"Smithfield  UT  84335"_qs);
    // Asking for bo's home location builds bo's address only.
    EXPECT_EQ(rowsWithAddresses(), QStringList{"bo"});
    // Reading row 0's work address dictionary (ann's) builds ann's addresses too; its city is
    // empty.
    EXPECT_EQ(contacts->arrangedObject(0).value(u"workAddrDict"_qs).toMap().value(u"city"_qs),
              u""_qs);
    EXPECT_EQ(rowsWithAddresses(), (QStringList{"ann", "bo"}));

    contacts->setSearchString(u"84335"_qs);
    EXPECT_EQ(shownIDs(*contacts), QStringList{"bo"});
    // A search may match any address, so all five rows are built before filtering.
    EXPECT_EQ(rowsWithAddresses().size(), 5);
}

TEST_F(ContactArrayControllerTest, SearchNarrowsAndAnEmptyStringRestores)
{
    int filterChanges = 0;
    QObject::connect(contacts.get(), &ContactArrayController::filterChanged,
                     [&] { ++filterChanges; });
    // Matching ignores case: "smith" finds bo's Smithfield, and "LEE" finds Ann Lee.
    contacts->setSearchString(u"smith"_qs);
    EXPECT_EQ(shownIDs(*contacts), QStringList{"bo"});
    contacts->setSearchString(u"LEE"_qs);
    EXPECT_EQ(shownIDs(*contacts), QStringList{"ann"});
    contacts->setSearchString(u"nobody has this"_qs);
    EXPECT_EQ(contacts->rowCount(), 0);
    contacts->setSearchString(QString());
    EXPECT_EQ(shownIDs(*contacts), (QStringList{"ann", "cy", "dee", "eve", "bo"}));
    // filterChanged fires once for each of the four setSearchString calls, the empty one included.
    EXPECT_EQ(filterChanges, 4);
}

TEST_F(ContactArrayControllerTest, RowsOfASortedSearchMapToTheirContacts)
{
    // "bo Karl" sorts between ann and cy despite its lower-case initial.
    contacts->sort(nameColumn(), Qt::AscendingOrder);
    // The name sorts without regard to case.
    EXPECT_EQ(shownIDs(*contacts), (QStringList{"ann", "bo", "cy", "dee", "eve"}));
    contacts->sort(nameColumn(), Qt::DescendingOrder);
    EXPECT_EQ(shownIDs(*contacts), (QStringList{"eve", "dee", "cy", "bo", "ann"}));

    // A selection follows its contacts through a search: every row index means the row shown.
    QItemSelectionModel selection(contacts.get());
    // In descending order row 1 is dee and row 3 is bo.
    selection.select(contacts->index(1, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows); // dee
    selection.select(contacts->index(3, 0),
                     QItemSelectionModel::Select | QItemSelectionModel::Rows); // bo
    contacts->setSearchString(u"ee"_qs);
    // "ee" keeps dee and Ann Lee in descending order. bo's row leaves the view and its selection
    // with it, so dee's row is the only one still selected.
    EXPECT_EQ(shownIDs(*contacts), (QStringList{"dee", "ann"}));
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(contacts->gIDAt(selection.selectedRows().front().row()), u"dee"_qs);
    EXPECT_EQ(contacts->arrangedObject(1).value(u"name"_qs), u"Ann Lee"_qs);

    // Another column sorts by plain comparison of its values.
    contacts->setSearchString(QString());
    contacts->sort(contactcolumns::columnOf(u"homeLocation"_qs), Qt::DescendingOrder);
    EXPECT_EQ(shownIDs(*contacts).front(), u"bo"_qs);
}

// Names sort as readers of the user's language expect: a German reader finds "Örjan Öberg" among
// the O's (DIN 5007, as ICU's German collation orders), a Swedish one after Z, where the Swedish
// alphabet puts Ö.
TEST_F(ContactArrayControllerTest, NamesSortByTheCollationOfTheUsersLocale)
{
    // The guard restores the C locale even when an expectation fails, so later tests do not sort
    // in Swedish.
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    std::vector<GDataEntryContactPtr> people;
    for (const auto &[id, name] : {std::pair{"zeno", "Zeno Zeh"}, std::pair{"orjan", "Örjan Öberg"},
                                   std::pair{"otto", "Otto Meyer"}, std::pair{"olaf", "olaf Berg"},
                                   std::pair{"anna", "Anna Arndt"}})
        people.push_back(makeContact({QString::fromUtf8(id), QString::fromUtf8(name)}));
    GoogleContactLists &lists = tool.lists();
    // The account's contacts are replaced, and the browser rows are rebuilt from the same five
    // before the model is told.
    lists.setContacts(people);
    BrowserRowsProgress quiet;
    browserlist::setContactBrowserArray(
        lists, QList<GDataEntryContactPtr>(people.begin(), people.end()), quiet);
    const struct
    {
        QLocale locale;
        QStringList expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), {"anna", "olaf", "orjan", "otto", "zeno"}},
        {QLocale(QLocale::Swedish, QLocale::Sweden), {"anna", "olaf", "otto", "zeno", "orjan"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        // Each locale reloads the model and sorts afresh, so the second case does not reuse the
        // first case's order.
        contacts->contactRowsChanged();
        contacts->sort(nameColumn(), Qt::AscendingOrder);
        EXPECT_EQ(shownIDs(*contacts), c.expected);
    }
}

TEST_F(ContactArrayControllerTest, AReplacedRowChangesThatRowOnly)
{
    // With the sort and the search "moss", dee is the only row shown, at row 0.
    contacts->sort(nameColumn(), Qt::AscendingOrder);
    contacts->setSearchString(u"moss"_qs);
    ASSERT_EQ(shownIDs(*contacts), QStringList{"dee"});
    int resets = 0;
    QList<int> changedRows;
    QObject::connect(contacts.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(
        contacts.get(), &QAbstractItemModel::dataChanged,
        [&](const QModelIndex &from, const QModelIndex &) { changedRows.append(from.row()); });

    GoogleContactLists &lists = tool.lists();
    // The engine position is looked up by gID; the first position is used.
    const int position = lists.browserRowPositions(u"dee"_qs).front();
    QVariantMap row = lists.browserRows()[position];
    row.insert(u"notes"_qs, u"Moved to Oslo"_qs);
    lists.replaceBrowserRow(position, row);
    // The engine row is replaced first, then the model is told by gID. It signals dataChanged from
    // row 0 only.
    contacts->contactRowReplaced(u"dee"_qs);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changedRows, QList<int>{0});
    EXPECT_EQ(contacts->arrangedObject(0).value(u"notes"_qs), u"Moved to Oslo"_qs);

    // A row whose new values leave the search is no longer shown, without a reset.
    row.insert(u"name"_qs, u"Dee Lake"_qs);
    lists.replaceBrowserRow(position, row);
    contacts->contactRowReplaced(u"dee"_qs);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(contacts->rowCount(), 0);
}

TEST_F(ContactArrayControllerTest, NewEngineRowsKeepTheSearchAndSort)
{
    contacts->sort(nameColumn(), Qt::DescendingOrder);
    contacts->setSearchString(u"a"_qs);
    ASSERT_EQ(shownIDs(*contacts), (QStringList{"cy", "bo", "ann"}));
    BrowserRowsProgress quiet;
    const auto &all = tool.lists().contacts();
    // The engine keeps only the first three contacts.
    browserlist::setContactBrowserArray(tool.lists(), {all[0], all[1], all[2]}, quiet);
    // Until told, the model shows the rows it had.
    EXPECT_EQ(contacts->rowCount(), 3);
    contacts->contactRowsChanged();
    // Reloading keeps both the search "a" and the descending sort, leaving cy and ann.
    EXPECT_EQ(shownIDs(*contacts), (QStringList{"cy", "ann"}));
}

TEST_F(ContactArrayControllerTest, DragsCarryTheArrangedRows)
{
    EXPECT_EQ(contacts->mimeTypes(), pasteboardtypes::contactTableDrops);
    std::unique_ptr<QMimeData> data(
        contacts->mimeData({contacts->index(3, 0), contacts->index(1, 2), contacts->index(3, 1)}));
    const std::optional<pasteboardtypes::DraggedRows> rows =
        pasteboardtypes::decodeRows(data->data(pasteboardtypes::contactRows));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows, (QList<int>{1, 3}));
    EXPECT_EQ(rows->identifiers, (QStringList{contacts->gIDAt(1), contacts->gIDAt(3)}));

    // A model outside a window takes no drop.
    QMimeData people;
    people.setData(pasteboardtypes::abPeople, R"(["x:ABPerson"])");
    // Row -1 with no parent is a drop onto the whole table. Here it is refused because the model
    // belongs to no window.
    EXPECT_FALSE(contacts->canDropMimeData(&people, Qt::CopyAction, -1, -1, {}));
}

} // namespace
