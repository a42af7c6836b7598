// The contact table's context menu: the enabling of its items by the selection, the submenu of
// the current contact's groups, and what its items send.

#include "browser/menus/contactcontextmenu.h"

#include "browser/menus/contactmenuitems.h"
#include "browser/models/grouparraycontroller.h"
#include "platform/scripting/desktopsearch.h"

#include "tests/browser/browseraccount.h"

#include <QSignalSpy>

namespace {

using namespace contactmenuitems;

// Fixture holding one ContactContextMenu per test. groupsShown lists the groups submenu's titles
// in the order shown.
class ContactContextMenuTest : public BrowserAccountTest
{
protected:
    QStringList groupsShown() const
    {
        QStringList titles;
        for (const QAction *item : menu.groupsMenu()->actions())
            titles.append(item->text());
        return titles;
    }

    ContactContextMenu menu;
};

TEST_F(ContactContextMenuTest, ItemsAreEnabledByTheCountsAndTheCurrentContact)
{
    // The second field is countOfSelectedContacts, as the failure message prints it. none, one and
    // two differ in it (0, 1, 2); oneWithAll differs from one in the first field and the three
    // flags.
    const ContactMenuSelection none{1, 0, true, true, true};
    const ContactMenuSelection one{1, 1, false, false, false};
    const ContactMenuSelection oneWithAll{2, 1, true, true, true};
    const ContactMenuSelection two{1, 2, true, true, true};
    // Each case gives a tag, a selection and whether validateMenuItem must enable that item for
    // it.
    const struct
    {
        int tag;
        ContactMenuSelection selection;
        bool enabled;
    } cases[] = {
        {kSetOperator, one, false},
        {kSetOperator, oneWithAll, true},
        {kMerge, one, false},
        {kMerge, two, true},
        {kFindReplace, two, true},
        {kSpotlight, one, true},
        {kSpotlight, two, false},
        {kGroups, one, true},
        {kGroups, none, false},
        {kViewMapToWork, one, false},
        {kViewMapToWork, oneWithAll, true},
        {kSendMapToWork, two, false},
        {kViewMapToHome, oneWithAll, true},
        {kSendMapToHome, one, false},
        {kRemoveMemberships, two, true},
        {kRemoveMemberships, none, false},
        {kFlags, one, true},
        {kFlags, none, false},
        {kSendMessage, one, false},
        {kSendMessage, two, true},
        {kSendMessage, none, false},
        // A picture goes to one contact whose entry has a place for a photo.
        {kChoosePicture, ContactMenuSelection{1, 1, false, false, false, true}, true},
        {kChoosePicture, one, false},
        {kChoosePicture, ContactMenuSelection{1, 2, false, false, false, true}, false},
        // A tag of the range without a rule, and tags outside it.
        {1740, none, true},
        {1689, none, true},
        {1776, none, true},
    };
    // The tag and the count are printed with each failure, so the failing case can be found in the
    // table.
    for (const auto &c : cases)
        EXPECT_EQ(ContactContextMenu::validateMenuItem(c.tag, c.selection), c.enabled)
            << c.tag << " contacts " << c.selection.countOfSelectedContacts;
}

TEST_F(ContactContextMenuTest, TheGroupsSubmenuListsTheContactsGroupsButMyContactsByName)
{
    GroupArrayController groups;
    groups.setGroupArray(tool.groupArray());
    const ContactMenuSelection one{1, 1, false, false, false};

    // The arguments are the groups, the group to leave out, and the contact's groups. The output
    // Golf, Work is sorted by title, not in the given order (work, myContacts, golf).
    menu.buildGroupsMenu(groups.groupArray(), myContacts, {work, myContacts, golf});
    EXPECT_EQ(groupsShown(), (QStringList{u"Golf"_qs, u"Work"_qs}));
    // Enabling is checked after each build, since the group items depend on the submenu's contents
    // as well as on the counts.
    menu.validate(one);
    EXPECT_TRUE(menu.item(kGroups)->isEnabled());
    EXPECT_TRUE(menu.item(kRemoveMemberships)->isEnabled());

    // Only in My Contacts: an empty submenu, disabled whatever the count allows.
    menu.buildGroupsMenu(groups.groupArray(), myContacts, {myContacts});
    EXPECT_TRUE(groupsShown().isEmpty());
    menu.validate(one);
    EXPECT_FALSE(menu.item(kGroups)->isEnabled());
    EXPECT_FALSE(menu.item(kRemoveMemberships)->isEnabled());
    // Flags does not depend on the groups submenu, so it stays enabled.
    EXPECT_TRUE(menu.item(kFlags)->isEnabled());
}

TEST_F(ContactContextMenuTest, TheDesktopSearchSubmenuOffersTheContactsValuesInTheirOrder)
{
    // A QVariantMap iterates by key, so the order the menu shows must come from the menu itself.
    // The empty job, the notes and the gID are not offered.
    const QVariantMap contact = {{u"homeLocation"_qs, u"2 Elm Rd"_qs},
                                 {u"name"_qs, u"Ann & Co"_qs},
                                 {u"job"_qs, QString()},
                                 {u"workEmail"_qs, u"ann@acme.example"_qs},
                                 {u"org"_qs, u"Acme"_qs},
                                 {u"mobilePhone"_qs, u"555 0101"_qs},
                                 {u"notes"_qs, u"not searched"_qs},
                                 {u"gID"_qs, u"http://x/ann"_qs}};
    QSignalSpy chosen(&menu, &ContactContextMenu::spotlightChosen);

    menu.buildSpotlightMenu(contact, true);
    QStringList titles;
    for (const QAction *item : menu.spotlightMenu()->actions()) {
        titles.append(item->text());
        EXPECT_TRUE(item->isEnabled());
        // While a search is available, no item carries the reason text.
        EXPECT_NE(item->toolTip(), desktopsearch::kNoSearchReason);
    }
    // The ampersand shows as itself.
    EXPECT_EQ(titles, (QStringList{u"Ann && Co"_qs, u"Acme"_qs, u"ann@acme.example"_qs,
                                   u"555 0101"_qs, u"2 Elm Rd"_qs}));
    menu.spotlightMenu()->actions().front()->trigger();
    ASSERT_EQ(chosen.size(), 1);
    // The signal carries the raw value, not the title whose ampersand was doubled for display.
    EXPECT_EQ(chosen[0].front().toString(), u"Ann & Co"_qs);

    // Without a desktop search the same items, disabled, and saying why; built again, the menu
    // holds them once.
    menu.buildSpotlightMenu(contact, false);
    // Five items, not ten: a rebuild replaces the earlier items.
    ASSERT_EQ(menu.spotlightMenu()->actions().size(), 5);
    for (const QAction *item : menu.spotlightMenu()->actions()) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_EQ(item->toolTip(), desktopsearch::kNoSearchReason);
    }
    // The parent item carries the same reason as its disabled items.
    EXPECT_EQ(menu.item(kSpotlight)->toolTip(), desktopsearch::kNoSearchReason);
}

TEST_F(ContactContextMenuTest, ItemsSendTheirOperations)
{
    QSignalSpy sent(&menu, &ContactContextMenu::itemActivated);
    for (QAction *item : menu.contactContextMenu()->actions()) {
        // Delete is found by its text, because no tag is used for it here.
        if (item->text() == u"Delete"_qs)
            item->trigger();
    }
    menu.item(kFlags)->menu()->actions().front()->trigger();
    menu.item(kSetOperator)->trigger();
    ASSERT_EQ(sent.size(), 3);
    // Each item sends its operation name as the signal's first argument, in the order triggered.
    EXPECT_EQ(sent[0].front().toString(), u"deleteItems:"_qs);
    EXPECT_EQ(sent[1].front().toString(), u"flagAsMale:"_qs);
    EXPECT_EQ(sent[2].front().toString(), u"toggleSetOperator:"_qs);
}

} // namespace
