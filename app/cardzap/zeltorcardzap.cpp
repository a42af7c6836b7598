#include "app/cardzap/zeltorcardzap.h"

#include "app/cardzap/legalforms.h"
#include "app/cardzap/pastedlines.h"
#include "foundation/log.h"
#include "foundation/parsers/countrynames.h"
#include "foundation/parsers/emailparser.h"
#include "foundation/parsers/nameparser.h"
#include "foundation/parsers/phoneparser.h"
#include "foundation/parsers/urlparser.h"
#include "foundation/text/textconversion.h"
#include "foundation/text/textpieces.h"
#include "foundation/text/zeltorstring.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/defaults/userdefaults.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace ZeltorCardzap {

namespace {

const QString kPrefixKey = QStringLiteral("nameDict.prefix");
const QString kFirstKey = QStringLiteral("nameDict.first");
const QString kNickKey = QStringLiteral("nameDict.nick");
const QString kLastKey = QStringLiteral("nameDict.last");
const QString kSuffixKey = QStringLiteral("nameDict.suffix");
const QString kOrgKey = QStringLiteral("org");
const QString kJobKey = QStringLiteral("job");
const QString kUrlKey = QStringLiteral("url");

// The keys that carry the panel's type: "homeEmail", "workAddrDict.city" and so on.
struct TypedKeys
{
    explicit TypedKeys(const QString &type)
        : email(type + QStringLiteral("Email"))
        , phone(type + QStringLiteral("Phone"))
        , street(type + QStringLiteral("AddrDict.street"))
        , city(type + QStringLiteral("AddrDict.city"))
        , state(type + QStringLiteral("AddrDict.state"))
        , postal(type + QStringLiteral("AddrDict.postal"))
        , country(type + QStringLiteral("AddrDict.country"))
    {}
    QString email, phone, street, city, state, postal, country;
};

bool hasDigits(const QString &line)
{
    return zeltor::countOfDigitsInString(line) > 0;
}

QString joinedRest(const QString &pre, const QString &post)
{
    return zeltor::clean(pre + u' ' + post);
}

// A phone number as the text writes it ("+49 221 123456", "(555) 123-4567"), where
// extractPhoneNumber gives its digits alone: the spaces, dashes and brackets a person put in stay.
// The extension, when there is one, is kept as extractPhoneNumber writes it.
QString writtenPhone(const QString &text, const QString &phone)
{
    const qsizetype extensionAt = phone.indexOf(QStringLiteral(" x"));
    const QString extension = extensionAt < 0 ? QString() : phone.mid(extensionAt);
    const QString digits = zeltor::extractDigits(extensionAt < 0 ? phone : phone.left(extensionAt));
    static const QStringView kBetweenDigits = u" .-/()";
    for (qsizetype start = 0; start < text.size() && !digits.isEmpty(); ++start) {
        const QChar opening = text.at(start);
        if (!opening.isDigit() && opening != u'+' && opening != u'(')
            continue;
        qsizetype matched = 0;
        qsizetype at = start;
        for (; at < text.size() && matched < digits.size(); ++at) {
            const QChar c = text.at(at);
            if (c == digits.at(matched))
                ++matched;
            else if (!(c == u'+' && at == start) && !kBetweenDigits.contains(c))
                break;
        }
        if (matched == digits.size())
            return text.mid(start, at - start) + extension;
    }
    return phone;
}

// The lines of an address among the other lines of a block: from the first line with a digit (a
// house number, a postcode) to the last, what stands between them (a town on its own line, a
// second street line), and a country named right after them. Where the street or the postcode
// stands in the address is the postal reader's to tell, in its country's layout, not the lines'.
struct AddressLines
{
    qsizetype first = -1;
    qsizetype last = -1; // inclusive

    bool contains(qsizetype index) const { return first >= 0 && index >= first && index <= last; }
};

AddressLines addressLinesOf(const QStringList &lines)
{
    AddressLines found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!hasDigits(lines.at(i)))
            continue;
        if (found.first < 0)
            found.first = i;
        found.last = i;
    }
    if (found.last >= 0 && found.last + 1 < lines.size() &&
        !postal::countryCodeForNameOrCode(lines.at(found.last + 1)).isEmpty())
        ++found.last;
    return found;
}

// The country of a pasted address: as the text names it, else the country whose layout it was
// read in, which is the home country wherever the address fits it; none where the text fits
// several countries' layouts alike ("75001 Paris" under an American home).
QString countryOf(const postal::AddressParts &parts, const QString &home)
{
    if (!parts.country.isEmpty())
        return parts.country;
    if (parts.countryCode.isEmpty())
        return QString();
    if (parts.countryCode == home)
        return VozuVeva::defaultCountry();
    const QString name = zeltor::countryNameForCode(parts.countryCode);
    return name.isEmpty() ? VozuVeva::defaultCountry() : name;
}

// A line holding a town, a state of its country and, last, a postcode of it ("Springfield, IL
// 62704-1234") is an address line wherever it stands: a ZIP+4 has the digits of a phone number,
// and the line may come above the street. A street line can read so in a layout that writes the
// postcode first ("1600 Pennsylvania Ave NW" as a Swiss postcode, town and canton), so the
// postcode must end the line. Its reading, where it is one.
std::optional<postal::AddressParts> townStateAndPostcode(const QString &line)
{
    const postal::AddressParts parts = postal::readAddress(line, postal::defaultCountryCode());
    if (parts.city.isEmpty() || parts.state.isEmpty() || parts.zip.isEmpty() ||
        !line.trimmed().endsWith(parts.zip))
        return std::nullopt;
    const postal::CountryFormat &country = postal::countryFormat(parts.countryCode);
    if (!postal::isState(country, parts.state) || !postal::isPostcode(country, parts.zip))
        return std::nullopt;
    return parts;
}

// The address lines in the order the postal reader reads them: a line of the town, state and
// postcode alone that stands above street lines goes below them, before a country line.
QStringList inReadingOrder(QStringList lines)
{
    qsizetype last = lines.size() - 1;
    if (last > 0 && !postal::countryCodeForNameOrCode(lines.at(last)).isEmpty())
        --last;
    for (qsizetype i = 0; i < last; ++i) {
        const std::optional<postal::AddressParts> parts = townStateAndPostcode(lines.at(i));
        if (parts && parts->street.isEmpty()) {
            lines.move(i, last);
            break;
        }
    }
    return lines;
}

// A postcode on a line of its own ("100-0001" in Japan) has the digits of a phone number: it is
// the postcode where the address it ends, read with the line before it and a country named after
// it, takes the whole line as its postcode.
bool isPostcodeLine(const QStringList &lines, qsizetype index)
{
    const QString &line = lines.at(index);
    if (index == 0)
        return false;
    QString address = lines.at(index - 1) + u'\n' + line;
    if (index + 1 < lines.size() &&
        !postal::countryCodeForNameOrCode(lines.at(index + 1)).isEmpty())
        address += u'\n' + lines.at(index + 1);
    return postal::readAddress(address, postal::defaultCountryCode()).zip == line;
}

// Applies the rules to one pasted block and collects the fields found.
class Analysis
{
public:
    explicit Analysis(const QString &defaultType)
        : m_keys(defaultType)
    {}

    void readFirstLine(const QString &line);
    QStringList takeFieldLines(const QStringList &lines);
    void readRemainingLines(const QStringList &lines);
    void applyNameCase();

    Fields fields;

private:
    bool takeEmail(QString &text);
    bool takePhone(QString &text);
    bool takeUrl(QString &text);
    void storeName(const QString &text);
    void storeAddress(const QStringList &lines, bool always);
    void storeJobAndOrg(const QStringList &others, qsizetype lineCount);

    TypedKeys m_keys;
};

bool Analysis::takeEmail(QString &text)
{
    if (text.isEmpty() || !zeltor::containsEmailAddress(text))
        return false;
    const zeltor::EmailFind found = zeltor::extractEmailAddress(text);
    fields.insert(m_keys.email, found.email);
    text = joinedRest(found.pre, found.post);
    return true;
}

bool Analysis::takePhone(QString &text)
{
    if (text.isEmpty() || !zeltor::containsPhoneNumber(text))
        return false;
    const zeltor::PhoneFind found = zeltor::extractPhoneNumber(text);
    fields.insert(found.type == zeltor::kPlainPhoneType ? m_keys.phone : found.type,
                  writtenPhone(text, found.phone));
    text = joinedRest(found.pre, found.post);
    return true;
}

bool Analysis::takeUrl(QString &text)
{
    if (text.isEmpty() || !zeltor::containsURL(text))
        return false;
    const zeltor::UrlFind found = zeltor::extractURL(text);
    fields.insert(kUrlKey, found.url);
    text = joinedRest(found.pre, found.post);
    return true;
}

void Analysis::storeName(const QString &text)
{
    const std::optional<zeltor::NameParts> name = zeltor::parseName(text);
    if (!name)
        return;
    fields.insert(kPrefixKey, name->prefix);
    fields.insert(kFirstKey, name->first);
    fields.insert(kNickKey, name->nick);
    fields.insert(kLastKey, name->last);
    fields.insert(kSuffixKey, name->suffix);
}

// The first line names the person; an address, a number or a link in it are taken out first.
void Analysis::readFirstLine(const QString &line)
{
    if (line.contains(u' ')) {
        QString rest = line;
        takeEmail(rest);
        takePhone(rest);
        takeUrl(rest);
        if (!rest.isEmpty())
            storeName(rest);
        return;
    }
    if (zeltor::containsEmailAddress(line))
        fields.insert(m_keys.email, zeltor::extractEmailAddress(line).email);
    else if (zeltor::containsPhoneNumber(line))
        fields.insert(m_keys.phone, line);
    else if (zeltor::containsURL(line))
        fields.insert(kUrlKey, line);
    else
        fields.insert(kFirstKey, line);
}

// Lines that hold an e-mail address, a phone number or a link give those fields and are done;
// the others are left for the rules by count.
QStringList Analysis::takeFieldLines(const QStringList &lines)
{
    QStringList left;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        // The digits of a phone number may be the postcode of an address line.
        if (zeltor::containsPhoneNumber(line) &&
            (townStateAndPostcode(line) || isPostcodeLine(lines, i))) {
            left.append(line);
            continue;
        }
        QString rest = line;
        const bool tookEmail = takeEmail(rest);
        const bool tookPhone = takePhone(rest);
        const bool tookUrl = takeUrl(rest);
        if (!tookEmail && !tookPhone && !tookUrl)
            left.append(line);
    }
    return left;
}

// The address lines read as one address. With always, every address key is stored, empty where
// the text has no such part; otherwise only the parts the text has, the street alone for a street
// line alone.
void Analysis::storeAddress(const QStringList &lines, bool always)
{
    const QString home = postal::defaultCountryCode();
    const postal::AddressParts parts =
        lines.isEmpty() ? postal::AddressParts{}
                        : postal::readAddress(inReadingOrder(lines).join(u'\n'), home);
    // The panels keep a second street line after a carriage return.
    const QString street = QString(parts.street).replace(u'\n', u'\r');
    if (always || !street.isEmpty())
        fields.insert(m_keys.street, street);
    const bool placed = !parts.city.isEmpty() || !parts.state.isEmpty() || !parts.zip.isEmpty() ||
                        !parts.country.isEmpty();
    if (!always && !placed)
        return;
    fields.insert(m_keys.city, parts.city);
    fields.insert(m_keys.state, parts.state);
    fields.insert(m_keys.postal, parts.zip);
    fields.insert(m_keys.country, placed ? countryOf(parts, home) : QString());
}

// The lines that are no part of the address name the job and the organisation. With one such
// line among three or fewer it is the organisation; among five, the first is the organisation,
// the next the job, and further ones lead the job; otherwise the first is the job and the last of
// the others the organisation. A line that ends with a legal form is the organisation all the same.
void Analysis::storeJobAndOrg(const QStringList &others, qsizetype lineCount)
{
    QString job, org;
    if (lineCount <= 3 && others.size() == 1) {
        org = others.first();
    } else if (lineCount == 5) {
        for (const QString &line : others) {
            if (org.isEmpty())
                org = line;
            else if (job.isEmpty())
                job = line;
            else
                job = line + QStringLiteral(" - ") + job;
        }
    } else {
        for (const QString &line : others) {
            if (job.isEmpty())
                job = line;
            else
                org = line;
        }
    }
    // A firm's name, known by its legal form, is the organisation wherever it stood.
    if (legalforms::namesACompany(job) && !legalforms::namesACompany(org))
        std::swap(job, org);
    const bool always = lineCount >= 4;
    if (always || !job.isEmpty())
        fields.insert(kJobKey, job);
    if (always || !org.isEmpty())
        fields.insert(kOrgKey, org);
}

void Analysis::readRemainingLines(const QStringList &lines)
{
    if (lines.isEmpty() || lines.size() > 6) {
        tlog::message(
            QStringLiteral("ZeltorCardzap"), QStringLiteral("analyzeString:defaultType:"),
            QStringLiteral("UNEXPECTED workArray = (%1)").arg(lines.join(QStringLiteral(", "))));
        return;
    }
    const AddressLines address = addressLinesOf(lines);
    QStringList addressLines, others;
    for (qsizetype i = 0; i < lines.size(); ++i)
        (address.contains(i) ? addressLines : others).append(lines.at(i));
    storeJobAndOrg(others, lines.size());
    storeAddress(addressLines, lines.size() >= 4);
}

void Analysis::applyNameCase()
{
    QString (*convert)(const QString &) = nullptr;
    switch (UserDefaults::standard().integerForKey(kNameCaseKey)) {
    case 2:
        convert = zeltor::capitalizedString;
        break;
    case 3:
        convert = [](const QString &text) {
            return text.toLower();
        };
        break;
    case 1:
        convert = [](const QString &text) {
            return text.toUpper();
        };
        break;
    default:
        return;
    }
    for (const QString &key : {kPrefixKey, kFirstKey, kNickKey, kLastKey, kSuffixKey, kJobKey,
                               kOrgKey, m_keys.street, m_keys.city}) {
        const auto field = fields.find(key);
        if (field != fields.end())
            *field = convert(*field);
    }
}

} // namespace

Fields analyzeString(const QString &text, const QString &defaultType)
{
    const PastedLines pasted = splitPastedText(text);
    Analysis analysis(defaultType);
    analysis.readFirstLine(pasted.first);
    analysis.readRemainingLines(analysis.takeFieldLines(pasted.others));
    analysis.applyNameCase();
    return analysis.fields;
}

} // namespace ZeltorCardzap
