// Loading the review rows from the engine's contacts.
#include "addressbook/google/abpersontolvane.h"
#include "addressbook/records/recordlookup.h"
#include "foundation/log.h"
#include "foundation/parsers/countrynames.h"
#include "foundation/text/textpieces.h"
#include "foundation/views/imagetext.h"
#include "google/browser/namedictionary.h"
#include "google/download/countryaddressreading.h"
#include "google/entries/addresselements.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/contactaddresshints.h"
#include "google/entries/flatteneddictionary.h"
#include "google/entries/postaladdressparsing.h"
#include "loader/review/googlepreviewwindowcontroller.h"
#include "loader/review/reviewkeys.h"
#include "loader/review/reviewrowmodels.h"
#include "loader/review/reviewtexts.h"
#include "platform/defaults/userdefaults.h"

#include <QLabel>
#include <QProgressBar>
#include <QTableView>

#include <algorithm>

namespace {

// Class name passed as the first argument to tlog::value when the me-card contact is logged.
const QString kClass = QStringLiteral("GooglePreviewWindowController");
// A paint per frame is as often as anyone can see the progress move.
constexpr qint64 kFrameMs = 16;

// Returns every contact when the user-default boolean named by option is set. Otherwise it returns
// only the contacts whose extendedProperties are empty, in their original order. For example,
// three contacts of which one has extended properties give a list of two unless the option is on.
std::vector<GDataEntryContactPtr> contactsToReview(const std::vector<GDataEntryContactPtr> &all,
                                                   const QString &option)
{
    if (UserDefaults::standard().boolForKey(option))
        return all;
    std::vector<GDataEntryContactPtr> unhinted;
    for (const GDataEntryContactPtr &contact : all) {
        if (contact->extendedProperties().empty())
            unhinted.push_back(contact);
    }
    return unhinted;
}

// A stable sort keeps rows with equal gTitle in the order they were built. So the several address
// rows of one contact keep their postal-address order, and equal titles keep contact-array order.
// The comparison is QString operator<, which is case-sensitive.
template <typename Row> void sortByTitle(QList<Row> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row &a, const Row &b) { return a.gTitle < b.gTitle; });
}

QImage placeholder()
{
    return imagetext::imageNamed(reviewtexts::placeholderImage);
}

} // namespace

// Fills the names table, then hands on to loadAddressesForReview on both the empty and the filled
// path. It stops without doing either if there is no tool, or if the window or tool goes away
// during a photo fetch.
void GooglePreviewWindowController::loadNamesForReview()
{
    if (!m_tool)
        return;
    // Kept as a member because loadAddressesForReview reads m_contacts afterwards instead of
    // asking the tool again.
    m_contacts = m_tool->contactArray();
    showReviewTabViewItem(reviewtexts::namesTabIdentifier);
    const std::vector<GDataEntryContactPtr> review =
        contactsToReview(m_contacts, reviewkeys::showAlreadyHintedNames);
    if (review.empty()) {
        m_names->setRows({});
        // -1 marks no current row, so an index from an earlier list is not carried over.
        m_currentName = -1;
        m_currentGoogleC.reset();
        // The addresses follow their own option, whatever the names list holds.
        loadAddressesForReview();
        return;
    }
    // The bar's maximum is the number of contacts under review. openUserInfoMessage starts the
    // count at 1, and each updateUserInfo in the loop adds one.
    openUserInfoMessage(reviewtexts::loadingNames, int(review.size()));
    const QPointer<GooglePreviewWindowController> self(this);
    QList<NameReviewRow> rows;
    rows.reserve(qsizetype(review.size()));
    // The me-card ID is looked up only when diagnostics are on. An empty meID turns off the
    // per-contact comparison below.
    const QString meID =
        tlog::diagnostics() ? tolvane::googleID(AddressBookTool::meAB()) : QString();
    for (const GDataEntryContactPtr &contact : review) {
        if (!meID.isEmpty() && contact->identifier() == meID)
            logThisContact(*contact);
        m_loadMessage = reviewtexts::loadingOne.arg(tolvane::tolvaneTitle(*contact));
        updateUserInfo();
        QImage photo;
        if (tolvane::tolvaneHasImage(*contact)) {
            // The fetch waits on the event loop, where this window may close and the engine go.
            GoogleContactTool *const tool = m_tool;
            const QByteArray data = tool->imageDataForURL(QUrl(tolvane::tolvanePhotoLink(*contact)),
                                                          tolvane::tolvanePhotoETag(*contact));
            // After the fetch returns, self is null if the window was destroyed and m_tool is null
            // if the engine went. Either way the load stops with no rows set, because members can
            // no longer be touched.
            if (!self || !m_tool)
                return;
            photo = QImage::fromData(data);
        }
        NameReviewRow row = nameRowFor(*contact);
        row.thisContact = contact;
        // Only photos that decode to a non-null image are recorded in m_loadedPhotos by gID. Empty
        // or undecodable data falls back to the placeholder and is not recorded.
        if (!photo.isNull())
            m_loadedPhotos.insert(row.gID);
        row.gImage = photo.isNull() ? placeholder() : photo;
        row.oImage = row.gImage;
        rows << row;
    }
    sortByTitle(rows);
    m_names->setRows(rows);
    m_currentName = -1;
    // Row 0 exists here because review was non-empty and every reviewed contact adds exactly one
    // row.
    m_namesTable->selectRow(0);
    m_namesTable->resizeColumnsToContents();
    m_namesTable->viewport()->update();
    closeUserInfo();
    loadAddressesForReview();
}

void GooglePreviewWindowController::logThisContact(const GDataEntryContact &contact) const
{
    tlog::value(
        kClass, QStringLiteral("loadNamesForReview:"), QStringLiteral("thisContact"),
        tlog::describe(QVariantMap{{QStringLiteral("gID"), contact.identifier()},
                                   {QStringLiteral("gTitle"), tolvane::tolvaneTitle(contact)}}));
}

NameReviewRow GooglePreviewWindowController::nameRowFor(const GDataEntryContact &contact)
{
    // Keys missing from the dictionary convert to an empty string or to false through QVariant.
    const QVariantMap names = tolvane::tolvaneNameDictionary(contact);
    NameReviewRow row;
    row.gID = contact.identifier();
    row.hasImage = tolvane::tolvaneHasImage(contact);
    row.gHasExP = tolvane::tolvaneHasExtendedProperties(contact);
    row.gTitle = tolvane::tolvaneTitle(contact);
    row.aFirst = names.value(QStringLiteral("first")).toString();
    row.aLast = names.value(QStringLiteral("last")).toString();
    row.aNick = names.value(QStringLiteral("nick")).toString();
    row.aMiddle = names.value(QStringLiteral("middle")).toString();
    row.isCompany = names.value(QStringLiteral("isCompany")).toBool();
    row.aCo = names.value(QStringLiteral("coName")).toString();
    row.keepReviewedAsLoaded();
    return row;
}

void GooglePreviewWindowController::loadAddressesForReview()
{
    const std::vector<GDataEntryContactPtr> review =
        contactsToReview(m_contacts, reviewkeys::showAlreadyHintedAddresses);
    // With nothing to review the table is cleared; unlike the names path, no progress is opened.
    if (review.empty()) {
        m_addresses->setRows({});
        m_currentAddress = -1;
        return;
    }
    // The maximum counts every reviewed contact, but contacts without postal addresses are skipped
    // without an update. For example, 10 contacts of which 4 have no address leave the bar at 1 +
    // 6 = 7 of 10 before it closes.
    openUserInfoMessage(reviewtexts::loadingAddresses, int(review.size()));
    QList<AddressReviewRow> rows;
    for (const GDataEntryContactPtr &contact : review) {
        if (contact->postalAddresses().empty())
            continue;
        m_loadMessage = reviewtexts::loadingOne.arg(tolvane::tolvaneTitle(*contact));
        updateUserInfo();
        // One contact adds one row per postal address, so it may add several rows or none.
        rows << addrsForContact(*contact);
    }
    sortByTitle(rows);
    m_addresses->setRows(rows);
    m_currentAddress = -1;
    // rows can be empty even when review is not, if no reviewed contact has a postal address.
    if (!rows.isEmpty())
        m_addressesTable->selectRow(0);
    m_addressesTable->resizeColumnsToContents();
    m_addressesTable->viewport()->update();
    closeUserInfo();
}

QList<AddressReviewRow>
GooglePreviewWindowController::addrsForContact(const GDataEntryContact &contact) const
{
    // Each flattened extended-property string is inflated into a key/value map; these maps are the
    // hints matched to addresses below.
    QList<QMap<QString, QString>> hints;
    for (const QString &flattened : tolvane::tolvaneExPAddresses(contact))
        hints << flatteneddictionary::inflateString(flattened);
    QList<AddressReviewRow> rows;
    for (const GDataPostalAddress &address : contact.postalAddresses()) {
        // The match key is the address text reduced by extractAlphanumerics, compared exactly with
        // a hint's googleAddressText. The first matching hint wins, and one hint may match several
        // addresses. Without a match the address is parsed instead.
        const QString letters = zeltor::extractAlphanumerics(address.stringValue);
        zeltor::GoogleAddress parts;
        const auto hint = std::find_if(hints.cbegin(), hints.cend(), [&](const auto &values) {
            return values.value(QStringLiteral("googleAddressText")) == letters;
        });
        if (hint != hints.cend())
            parts = unpackGoogleAddressDict(*hint);
        else
            parts = parsedAddress(address);
        const QMap<QString, QString> lines = tolvane::tolvaneRawAddress(address);
        AddressReviewRow row;
        row.gID = contact.identifier();
        row.thisLabel = tolvane::tolvaneLabel(address);
        row.gTitle = tolvane::tolvaneTitle(contact);
        row.gAddrText = address.stringValue;
        row.gLine1 = lines.value(QStringLiteral("gLine1"));
        row.gLine2 = lines.value(QStringLiteral("gLine2"));
        row.gLine3 = lines.value(QStringLiteral("gLine3"));
        row.gLine4 = lines.value(QStringLiteral("gLine4"));
        row.gLine5 = lines.value(QStringLiteral("gLine5"));
        row.aLine1 = parts.street1;
        row.aLine2 = parts.street2;
        // The two street lines are joined with a carriage return; "1 Main St" and "Apt 2" give "1
        // Main St\rApt 2". An empty street2 leaves street1 alone.
        row.aStreet =
            parts.street2.isEmpty() ? parts.street1 : parts.street1 + u'\r' + parts.street2;
        row.aCity = parts.city;
        row.aState = parts.state;
        row.aPostal = parts.postal;
        row.aCountry = parts.country;
        row.keepReviewedAsLoaded();
        rows << row;
    }
    return rows;
}

zeltor::GoogleAddress
GooglePreviewWindowController::parsedAddress(const GDataPostalAddress &address)
{
    // Read as every road reads a Google address; a country written as its code is shown by its
    // name, as the browser shows it.
    zeltor::GoogleAddress parts = tolvane::readAddressInCountryLayout(address);
    // An empty result from countryNameForCode keeps the parsed country as it was.
    const QString name = zeltor::countryNameForCode(parts.country);
    if (!name.isEmpty())
        parts.country = name;
    return parts;
}

zeltor::GoogleAddress
GooglePreviewWindowController::unpackGoogleAddressDict(const QMap<QString, QString> &address)
{
    zeltor::GoogleAddress parts;
    // The hint keeps the street escaped once; shown and sent again as escaped text it would
    // grow an "&amp;" at every review.
    const QString street = addresselements::decodedStreet(address.value(QStringLiteral("street")));
    // Splits at the first newline only. "A\nB\nC" gives street1 "A" and street2 "B\nC", and text
    // with no newline leaves street2 empty.
    const qsizetype lineBreak = street.indexOf(u'\n');
    parts.street1 = lineBreak < 0 ? street : street.left(lineBreak);
    parts.street2 = lineBreak < 0 ? QString() : street.mid(lineBreak + 1);
    // Missing keys yield empty strings from QMap::value.
    parts.city = address.value(QStringLiteral("city"));
    parts.state = address.value(QStringLiteral("state"));
    parts.postal = address.value(QStringLiteral("postal"));
    parts.country = address.value(QStringLiteral("country"));
    return parts;
}

// Builds a throwaway address carrying only rel and label, so the label text comes from the same
// tolvaneLabel used for real addresses. Empty arguments leave those fields default-constructed.
QString GooglePreviewWindowController::labelForRel(const QString &rel, const QString &label)
{
    GDataPostalAddress address;
    if (!rel.isEmpty())
        address.rel = rel;
    if (!label.isEmpty())
        address.label = label;
    return tolvane::tolvaneLabel(address);
}

tolvane::SplitTitle GooglePreviewWindowController::unpackGoogleTitle(const QString &title)
{
    return tolvane::unpackGoogleTitle(title);
}

// Must run before any updateUserInfo in a load, since it resets the counters and the text and
// paints once at once.
void GooglePreviewWindowController::openUserInfoMessage(const QString &message, int progressMax)
{
    m_loadProgress->setMinimum(0);
    m_updateTotalCount = progressMax;
    m_loadProgress->setMaximum(progressMax);
    // The count starts at 1, not 0, so the bar already shows progress before the first contact.
    m_updateCount = 1;
    m_loadProgress->setValue(m_updateCount);
    m_loadMessage = message;
    m_loadText->setText(message);
    m_loadProgress->show();
    m_loadText->show();
    m_progressPaints = 0;
    m_paintClock.invalidate();
    paintProgress();
}

void GooglePreviewWindowController::updateUserInfo()
{
    m_loadText->setText(m_loadMessage);
    ++m_updateCount;
    // The value is clamped so the count never exceeds the maximum. With 3 names the count starts
    // at 1 and reaches 4 after three updates, yet the bar shows 3 of 3.
    m_loadProgress->setValue(std::min(m_updateCount, m_updateTotalCount));
    // Paints at most once per kFrameMs. Between paints the text and value still change and are
    // drawn by the next paint, since the busy loop never lets scheduled paints run.
    if (!m_paintClock.isValid() || m_paintClock.elapsed() >= kFrameMs)
        paintProgress();
}

void GooglePreviewWindowController::paintProgress()
{
    // The loop holds the event loop, so the bar and text are painted here, not when it returns.
    m_loadProgress->repaint();
    m_loadText->repaint();
    ++m_progressPaints;
    // The clock restarts here, so the next throttle interval is measured from this paint.
    m_paintClock.start();
}

// Only hides the widgets; the counters stay as they are until the next openUserInfoMessage.
void GooglePreviewWindowController::closeUserInfo()
{
    m_loadProgress->hide();
    m_loadText->hide();
}
