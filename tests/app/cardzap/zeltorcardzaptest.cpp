/*
 * Checks how ZeltorCardzap::analyzeString turns a pasted block of text into contact fields,
 * comparing each result as a whole map through expectFields. The first line gives the name, plus
 * any e-mail, phone number or link written on it. The later lines are sorted into job,
 * organisation and address parts by how many remain and what each holds. The Cardzap fixture pins
 * the locale and user defaults before each test, and its name, address and merged helpers build
 * the expected maps. PastedAddresses reruns address blocks written in each country's layout under
 * two locales with no stored country, and other tests vary the log level, the line ends and the
 * name-case setting.
 */
#include "app/cardzap/zeltorcardzap.h"
#include "foundation/parsers/parserkeys.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/logcapture.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using Fields = ZeltorCardzap::Fields;

// A US user's settings: the United States for home, phone numbers of 7 digits or more.
class Cardzap : public LogCaptureTest
{
protected:
    // Pins the process-wide locale and the defaults these expectations depend on. The stored home
    // country supplies the country of a block that names none: in "one city line", "United States"
    // appears although the text never says it.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString("United States", zeltor::kDefaultCountryKey);
        defaults.setInteger(7, zeltor::kMinPhoneNumberLengthKey);
        defaults.setBool(false, zeltor::kNameParserPesumeDoubleFirstKey);
    }
    // Only the locale is put back to C. Values written to UserDefaults, here or by a test, stay
    // there, so each SetUp writes again the ones it needs.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Gives the five name fields analyzeString returns for a parsed first line, with prefix, nick
    // and suffix empty, so a case only states first and last.
    static Fields name(const QString &first, const QString &last)
    {
        return {{"nameDict.prefix", ""},
                {"nameDict.first", first},
                {"nameDict.nick", ""},
                {"nameDict.last", last},
                {"nameDict.suffix", ""}};
    }
    // Gives all five home-address fields together. Cases that expect only some of them, such as a
    // lone city line, list those by hand, because a key expected with an empty value does not
    // equal a key the result leaves out.
    static Fields address(const QString &street, const QString &city, const QString &state,
                          const QString &postal, const QString &country)
    {
        return {{"homeAddrDict.street", street},
                {"homeAddrDict.city", city},
                {"homeAddrDict.state", state},
                {"homeAddrDict.postal", postal},
                {"homeAddrDict.country", country}};
    }
    // Joins the parts in order into one map. insert replaces a key that is already present, so on
    // a duplicate key the later part wins.
    static Fields merged(std::initializer_list<Fields> parts)
    {
        Fields all;
        for (const Fields &part : parts)
            all.insert(part);
        return all;
    }
};

// One case: a label printed on failure, the pasted text, and the complete map analyzeString must
// return, empty-valued keys included.
struct Block
{
    const char *what;
    QString text;
    Fields expected;
};

// Parses with "home" as the default type, which is why unlabelled numbers, e-mails and address
// parts carry the home prefix. On a mismatch it prints the label, then the found keys joined with
// ',' and the found values joined with '|', both in the map's own order.
void expectFields(const Block &block)
{
    const Fields found = ZeltorCardzap::analyzeString(block.text, "home");
    EXPECT_EQ(found, block.expected)
        << block.what << "\nfound:    " << QStringList(found.keys()).join(u',').toStdString()
        << "\n"
        << QStringList(found.values()).join(u'|').toStdString();
}

TEST_F(Cardzap, FirstLineAlone)
{
    // A block without a line break is all first line: the e-mail, number and link are picked out
    // of it and what remains is the name. "cell" before the number makes it mobilePhone rather
    // than homePhone.
    const Block blocks[] = {
        {"an address alone is lower-cased",
         "John.Smith@Example.com",
         {{"homeEmail", "john.smith@example.com"}}},
        {"a word is a first name", "Madonna", {{"nameDict.first", "Madonna"}}},
        {"a number alone is kept as typed", "555-123-4567", {{"homePhone", "555-123-4567"}}},
        {"a link alone", "www.example.com", {{"url", "www.example.com"}}},
        {"a name with an address, a number and a link",
         "John Smith john@example.com cell 555-123-4567 www.example.com",
         merged({name("John", "Smith"),
                 {{"homeEmail", "john@example.com"},
                  {"mobilePhone", "555-123-4567"},
                  {"url", "www.example.com"}}})},
    };
    for (const Block &block : blocks)
        expectFields(block);
}

TEST_F(Cardzap, RemainingLinesByTheirNumber)
{
    // Sets the captured log level to 1 before parsing; the log check after the loop reads the
    // lines written at this level.
    setLevel(1);
    // After the name line, the number of remaining lines and their content decide the fields. A
    // lone digit-free line is org; two such lines are job, then org; a street line fills street; a
    // "City, ST 62704" line fills city, state, postal and the home country. Two street lines are
    // joined with a carriage return ("12 Main St\rBuilding B"). Extra job lines are joined with "
    // - ", the later one first ("East Region - Sales"). Seven lines fill nothing but the name.
    // Some counts set job or org to an empty string, and the expectations must list that key.
    const Block blocks[] = {
        {"one line without digits is the organisation", "Jane Doe\nAcme Corp",
         merged({name("Jane", "Doe"), {{"org", "Acme Corp"}}})},
        {"one street line", "Jane Doe\n12 Main St",
         merged({name("Jane", "Doe"), {{"homeAddrDict.street", "12 Main St"}}})},
        {"one city line", "Jane Doe\nSpringfield, IL 62704",
         merged({name("Jane", "Doe"),
                 {{"homeAddrDict.city", "Springfield"},
                  {"homeAddrDict.state", "IL"},
                  {"homeAddrDict.postal", "62704"},
                  {"homeAddrDict.country", "United States"}}})},
        {"two lines without digits are job and organisation", "Jane Doe\nEngineer\nAcme Corp",
         merged({name("Jane", "Doe"), {{"job", "Engineer"}, {"org", "Acme Corp"}}})},
        {"organisation and street", "Jane Doe\nAcme Corp\n12 Main St",
         merged(
             {name("Jane", "Doe"), {{"org", "Acme Corp"}, {"homeAddrDict.street", "12 Main St"}}})},
        {"street and city line", "Jane Doe\n12 Main St\nSpringfield, IL 62704",
         merged({name("Jane", "Doe"),
                 address("12 Main St", "Springfield", "IL", "62704", "United States")})},
        {"a street line, then a line without digits: the organisation",
         "Jane Doe\n12 Main St\nAcme Corp",
         merged(
             {name("Jane", "Doe"), {{"org", "Acme Corp"}, {"homeAddrDict.street", "12 Main St"}}})},
        {"three lines", "Jane Doe\nAcme Corp\n12 Main St\nSpringfield, IL 62704",
         merged({name("Jane", "Doe"),
                 {{"org", "Acme Corp"}},
                 address("12 Main St", "Springfield", "IL", "62704", "United States")})},
        {"four lines", "Jane Doe\nEngineer\nAcme Corp\n12 Main St\nSpringfield, IL 62704",
         merged({name("Jane", "Doe"),
                 {{"job", "Engineer"}, {"org", "Acme Corp"}},
                 address("12 Main St", "Springfield", "IL", "62704", "United States")})},
        {"four lines, a country after the city line",
         "Jane Doe\nEngineer\n12 Main St\nSpringfield, IL 62704\nUSA",
         merged({name("Jane", "Doe"),
                 {{"job", "Engineer"}, {"org", ""}},
                 address("12 Main St", "Springfield", "IL", "62704", "USA")})},
        {"five lines with a second street line",
         "Jane Doe\nAcme Corp\nEngineer\n12 Main St\nBuilding B\nSpringfield IL 62704",
         merged(
             {name("Jane", "Doe"),
              {{"job", "Engineer"}, {"org", "Acme Corp"}},
              address("12 Main St\rBuilding B", "Springfield", "IL", "62704", "United States")})},
        {"five lines: the city line after a street is not glued to it",
         "Jane Doe\nJob\nOrg\n123 Main St\nSpringfield IL 62701\nUSA",
         merged({name("Jane", "Doe"),
                 {{"job", "Org"}, {"org", "Job"}},
                 address("123 Main St", "Springfield", "IL", "62701", "USA")})},
        {"five lines, a street on line 4 is kept",
         "Jane Doe\nAcme Corp\nSales\nEast Region\n12 Main St\nSpringfield IL 62704",
         merged({name("Jane", "Doe"),
                 {{"job", "East Region - Sales"}, {"org", "Acme Corp"}},
                 address("12 Main St", "Springfield", "IL", "62704", "United States")})},
        {"six lines",
         "Jane Doe\nEngineer\nAcme Corp\n100 Queen St W\nSuite 5\nToronto ON M5H 2N2\nCanada",
         merged({name("Jane", "Doe"),
                 {{"job", "Engineer"}, {"org", "Acme Corp"}},
                 address("100 Queen St W\rSuite 5", "Toronto", "ON", "M5H 2N2", "Canada")})},
        {"seven lines store nothing from them", "Jane Doe\na\nb\nc\nd\ne\nf\ng",
         name("Jane", "Doe")},
        {"no line break: the first line only", "Jane Doe", name("Jane", "Doe")},
    };
    for (const Block &block : blocks)
        expectFields(block);
    // the lines that fit no count are logged: seven of them, and none after a lone first line
    EXPECT_EQ(lines(), (QStringList{
                           "[ZeltorCardzap analyzeString:defaultType:] - UNEXPECTED workArray = "
                           "(a, b, c, d, e, f, g)",
                           "[ZeltorCardzap analyzeString:defaultType:] - UNEXPECTED workArray = ()",
                       }));
}

// A line after the city line is its country only when it names one; otherwise it keeps its place
// among the job and organisation lines, whichever comes first.
TEST_F(Cardzap, CountryLine_OnlyWhenItNamesACountry)
{
    // In the first case the line right after the city line becomes job and the next one org. A
    // country spelling such as "U.K." or "USA" is kept as written in the country field, and org is
    // then present but empty.
    const Block blocks[] = {
        {"four lines, the organisation after the city line",
         "Jane Doe\n42 Elm Street\nSpringfield, IL 62704\nAcme Widgets\nSales Manager",
         merged({name("Jane", "Doe"),
                 {{"job", "Acme Widgets"}, {"org", "Sales Manager"}},
                 address("42 Elm Street", "Springfield", "IL", "62704", "United States")})},
        {"four lines, a spelling of a country after the city line",
         "Jane Doe\nEngineer\n10 High St\nLondon SW1A 1AA\nU.K.",
         merged({name("Jane", "Doe"),
                 {{"job", "Engineer"}, {"org", ""}},
                 address("10 High St", "London", "", "SW1A 1AA", "U.K.")})},
        {"five lines, the organisation and the job after the city line",
         "Jane Doe\n42 Elm Street\nSpringfield, IL 62704\nAcme Widgets\nSales Manager\n"
         "Engineering",
         merged({name("Jane", "Doe"),
                 {{"job", "Engineering - Sales Manager"}, {"org", "Acme Widgets"}},
                 address("42 Elm Street", "Springfield", "IL", "62704", "United States")})},
        {"five lines, the organisation and the job before the city line, a country after it",
         "Jane Doe\nAcme Widgets\nSales Manager\n42 Elm Street\nSpringfield, IL 62704\nCanada",
         merged({name("Jane", "Doe"),
                 {{"job", "Sales Manager"}, {"org", "Acme Widgets"}},
                 address("42 Elm Street", "Springfield", "IL", "62704", "Canada")})},
    };
    for (const Block &block : blocks)
        expectFields(block);
}

// A firm's name ends with its legal form (the ISO 20275 abbreviations): it is the organisation
// wherever it stands among the lines that are no address, the others the job.
TEST_F(Cardzap, ALineEndingWithALegalFormIsTheOrganisation)
{
    // Each firm line ends with a legal form ("KG", "Inc."), so it is org. The Canadian block below
    // shows a digit-free line without one, "Maple Software", landing in job. The German layout has
    // no state, so state is expected empty.
    const Block blocks[] = {
        {"alone beside a German address and its country",
         "Zeno Zeh\nZeh & Söhne KG\nRingstraße 12\n80331 München\nDeutschland",
         merged({name("Zeno", "Zeh"),
                 {{"job", ""}, {"org", "Zeh & Söhne KG"}},
                 address("Ringstraße 12", "München", "", "80331", "Deutschland")})},
        {"after the job, beside a US address and its country",
         "Jane Roe\nSales Manager\nMaple Software Inc.\n100 Main St\nSpringfield, IL 62704\nUSA",
         merged({name("Jane", "Roe"),
                 {{"job", "Sales Manager"}, {"org", "Maple Software Inc."}},
                 address("100 Main St", "Springfield", "IL", "62704", "USA")})},
    };
    for (const Block &block : blocks)
        expectFields(block);
}

// E-mail, phone and link lines are taken out before the rest are counted, so "Acme Corp" still
// stands alone as org.
TEST_F(Cardzap, LinesWithAddressesNumbersAndLinksAreTakenOut)
{
    // A label before a number ("Mobile:", "Fax") picks the field and is left out of the value,
    // while the number keeps the brackets and spaces it was written with.
    const Block blocks[] = {
        {"the e-mail line leaves the organisation alone", "Jane Doe\nAcme Corp\njane@acme.example",
         merged({name("Jane", "Doe"), {{"org", "Acme Corp"}, {"homeEmail", "jane@acme.example"}}})},
        {"one line gives an address and a number and is dropped once",
         "Jane Doe\nAcme Corp\njane@acme.example 555-123-4567",
         merged({name("Jane", "Doe"),
                 {{"org", "Acme Corp"},
                  {"homeEmail", "jane@acme.example"},
                  {"homePhone", "555-123-4567"}}})},
        {"a labelled number goes under its kind",
         "Jane Doe\nMobile: (555) 123-4567\nFax 555 765 4321",
         merged({name("Jane", "Doe"),
                 {{"mobilePhone", "(555) 123-4567"}, {"faxPhone", "555 765 4321"}}})},
        {"a link line", "Jane Doe\nhttps://acme.example/jane",
         merged({name("Jane", "Doe"), {{"url", "https://acme.example/jane"}}})},
    };
    for (const Block &block : blocks)
        expectFields(block);
    // an unlabelled number goes under the panel's own type
    const Fields work = ZeltorCardzap::analyzeString("Jane Doe\n555-123-4567", "work");
    EXPECT_EQ(work.value("workPhone"), "555-123-4567");
}

// A line of a town, a state and a postcode is an address line wherever it stands, and a ZIP+4
// ("62704-1234", the USPS's nine-digit ZIP Code) is its postcode, not a phone number.
TEST_F(Cardzap, ATownStateAndPostcodeLineIsAnAddressLineWhereverItStands)
{
    // A ZIP+4 is the postal code even alone or above the street, while "(217) 555-0100" below the
    // street is still a phone number. A city line above the street still fills street and city
    // together.
    const Block blocks[] = {
        {"a ZIP+4 after the street", "Jane Doe\n12 Main St\nSpringfield, IL 62704-1234",
         merged({name("Jane", "Doe"),
                 address("12 Main St", "Springfield", "IL", "62704-1234", "United States")})},
        {"a ZIP+4 alone", "Jane Doe\nSpringfield, IL 62704-1234",
         merged({name("Jane", "Doe"),
                 {{"homeAddrDict.city", "Springfield"},
                  {"homeAddrDict.state", "IL"},
                  {"homeAddrDict.postal", "62704-1234"},
                  {"homeAddrDict.country", "United States"}}})},
        {"the city line above the street", "Jane Doe\nSpringfield, IL 62704\n12 Main St",
         merged({name("Jane", "Doe"),
                 address("12 Main St", "Springfield", "IL", "62704", "United States")})},
        {"a ZIP+4 above the street, a phone number below",
         "Jane Doe\nAcme Corp\nSpringfield IL 62704-1234\n12 Main St\n(217) 555-0100",
         merged({name("Jane", "Doe"),
                 {{"org", "Acme Corp"}, {"homePhone", "(217) 555-0100"}},
                 address("12 Main St", "Springfield", "IL", "62704-1234", "United States")})},
    };
    for (const Block &block : blocks)
        expectFields(block);
}

// Address blocks as each country's post writes them, in Latin letters: every part lands in its
// field in the country's own layout, whatever the user's language and home country, and no line
// of an address becomes the organisation or the job. Numbers keep the punctuation they were
// written with.
struct CountryBlock
{
    // Printed by SCOPED_TRACE and used as the label of the block.
    const char *country;
    QString text;
    Fields expected;
};

// Runs each block under the locale named by the test parameter, with the stored default country
// removed, so the country of each block comes from its own text or layout.
class PastedAddresses : public Cardzap, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        Cardzap::SetUp();
        // Replaces the en_US locale the base SetUp chose; the base SetUp must run first, or it
        // would undo this.
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam())));
        UserDefaults::standard().removeObjectForKey(zeltor::kDefaultCountryKey);
    }
};

TEST_P(PastedAddresses, EachPartInItsFieldInTheLayoutOfItsCountry)
{
    // The country is expected as the block wrote it ("USA", "Deutschland"), and state stays empty
    // where the layout has none. The Japanese block puts the ward "Chiyoda-ku" in city and "Tokyo"
    // in state.
    const CountryBlock blocks[] = {
        {"DE", "Max Mustermann\nHeidestraße 19\n51147 Köln\nDeutschland\nTel. +49 221 1234567",
         merged({name("Max", "Mustermann"),
                 {{"homePhone", "+49 221 1234567"}},
                 address("Heidestraße 19", "Köln", "", "51147", "Deutschland")})},
        {"GB, the postcode on a line of its own",
         "Ada Lovelace\nAnalytical Engines Ltd\n10 Downing Street\nLondon\nSW1A 2AA\n"
         "United Kingdom",
         merged({name("Ada", "Lovelace"),
                 {{"job", ""}, {"org", "Analytical Engines Ltd"}},
                 address("10 Downing Street", "London", "", "SW1A 2AA", "United Kingdom")})},
        {"GB, town and postcode on one line",
         "Ada Lovelace\n10 Downing Street\nLondon SW1A 2AA\n"
         "United Kingdom",
         merged({name("Ada", "Lovelace"),
                 address("10 Downing Street", "London", "", "SW1A 2AA", "United Kingdom")})},
        {"US", "John Smith\n1600 Pennsylvania Ave NW\nWashington, DC 20500\nUSA\n(202) 456-1111",
         merged({name("John", "Smith"),
                 {{"homePhone", "(202) 456-1111"}},
                 address("1600 Pennsylvania Ave NW", "Washington", "DC", "20500", "USA")})},
        {"FR", "Marie Curie\n12 rue de Rivoli\n75001 Paris\nFrance",
         merged({name("Marie", "Curie"),
                 address("12 rue de Rivoli", "Paris", "", "75001", "France")})},
        {"CA", "Jane Roe\nMaple Software\n100 Queen St W\nToronto ON M5H 2N2\nCanada",
         merged({name("Jane", "Roe"),
                 {{"job", "Maple Software"}, {"org", ""}},
                 address("100 Queen St W", "Toronto", "ON", "M5H 2N2", "Canada")})},
        {"JP, in Latin letters", "Taro Yamada\n1-1 Chiyoda\nChiyoda-ku, Tokyo\n100-0001\nJapan",
         merged({name("Taro", "Yamada"),
                 {{"job", ""}, {"org", ""}},
                 address("1-1 Chiyoda", "Chiyoda-ku", "Tokyo", "100-0001", "Japan")})},
    };
    for (const CountryBlock &block : blocks) {
        // Tags any failure inside expectFields with the country, because the same blocks run once
        // per locale.
        SCOPED_TRACE(block.country);
        expectFields({block.country, block.text, block.expected});
    }
}

// Two instances of the suite, prefixed Locales: instance 0 runs under "C" and instance 1 under
// de_DE.
INSTANTIATE_TEST_SUITE_P(Locales, PastedAddresses, ::testing::Values("C", "de_DE"));

// An address that names no country is in the home country where it is written as the home
// country writes it, and in the country whose layout it is written in otherwise.
TEST_F(Cardzap, AnAddressWithoutACountryIsInTheCountryOfItsLayout)
{
    // German locale and no stored country. The German-layout block with no country line gets
    // "Deutschland", while the US-layout block gets "United States".
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    UserDefaults::standard().removeObjectForKey(zeltor::kDefaultCountryKey);
    expectFields({"a German address at home in Germany",
                  "Max Mustermann\nHeidestraße 19\n51147 Köln",
                  merged({name("Max", "Mustermann"),
                          address("Heidestraße 19", "Köln", "", "51147", "Deutschland")})});
    expectFields({"a US address from Germany", "John Smith\n1 Main St\nSpringfield, IL 62704",
                  merged({name("John", "Smith"),
                          address("1 Main St", "Springfield", "IL", "62704", "United States")})});
}

// Pasted mail and web text ends its lines with CR LF: no field keeps a carriage return.
TEST_F(Cardzap, CarriageReturnLineFeedLineEnds)
{
    // The trailing CR LF leaves an empty last line that adds no field. The three remaining lines
    // give the same fields as the LF-only "three lines" case.
    expectFields({"CR LF", "Jane Doe\r\nAcme Corp\r\n12 Main St\r\nSpringfield, IL 62704\r\n",
                  merged({name("Jane", "Doe"),
                          {{"org", "Acme Corp"}},
                          address("12 Main St", "Springfield", "IL", "62704", "United States")})});
    // A lone CR also ends a line, so "Acme Corp" is still the second line and becomes org.
    expectFields(
        {"CR", "Jane Doe\rAcme Corp", merged({name("Jane", "Doe"), {{"org", "Acme Corp"}}})});
}

TEST_F(Cardzap, NameCaseSetsTheLettersOfNamesAndPlaces)
{
    // Each word mixes upper and lower case, so every setting changes it differently.
    const QString text = "jANE dOE\nacme CORP\n12 main st\nspringfield, il 62704";
    struct Case
    {
        int nameCase;
        const char *first, *org, *street, *city;
    };
    // 0 keeps the letters as typed, 1 upper-cases, 2 capitalises each word and 3 lower-cases. For
    // example, setting 2 turns "acme CORP" into "Acme Corp".
    const Case cases[] = {
        {0, "jANE", "acme CORP", "12 main st", "springfield"},
        {1, "JANE", "ACME CORP", "12 MAIN ST", "SPRINGFIELD"},
        {2, "Jane", "Acme Corp", "12 Main St", "Springfield"},
        {3, "jane", "acme corp", "12 main st", "springfield"},
    };
    for (const Case &c : cases) {
        // SetUp does not write kNameCaseKey, so the last value here, 3, stays in the defaults
        // after this test.
        UserDefaults::standard().setInteger(c.nameCase, ZeltorCardzap::kNameCaseKey);
        const Fields found = ZeltorCardzap::analyzeString(text, "home");
        EXPECT_EQ(found.value("nameDict.first"), c.first) << c.nameCase;
        EXPECT_EQ(found.value("org"), c.org) << c.nameCase;
        EXPECT_EQ(found.value("homeAddrDict.street"), c.street) << c.nameCase;
        EXPECT_EQ(found.value("homeAddrDict.city"), c.city) << c.nameCase;
        // state, postal code and country keep their letters as written
        EXPECT_EQ(found.value("homeAddrDict.state"), "il") << c.nameCase;
        // Only one digit-free line follows the name, so under every setting it is org and no job
        // key appears.
        EXPECT_FALSE(found.contains("job")) << c.nameCase;
    }
}

} // namespace
