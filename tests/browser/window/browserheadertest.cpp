// The contact table's header in the browser window of the main program, against the loopback
// server: a click on a column's title sorts by it, and a column shown from the header's menu
// cuts no column's title.

#include "app/windows/windowfactory.h"
#include "browser/columns/contacttablecolumns.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/contactcolumns.h"
#include "browser/window/browserwindowcontroller.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include "tests/support/app/mainprogramtest.h"
#include "tests/support/google/googleentrybuilders.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Names whose order by plain comparison (capitals first) is not their order in the alphabet.
const QStringList kNames = {QStringLiteral("bob Hale"), QStringLiteral("Dora Fox"),
                            QStringLiteral("ann Lee"), QStringLiteral("Carl Diaz")};

class BrowserHeaderTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        std::vector<GDataEntryPtr> contacts;
        const QStringList orgs = {QStringLiteral("Zeta"), QStringLiteral("Alpha"),
                                  QStringLiteral("Gamma"), QStringLiteral("Beta")};
        for (int i = 0; i < kNames.size(); ++i)
            contacts.push_back(
                makeContact({QString(), kNames[i], {}, {}, std::nullopt, {orgs[i]}}));
        server.seedContacts(kAccount, contacts);
        addReadersToBook(QStringLiteral("Person"));
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
    }

    void TearDown() override
    {
        for (const ContactColumn &column : contactcolumns::columns)
            UserDefaults::standard().removeObjectForKey(column.preference);
        MainProgramTest::TearDown();
    }

    BrowserWindowController *browser() const
    {
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }

    bool openBrowser()
    {
        return startProgram() && runUntil([this] {
                   return browser() && browser()->contactArrayController() &&
                          browser()->contactArrayController()->rowCount() == kNames.size();
               });
    }

    QHeaderView *header() const { return browser()->contactsTableView()->horizontalHeader(); }

    // A click on the column's title, as the user makes it.
    void clickTitle(const QString &identifier) const
    {
        const int column = contactcolumns::columnOf(identifier);
        const QPoint inside(header()->sectionViewportPosition(column) + 10, header()->height() / 2);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, {}, inside);
    }

    QStringList shownNames() const
    {
        QStringList names;
        const ContactArrayController &contacts = *browser()->contactArrayController();
        for (int row = 0; row < contacts.rowCount(); ++row)
            names.append(contacts.arrangedObject(row).value(QStringLiteral("name")).toString());
        return names;
    }
};

TEST_F(BrowserHeaderTest, AClickOnTheNameTitleSortsByNameWithoutCaseAndASecondReverses)
{
    const QStringList alphabetical = {QStringLiteral("ann Lee"), QStringLiteral("bob Hale"),
                                      QStringLiteral("Carl Diaz"), QStringLiteral("Dora Fox")};
    const QStringList reversed(alphabetical.crbegin(), alphabetical.crend());
    ASSERT_TRUE(openBrowser());
    browser()->tableColumns()->chooseColumn(
        contactcolumns::columns[size_t(contactcolumns::columnOf(QStringLiteral("org")))].tag, true);
    ASSERT_FALSE(header()->isSectionHidden(contactcolumns::columnOf(QStringLiteral("org"))));

    // Sorted by the company first, so that the name's click has an order to change.
    clickTitle(QStringLiteral("org"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Dora Fox"), QStringLiteral("Carl Diaz"),
                                         QStringLiteral("ann Lee"), QStringLiteral("bob Hale")}));
    clickTitle(QStringLiteral("name"));
    EXPECT_EQ(shownNames(), alphabetical);
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(QStringLiteral("name"));
    EXPECT_EQ(shownNames(), reversed);
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(BrowserHeaderTest, ColumnsShownFromTheMenuCutNoTitle)
{
    ASSERT_TRUE(openBrowser());
    QHeaderView *const titles = header();
    QMap<int, int> widthsBefore;
    for (int column = 0; column < titles->count(); ++column) {
        if (!titles->isSectionHidden(column))
            widthsBefore.insert(column, titles->sectionSize(column));
    }
    // Work E-mail and Work Location, from the header's menu, one after the other.
    const QList<int> added = {contactcolumns::columnOf(QStringLiteral("workEmail")),
                              contactcolumns::columnOf(QStringLiteral("workLocation"))};
    for (const int column : added)
        browser()->tableColumns()->chooseColumn(contactcolumns::columns[size_t(column)].tag, true);

    for (const int column : added) {
        ASSERT_FALSE(titles->isSectionHidden(column));
        EXPECT_GE(titles->sectionSize(column), titles->sectionSizeHint(column))
            << contactcolumns::columns[size_t(column)].title.toStdString();
    }
    // The columns shown before keep the room they had, but for the one that filled the rest of
    // the table: it is no longer last, and keeps its title whole.
    for (auto it = widthsBefore.cbegin(); it != widthsBefore.cend(); ++it) {
        EXPECT_GE(titles->sectionSize(it.key()), titles->sectionSizeHint(it.key()))
            << contactcolumns::columns[size_t(it.key())].title.toStdString();
        EXPECT_GE(titles->sectionSize(it.key()),
                  std::min(it.value(), contactcolumns::columns[size_t(it.key())].firstLaunchWidth))
            << contactcolumns::columns[size_t(it.key())].title.toStdString();
    }
}

} // namespace
