/*
 * Tests how text entered into a contact sheet's paste field fills in the contact: a pasted
 * signature or address block is split into name, email, address and notes, while typed keystrokes
 * are not analysed. Each test starts from the SheetsTest fixture with startWith, opens a sheet
 * through the delegate, and pastes with insertPlainText. Results are read back through keypath
 * lookups on the delegate's contact maps or from the sheet's widgets. UserDefaults and the default
 * QLocale are process-wide, so tests that change them restore them before returning. Further tests
 * cover the login account field, phone number formatting, and the services entry that opens a
 * sheet from MIME data.
 */
#include "app/sheets/contactsheet.h"
#include "app/sheets/sheettexts.h"
#include "app/windows/loginsheet.h"
#include "foundation/parsers/parserkeys.h"
#include "model/refdata/phoneformat.h"
#include "model/tolvanemanagedobject.h"
#include "platform/defaults/userdefaults.h"
#include "platform/store/managedobjectcontext.h"
#include "platform/ui/keypath.h"
#include "tests/app/sheets/sheetstest.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/pastedaddressblocks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

// Nine lines: name, title, company, two street lines, city line, country, email and web address.
// The web address is expected to end up in the notes rather than in an address field.
const QString kSignature = QStringLiteral("Dana Fox\nEngineer\nGlobex Corp\n12 Main Street\n"
                                          "Suite 400\nSpringfield, IL 62701\nCanada\n"
                                          "dana@globex.example\nwww.globex.example");

class PastedTextTest : public SheetsTest
{
protected:
    static void paste(ContactSheet *sheet, const QString &text)
    {
        // insertPlainText inserts at the cursor, so calling it again without clearing appends to
        // the field's earlier text.
        sheet->cardzapField()->insertPlainText(text);
    }
};

TEST_F(PastedTextTest, APastedSignatureFillsTheSheetOnce_TypingNeverRunsTheAnalyser)
{
    startWith();
    delegate->openNewGoogleContact();
    ContactSheet *const sheet = delegate->newContactPanel();
    // Notes are filled before the paste so the test can check that the web address is put in front
    // of them and not written over them.
    sheet->notesField()->setPlainText("first met in May");
    paste(sheet, kSignature);
    const QVariantMap filled = delegate->newGoogleContact();
    EXPECT_EQ(keypath::value(filled, "nameDict.first"), "Dana");
    EXPECT_EQ(keypath::value(filled, "nameDict.last"), "Fox");
    EXPECT_EQ(keypath::value(filled, "homeEmail"), "dana@globex.example");
    EXPECT_EQ(keypath::value(filled, "homeAddrDict.street1"), "12 Main Street");
    EXPECT_EQ(keypath::value(filled, "homeAddrDict.street2"), "Suite 400");
    EXPECT_EQ(keypath::value(filled, "homeAddrDict.city"), "Springfield");
    // The web address goes in front of what the notes held, one carriage return between.
    EXPECT_EQ(delegate->linkifiedNotes(), "www.globex.example\rfirst met in May");
    EXPECT_EQ(sheet->notesField()->toPlainText(), "www.globex.example\nfirst met in May");
    EXPECT_EQ(sheet->field("nameDict.first")->text(), "Dana");

    // Typed characters after the paste change nothing the analyser wrote.
    typeInto(sheet->field("nameDict.first"), "Dee");
    // Return and more words are then typed at the end of the paste field; first name staying "Dee"
    // shows that neither the paste field's new text nor the typed name is overwritten by a new
    // analysis.
    sheet->cardzapField()->moveCursor(QTextCursor::End);
    QTest::keyClick(sheet->cardzapField(), Qt::Key_Return);
    QTest::keyClicks(sheet->cardzapField(), "Jo Ray");
    EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "nameDict.first"), "Dee");
}

// The sheet opens on its Work tab; a paste fills the home address: the Home tab comes forward,
// so that the filled fields are the ones shown. A paste that fills no address leaves the tab.
TEST_F(PastedTextTest, APasteShowsTheTabOfTheAddressItFilled)
{
    startWith();
    delegate->openNewGoogleContact();
    ContactSheet *const sheet = delegate->newContactPanel();
    // The tab the sheet opened on is kept, so the first paste (name and company only, no address)
    // can be checked against it.
    QWidget *const opened = sheet->tabs()->currentWidget();
    paste(sheet, QStringLiteral("Dana Fox\nGlobex Corp"));
    EXPECT_EQ(sheet->tabs()->currentWidget(), opened);
    // Emptying the field first means the signature is analysed alone rather than appended to the
    // earlier name and company text.
    sheet->clearPasteField();
    paste(sheet, kSignature);
    ASSERT_NE(sheet->field("homeAddrDict.city"), nullptr);
    // The city field must sit inside the current tab, which shows that the home address tab was
    // brought forward.
    EXPECT_TRUE(sheet->tabs()->currentWidget()->isAncestorOf(sheet->field("homeAddrDict.city")));
    EXPECT_EQ(sheet->field("homeAddrDict.city")->text(), "Springfield");
}

TEST_F(PastedTextTest, TypingIntoAnEmptyPasteFieldAnalysesNothingAfterTheFirstTwoCharacters)
{
    startWith();
    delegate->openNewGoogleContact();
    ContactSheet *const sheet = delegate->newContactPanel();
    // Typed character by character, not pasted; the first name keeps its placeholder while the raw
    // text is still recorded.
    QTest::keyClicks(sheet->cardzapField(), "Zed Quill");
    EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "nameDict.first"), "New");
    EXPECT_EQ(delegate->expressPastedString(), "Zed Quill");
}

TEST_F(PastedTextTest, AShorterPasteInANewSheetIsAnalysed)
{
    startWith();
    delegate->openNewGoogleContact();
    paste(delegate->newContactPanel(), kSignature);
    // Cancelling and reopening must give a paste field that starts empty, so a paste shorter than
    // the earlier one is analysed on its own.
    delegate->cancelNewGoogleContact();
    delegate->openNewGoogleContact();
    EXPECT_TRUE(delegate->newContactPanel()->cardzapField()->toPlainText().isEmpty());
    paste(delegate->newContactPanel(), "Eve Stone\neve@stone.example");
    EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "nameDict.first"), "Eve");
    EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "homeEmail"), "eve@stone.example");
}

TEST_F(PastedTextTest, APastedAddressKeepsTheCountryItNames_ElseTheDefaultCountry)
{
    const QString block =
        QStringLiteral("Jane Doe\nEngineer\nAcme Corp\n12 Main St\nSuite 5\nSpringfield, IL 62704");
    // The empty country line adds nothing to the block, so that case expects the default country
    // set below; the other two name a country outright.
    const struct
    {
        const char *countryLine;
        const char *expected;
    } cases[] = {
        {"", "United States"},
        {"\nUnited States", "United States"},
        {"\nCanada", "Canada"},
    };
    startWith();
    // The default country is a shared user default; it is removed after the loop so later tests do
    // not see it.
    UserDefaults::standard().setString(QStringLiteral("United States"), zeltor::kDefaultCountryKey);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        delegate->openNewGoogleContact();
        ContactSheet *const sheet = delegate->newContactPanel();
        paste(sheet, block + QString::fromUtf8(c.countryLine));
        EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "homeAddrDict.state"), "IL");
        EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "homeAddrDict.country"), c.expected);
        // The country must appear both in the contact map and as the current text of the sheet's
        // country combo box.
        ASSERT_NE(sheet->choice("homeAddrDict.country"), nullptr);
        EXPECT_EQ(sheet->choice("homeAddrDict.country")->currentText(), c.expected);
        delegate->cancelNewGoogleContact();
    }
    UserDefaults::standard().removeObjectForKey(zeltor::kDefaultCountryKey);
}

// Address blocks pasted into the New Contact sheet: each part in its field of the home address,
// in the layout of the address's country, under the C and a German locale.
TEST_F(PastedTextTest, PastedAddressesFillEachFieldInTheLayoutOfTheirCountry)
{
    startWith();
    // Whichever locale the loop ends on, the guard puts the default back to C when the test
    // leaves.
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    for (const char *locale : {"C", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const PastedAddressBlock &block : kPastedAddressBlocks) {
            SCOPED_TRACE(std::string(locale) + " " + block.country);
            delegate->openNewGoogleContact();
            ContactSheet *const sheet = delegate->newContactPanel();
            paste(sheet, QString::fromUtf8(block.text));
            const auto part = [&](const char *key) {
                return sheet->field(QStringLiteral("homeAddrDict.") + QLatin1String(key))->text();
            };
            EXPECT_EQ(part("street1"), QString::fromUtf8(block.street1));
            EXPECT_EQ(part("street2"), QString::fromUtf8(block.street2));
            EXPECT_EQ(part("city"), QString::fromUtf8(block.city));
            EXPECT_EQ(part("state"), QString::fromUtf8(block.state));
            EXPECT_EQ(part("postal"), QString::fromUtf8(block.postal));
            EXPECT_EQ(sheet->choice("homeAddrDict.country")->currentText(),
                      QString::fromUtf8(block.countryField));
            // No address line may be taken for a company name.
            EXPECT_EQ(sheet->field("org")->text(), "");
            delegate->cancelNewGoogleContact();
        }
    }
}

TEST_F(PastedTextTest, InTheEditSheetAPasteChangesTheEditedContact)
{
    startWith({makeContact({.identifier = {}, .title = QStringLiteral("Cal Doe")})});
    // Opening and cancelling a new contact gives a baseline for the new-contact map, which an
    // edit-sheet paste must leave unchanged.
    delegate->openNewGoogleContact();
    delegate->cancelNewGoogleContact();
    const QVariantMap before = delegate->newGoogleContact();
    // The browser selects the only contact so that the edit sheet opens on it.
    browser()->setCurrentContact(browserRowOf(engine()->lists().contacts().front()->identifier()));
    delegate->editGoogleContact();
    paste(delegate->editContactPanel(), "Cal Doe\nClerk\nDoe Inc\n9 Elm Road\nFlat 2\nSpringfield, "
                                        "IL 62704\nCanada\ncal@doe.example");
    EXPECT_EQ(keypath::value(delegate->currentContact(), "homeEmail"), "cal@doe.example");
    EXPECT_EQ(keypath::value(delegate->currentContact(), "homeAddrDict.street1"), "9 Elm Road");
    EXPECT_EQ(keypath::value(delegate->currentContact(), "homeAddrDict.street2"), "Flat 2");
    EXPECT_EQ(delegate->newGoogleContact(), before);
}

TEST_F(PastedTextTest, TheLoginAccountFieldStoresTheTypedNameWithTheMailSuffix)
{
    startWith();
    delegate->openLoginPanel(nullptr);
    QLineEdit *const field = delegate->loginPanel()->userTextField();
    field->clear();
    QTest::keyClicks(field, "carol");
    // Typing a bare name stores it with the mail suffix added.
    EXPECT_EQ(UserDefaults::standard().stringForKey("gsUser"), "carol@example.com");
    QTest::keyClicks(field, "@other.example");
    // Typing a domain of its own afterwards leaves the stored account unchanged.
    EXPECT_EQ(UserDefaults::standard().stringForKey("gsUser"), "carol@example.com");
}

TEST_F(PastedTextTest, FormatAsPhoneNumber_FormatsOnlyWithAStoreFormatsAndTheOption)
{
    const QString typed = "5551234567";
    // Without a store the number stays as it is.
    ASSERT_TRUE(AppDelegate::initialize());
    {
        // A delegate that was never started has no store, so even with the option on the number
        // comes back as typed.
        AppDelegate unstarted;
        UserDefaults::standard().setBool(true, "gmUpdateFormatPhoneNumbers");
        EXPECT_EQ(unstarted.formatAsPhoneNumber(typed), typed);
    }
    startWith();
    EXPECT_TRUE(delegate->offersFormatAsPhoneNumber());
    const QString formatted =
        PhoneFormat::formatPhoneNumber(typed, *delegate->managedObjectContext());
    // The formatted result must differ from the input, otherwise the cases below could not tell
    // formatting from no formatting.
    ASSERT_NE(formatted, typed);
    const struct
    {
        bool option;
        bool keepFormats;
        QString expected;
    } cases[] = {
        {true, true, formatted},
        {false, true, typed},
        {true, false, typed},
    };
    for (const auto &c : cases) {
        UserDefaults::standard().setBool(c.option, "gmUpdateFormatPhoneNumbers");
        if (!c.keepFormats) {
            ManagedObjectContext &context = *delegate->managedObjectContext();
            for (PhoneFormat *format :
                 TolvaneManagedObject::allInContext<PhoneFormat>(context).value_or(
                     QList<PhoneFormat *>()))
                context.deleteObject(format);
        }
        EXPECT_EQ(delegate->formatAsPhoneNumber(typed), c.expected) << c.option << c.keepFormats;
        // The address book layer and the engine reach the same answer through their interfaces.
        EXPECT_EQ(ApplicationDelegate::formatAsPhoneNumberIfOffered(typed), c.expected);
    }
}

TEST_F(PastedTextTest, TheServicesMessage_OpensTheSheetWithTheTextOrNamesWhatIsMissing)
{
    startWith();
    const auto mime = [](const QList<QPair<QString, QByteArray>> &types) {
        auto data = std::make_unique<QMimeData>();
        for (const auto &[type, bytes] : types)
            data->setData(type, bytes);
        return data;
    };
    QString error;
    // Plain text on its own is refused with an error message.
    EXPECT_FALSE(delegate->cardzap(mime({{"text/plain", "Ann Lee"}}).get(), {}, &error));
    EXPECT_EQ(error, "Error: could not perform Cardzap.");
    error.clear();
    // Empty plain text and empty RTF are also refused, and no new contact sheet is opened.
    EXPECT_FALSE(delegate->cardzap(mime({{"text/plain", ""}, {"text/rtf", ""}}).get(), {}, &error));
    EXPECT_EQ(error, "Error: could not perform Cardzp.");
    EXPECT_EQ(delegate->newContactPanel(), nullptr);

    error.clear();
    // With non-empty plain text and RTF the call succeeds, leaves the error empty and shows a
    // sheet filled from the plain text.
    EXPECT_TRUE(delegate->cardzap(
        mime({{"text/plain", "Gus Hale\ngus@hale.example"}, {"text/rtf", "{\\rtf1 Gus}"}}).get(),
        {}, &error));
    EXPECT_TRUE(error.isEmpty());
    ASSERT_NE(delegate->newContactPanel(), nullptr);
    EXPECT_TRUE(delegate->newContactPanel()->isVisible());
    EXPECT_EQ(keypath::value(delegate->newGoogleContact(), "homeEmail"), "gus@hale.example");
}

} // namespace
