#include "google/upload/postalelements.h"

#include "foundation/text/zeltorstring.h"
#include "google/download/multivaluemapping.h"
#include "google/entries/addresstextedit.h"
#include "google/upload/elementmapping.h"
#include "google/upload/labelmapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressformatter.h"
#include "platform/addressbook/postal/countrynaming.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

namespace postalelements {
namespace {

// The address keys whose values are cleaned; country and country code stay as they are.
const QString *const kCleanedAddressKeys[] = {&kABAddressStreetKey, &kABAddressCityKey,
                                              &kABAddressStateKey, &kABAddressZIPKey};

// The parts a download writes of a Google address, and so the parts an unchanged one holds.
const QString *const kReadAddressKeys[] = {&kABAddressStreetKey, &kABAddressCityKey,
                                           &kABAddressStateKey, &kABAddressZIPKey,
                                           &kABAddressCountryKey};

// Postal texts this short say nothing a letter could be sent with.
constexpr int kShortestPostalText = 4;

QVariantMap cleanedAddress(const QVariantMap &address)
{
    QVariantMap copy = address;
    for (const QString *key : kCleanedAddressKeys) {
        if (!copy.contains(*key))
            continue;
        const QString cleaned = zeltor::clean(copy.value(*key).toString());
        if (cleaned.isEmpty())
            copy.remove(*key);
        else
            copy.insert(*key, cleaned);
    }
    return copy;
}

QString postalText(const QVariantMap &copy)
{
    if (copy.size() == 1 &&
        (copy.contains(kABAddressCountryKey) || copy.contains(kABAddressCountryCodeKey)))
        return QString();
    return addressformatter::formattedAddress(copy);
}

// The book keeps a second street line after a carriage return, Google after a line feed.
QString withLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The parts beside the text, so that Google has nothing to split: the book's street whole, its
// country's code where the book names a country.
GDataAddressParts postalParts(const QVariantMap &address)
{
    const auto part = [&address](const QString &key) {
        return address.value(key).toString().trimmed();
    };
    const QString country = part(kABAddressCountryKey);
    QString code = part(kABAddressCountryCodeKey);
    if (code.isEmpty() && !country.isEmpty())
        code = postal::countryCodeForNameOrCode(country);
    return {withLineFeeds(part(kABAddressStreetKey)),
            {},
            {},
            part(kABAddressCityKey),
            part(kABAddressStateKey),
            part(kABAddressZIPKey),
            country,
            code.toUpper()};
}

// An address of the book as the upload sends it.
struct BookPostal
{
    QVariantMap address; // cleaned
    QString label;
    QString text;  // in its country's layout
    int index = 0; // in the book's multi-value
};

// What a download made of one of Google's addresses; no label for one the book never holds.
struct ReadPostal
{
    const GDataPostalAddress *google = nullptr;
    // What the download kept of it, else what a download makes of it today.
    QVariantMap address; // cleaned as the book's are
    // The download kept what it read: the book holds that reading, or the address was changed.
    bool kept = false;
    std::optional<QString> label;
};

bool sameParts(const QVariantMap &book, const QVariantMap &read)
{
    for (const QString *key : kReadAddressKeys) {
        if (withLineFeeds(book.value(*key).toString()) !=
            withLineFeeds(read.value(*key).toString()))
            return false;
    }
    return true;
}

// Whether the book still holds the reading the download gave of Google's address. A book written
// before downloads kept their readings holds what a reading under the home country of that time
// gave: a home country adds itself only where the address names no country, so the one that can
// have given a country the book holds is that country, and a home that added none read as no home
// at all.
bool readsAs(const QVariantMap &book, const ReadPostal &read)
{
    if (sameParts(book, read.address))
        return true;
    if (read.kept)
        return false;
    if (sameParts(book, cleanedAddress(tolvane::abAddressOf(*read.google, QString(), QString()))))
        return true;
    const QString country = book.value(kABAddressCountryKey).toString();
    const QString code = postal::countryCodeForNameOrCode(country);
    return !code.isEmpty() &&
           sameParts(book, cleanedAddress(tolvane::abAddressOf(*read.google, code, country)));
}

zeltor::GoogleAddress googleAddressOf(const QVariantMap &address)
{
    const auto part = [&address](const QString &key) {
        return address.value(key).toString();
    };
    const QStringList streets = withLineFeeds(part(kABAddressStreetKey)).split(u'\n');
    return {streets.value(0),         streets.mid(1).join(u'\n'), part(kABAddressCityKey),
            part(kABAddressStateKey), part(kABAddressZIPKey),     part(kABAddressCountryKey)};
}

void applyLabel(GDataPostalAddress &element, const QString &label)
{
    const labelmapping::RelOrLabel mapped = labelmapping::googleRelForLabel(label);
    element.rel = mapped.rel;
    element.label = mapped.label;
}

GDataPostalAddress newElement(const BookPostal &book)
{
    GDataPostalAddress element = GDataPostalAddress::postalAddressWithString(book.text);
    element.parts = postalParts(book.address);
    applyLabel(element, book.label);
    return element;
}

// Google's address with the parts the person changed changed in its own text, as the editor's
// street edit writes it; Google's parts take the same changes.
GDataPostalAddress editedElement(GDataPostalAddress google, const ReadPostal &read,
                                 const BookPostal &book)
{
    const zeltor::GoogleAddress shown = googleAddressOf(read.address);
    const zeltor::GoogleAddress wanted = googleAddressOf(book.address);
    google.stringValue = tolvane::editedAddressText(google.stringValue, shown, wanted);
    if (google.parts)
        tolvane::applyEdit(*google.parts, shown, wanted);
    else
        google.parts = postalParts(book.address);
    return google;
}

// For each book address, the index of Google's address it stands for, each taken once: first
// by the same parts under the same label, then by the same parts, then by the label alone (an
// address whose parts changed). An address the book never holds (a rel the download leaves out)
// stands for none; a book address without one is new.
struct Counterparts
{
    std::vector<std::optional<size_t>> index;
    std::vector<bool> unchanged;
};

Counterparts counterparts(const std::vector<BookPostal> &book, const std::vector<ReadPostal> &read)
{
    Counterparts found{std::vector<std::optional<size_t>>(book.size()),
                       std::vector<bool>(book.size(), false)};
    std::vector<bool> taken(read.size(), false);
    using Matches = std::function<bool(const BookPostal &, const ReadPostal &)>;
    const auto sameLabel = [](const BookPostal &b, const ReadPostal &r) {
        return r.label == b.label;
    };
    const auto same = [](const BookPostal &b, const ReadPostal &r) {
        return readsAs(b.address, r);
    };
    const std::pair<Matches, bool> rounds[] = {
        {[&](const BookPostal &b, const ReadPostal &r) { return same(b, r) && sameLabel(b, r); },
         true},
        {same, true},
        {sameLabel, false},
    };
    for (const auto &[matches, unchanged] : rounds) {
        for (size_t b = 0; b < book.size(); ++b) {
            for (size_t r = 0; r < read.size() && !found.index[b]; ++r) {
                if (taken[r] || !read[r].label || !matches(book[b], read[r]))
                    continue;
                found.index[b] = r;
                found.unchanged[b] = unchanged;
                taken[r] = true;
            }
        }
    }
    return found;
}

} // namespace

std::vector<std::optional<GDataPostalAddress>>
elementOfEachAddress(const MultiValue &addresses, const std::vector<GDataPostalAddress> &current,
                     const addressreadings::Readings &readings)
{
    std::vector<BookPostal> book;
    for (int index = 0; index < addresses.count(); ++index) {
        const QVariantMap address = cleanedAddress(addresses.valueAt(index).toMap());
        const QString text = postalText(address);
        if (text.size() >= kShortestPostalText)
            book.push_back({address, addresses.labelAt(index), text, index});
    }
    std::vector<ReadPostal> read;
    for (const GDataPostalAddress &google : current) {
        const std::optional<QVariantMap> kept = readings.of(google);
        read.push_back({&google, cleanedAddress(kept ? *kept : tolvane::abAddressOf(google)),
                        kept.has_value(), tolvane::abAddressLabelOf(google)});
    }
    const Counterparts found = counterparts(book, read);
    const elementmapping::PrimaryChoice primary(
        addresses, !current.empty(),
        std::any_of(current.begin(), current.end(),
                    [](const GDataPostalAddress &google) { return google.primary; }));
    std::vector<std::optional<GDataPostalAddress>> elements(std::size_t(addresses.count()));
    for (size_t b = 0; b < book.size(); ++b) {
        GDataPostalAddress element;
        if (const std::optional<size_t> r = found.index[b]) {
            element =
                found.unchanged[b] ? current[*r] : editedElement(current[*r], read[*r], book[b]);
            // Google's rel or label stays while it reads as the book's label: an address without
            // either reads as a work address.
            if (!found.unchanged[b] || read[*r].label != book[b].label)
                applyLabel(element, book[b].label);
        } else {
            element = newElement(book[b]);
        }
        element.primary = primary.isPrimary(book[b].index);
        elements[std::size_t(book[b].index)] = std::move(element);
    }
    return elements;
}

std::vector<GDataPostalAddress> elementsFor(const MultiValue &addresses,
                                            const std::vector<GDataPostalAddress> &current,
                                            const addressreadings::Readings &readings)
{
    std::vector<GDataPostalAddress> elements;
    for (std::optional<GDataPostalAddress> &element :
         elementOfEachAddress(addresses, current, readings)) {
        if (element)
            elements.push_back(std::move(*element));
    }
    return elements;
}

std::vector<GDataPostalAddress> unshownElements(const std::vector<GDataPostalAddress> &current)
{
    std::vector<GDataPostalAddress> unshown;
    for (const GDataPostalAddress &google : current) {
        if (!tolvane::abAddressLabelOf(google))
            unshown.push_back(google);
    }
    return unshown;
}

} // namespace postalelements
