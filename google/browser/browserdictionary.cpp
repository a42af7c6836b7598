/*
 * Builds the browser's row dictionary for a Google contact from the tolvane accessors, with two
 * icon images chosen by type and gender. The four address keys are added apart from the rest:
 * browserDictionaryWithoutAddresses builds a row without them, addBrowserAddresses adds them once,
 * and tolvaneBrowserDictionary does both. Icon images come through a cache that lives for the
 * whole process, keyed by the current image search paths and the name.
 */
#include "google/browser/browserdictionary.h"

#include "google/browser/namedictionary.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "platform/defaults/userdefaults.h"

#include <QDir>
#include <QHash>
#include <QImage>

namespace tolvane {

namespace {

// The keys a row's addresses are read into.
const QString kHomeLocation = QStringLiteral("homeLocation");
const QString kWorkLocation = QStringLiteral("workLocation");
// The presence of this key is what marks a row as holding all four address keys.
const QString kHomeAddrDict = QStringLiteral("homeAddrDict");
const QString kWorkAddrDict = QStringLiteral("workAddrDict");

// The application's image of that name; a null image when there is none. Every row of a fetch
// asks for one of a few images, and a missing one is looked for under every image format, so
// each is read once for the folders it is searched in.
QImage imageNamed(const QString &name)
{
    // Holds every image asked for, null ones included, for the life of the process.
    static QHash<QString, QImage> read;
    // The search paths are part of the key, so after the "images" search paths change a name is
    // read again from the new folders; e.g. paths "a" and "b" and name "Male" give "a\nb\nMale".
    const QString key = QDir::searchPaths(QStringLiteral("images")).join(u'\n') + u'\n' + name;
    const auto found = read.constFind(key);
    if (found != read.cend())
        return *found;
    // A null image is stored too, so a missing name is not searched for again.
    return *read.insert(key, QImage(QStringLiteral("images:") + name));
}

QString typeIcon(bool company, bool hasImage)
{
    // A company gets the company icon whether or not it has a photo.
    if (company)
        return QStringLiteral("Company");
    return hasImage ? QStringLiteral("Account") : QStringLiteral("Blank32");
}

QString genderIcon(bool company, const QString &gender)
{
    // The preference is read on each call; setContactBrowserArray sets it before rows are built.
    if (company || !UserDefaults::standard().boolForKey(googlekeys::useGenderBasedImages))
        return QStringLiteral("Blank32");
    // Only exact "M" or "F" choose an icon; any other value, empty included, falls through to
    // Blank32.
    if (gender == u"M")
        return QStringLiteral("Male");
    if (gender == u"F")
        return QStringLiteral("Female");
    return QStringLiteral("Blank32");
}

} // namespace

QString typeIconName(const GDataEntryContact &contact)
{
    // Reads the contact itself; the row builder calls the inner helper with values it has already
    // read.
    return typeIcon(tolvaneIsCompany(contact), tolvaneHasImage(contact));
}

QString genderIconName(const GDataEntryContact &contact)
{
    return genderIcon(tolvaneIsCompany(contact), tolvaneGender(contact));
}

QVariantMap googleAddressDictionary(const zeltor::GoogleAddress &address)
{
    // Six keys, one per address part, with the values taken as they stand.
    return {
        {QStringLiteral("street1"), address.street1}, {QStringLiteral("street2"), address.street2},
        {QStringLiteral("city"), address.city},       {QStringLiteral("state"), address.state},
        {QStringLiteral("postal"), address.postal},   {QStringLiteral("country"), address.country}};
}

QVariantMap tolvaneBrowserDictionary(const GDataEntryContact &contact)
{
    QVariantMap row = browserDictionaryWithoutAddresses(contact);
    addBrowserAddresses(row, contact);
    return row;
}

QVariantMap browserDictionaryWithoutAddresses(const GDataEntryContact &contact)
{
    // Each value read once: every read of the contact's program property asks the preferences
    // again, and a fetch builds 25,000 rows.
    const bool hasImage = tolvaneHasImage(contact);
    const bool company = tolvaneIsCompany(contact);
    const QString title = tolvaneTitle(contact);
    // Computed once and used both for the row's image and for the icon name in nameWithImage.
    const QString typeIconName = typeIcon(company, hasImage);
    // photoLink is an empty string when there is no image; imageLoaded, newImage and delta start
    // at false, empty and 0.
    return {
        {QStringLiteral("gID"), contact.identifier()},
        {QStringLiteral("abid"), tolvaneABID(contact)},
        {QStringLiteral("hasImage"), hasImage},
        {QStringLiteral("gHasExP"), tolvaneHasExtendedProperties(contact)},
        {QStringLiteral("photoLink"), hasImage ? tolvanePhotoLink(contact) : QStringLiteral("")},
        {QStringLiteral("imageLoaded"), false},
        {QStringLiteral("image"), imageNamed(typeIconName)},
        {QStringLiteral("newImage"), QStringLiteral("")},
        {QStringLiteral("name"), title},
        {QStringLiteral("nameWithImage"), QVariant::fromValue(NameWithImage{title, typeIconName})},
        {QStringLiteral("homeEmail"), tolvaneHomeEmail(contact)},
        {QStringLiteral("workEmail"), tolvaneWorkEmail(contact)},
        {QStringLiteral("mobilePhone"), tolvaneMobilePhone(contact)},
        {QStringLiteral("homePhone"), tolvaneHomePhone(contact)},
        {QStringLiteral("workPhone"), tolvaneWorkPhone(contact)},
        {QStringLiteral("org"), tolvaneOrg(contact)},
        {QStringLiteral("job"), tolvaneJob(contact)},
        {QStringLiteral("nameDict"), tolvaneNameDictionary(contact)},
        {QStringLiteral("homeIM"), tolvaneHomeIM(contact)},
        {QStringLiteral("homeIMType"), tolvaneHomeIMType(contact)},
        {QStringLiteral("workIM"), tolvaneWorkIM(contact)},
        {QStringLiteral("workIMType"), tolvaneWorkIMType(contact)},
        {QStringLiteral("notes"), tolvaneNote(contact)},
        {QStringLiteral("isCo"), company},
        {QStringLiteral("gender"), tolvaneGenderInt(contact)},
        {QStringLiteral("genderImage"), imageNamed(genderIcon(company, tolvaneGender(contact)))},
        {QStringLiteral("delta"), 0},
    };
}

bool hasBrowserAddresses(const QVariantMap &row)
{
    return row.contains(kHomeAddrDict);
}

void addBrowserAddresses(QVariantMap &row, const GDataEntryContact &contact)
{
    // Returns early, so calling it again on a row leaves the existing address values untouched.
    if (hasBrowserAddresses(row))
        return;
    // Each address is read once and serves both its location text and its dictionary.
    const zeltor::GoogleAddress home = tolvaneHomeAddress(contact);
    const zeltor::GoogleAddress work = tolvaneWorkAddress(contact);
    row.insert(kHomeLocation, tolvaneLocation(home));
    row.insert(kWorkLocation, tolvaneLocation(work));
    row.insert(kHomeAddrDict, googleAddressDictionary(home));
    row.insert(kWorkAddrDict, googleAddressDictionary(work));
}

bool isBrowserAddressKey(const QString &key)
{
    // True for the four address keys only.
    return key == kHomeLocation || key == kWorkLocation || key == kHomeAddrDict ||
           key == kWorkAddrDict;
}

} // namespace tolvane
