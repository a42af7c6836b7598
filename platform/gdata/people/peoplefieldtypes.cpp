/*
 * Translates the type words of People values to GData rels or free labels and back, and IM
 * protocol words to GData protocol rels and back. Each field picks a table of type/rel pairs
 * through relsOf, and labelsOf adds type words that read as labels. readType and readProtocol map
 * People to GData, while writeType and writeProtocol map GData back to People. A word no table
 * knows passes through as it stands. The rel and label texts handed out on reading come from one
 * cache built on first use, so equal values share one string.
 */
#include "platform/gdata/people/peoplefieldtypes.h"

#include "platform/gdata/gdataconstants.h"

#include <QHash>

#include <span>

namespace peoplefieldtypes {

namespace {

// One People type word and the GData rel it reads as; the same pair serves both directions,
// matched by type when reading and by rel when writing.
struct TypeRel
{
    const char *type;
    const char *rel;
};

// The table for every field without one of its own: email, address and IM all take home, work and
// other.
constexpr TypeRel kHomeWorkOther[] = {
    {"home", kGDataContactHome},
    {"work", kGDataContactWork},
    {"other", kGDataContactOther},
};

// Phone types with their rels; a phone type not listed here and not in kPhoneLabels reads as a
// label.
constexpr TypeRel kPhoneTypes[] = {
    {"mobile", kGDataPhoneNumberMobile},   {"home", kGDataPhoneNumberHome},
    {"work", kGDataPhoneNumberWork},       {"workFax", kGDataPhoneNumberWorkFax},
    {"homeFax", kGDataPhoneNumberHomeFax}, {"pager", kGDataPhoneNumberPager},
    {"other", kGDataPhoneNumberOther},
};

// Organizations know only work; any other organization type is kept as a label.
constexpr TypeRel kOrganizationTypes[] = {
    {"work", kGDataContactWork},
};

// IM protocols, used only by readProtocol and writeProtocol, never by relsOf.
constexpr TypeRel kProtocols[] = {
    {"aim", kGDataIMProtocolAIM},     {"msn", kGDataIMProtocolMSN},
    {"yahoo", kGDataIMProtocolYahoo}, {"skype", kGDataIMProtocolSkype},
    {"qq", kGDataIMProtocolQQ},       {"googleTalk", kGDataIMProtocolGoogleTalk},
    {"icq", kGDataIMProtocolICQ},     {"jabber", kGDataIMProtocolJabber},
};

// Labels that stand for a People type of their own, in the case the user sees.
struct TypeLabel
{
    const char *type;
    const char *label;
};

// A phone of People type main reads as the label Main and goes back up as main, since GData has no
// rel for it here.
constexpr TypeLabel kPhoneLabels[] = {
    {"main", "Main"},
};

// Phone and organization have tables of their own; email, address and IM break out of the switch
// to kHomeWorkOther.
std::span<const TypeRel> relsOf(Field field)
{
    switch (field) {
    case Field::Phone:
        return kPhoneTypes;
    case Field::Organization:
        return kOrganizationTypes;
    case Field::Email:
    case Field::Address:
    case Field::IM:
        break;
    }
    return kHomeWorkOther;
}

// Only phones have types read as labels; every other field gets an empty span, so the label loops
// in readType and writeType do nothing for it.
std::span<const TypeLabel> labelsOf(Field field)
{
    if (field == Field::Phone)
        return kPhoneLabels;
    return {};
}

// The text of one of the tables' GData values, made once and shared by every value read, of which
// a full account holds a hundred thousand or more.
const QString &sharedText(const char *constant)
{
    // Keyed by the constant's pointer, not by its text, so only pointers taken from the tables
    // themselves are found, which is all that readType and readProtocol pass. As a function-local
    // static it is built once, on first call.
    static const QHash<const char *, QString> texts = [] {
        QHash<const char *, QString> all;
        for (const auto &table :
             {std::span<const TypeRel>(kHomeWorkOther), std::span<const TypeRel>(kPhoneTypes),
              std::span<const TypeRel>(kOrganizationTypes), std::span<const TypeRel>(kProtocols)}) {
            for (const TypeRel &entry : table)
                all.insert(entry.rel, QString::fromLatin1(entry.rel));
        }
        for (const TypeLabel &entry : kPhoneLabels)
            all.insert(entry.label, QString::fromLatin1(entry.label));
        return all;
    }();
    return *texts.find(constant);
}

// The text after '#' of a rel no table knows, so a rel from elsewhere still goes up as something.
QString relFragment(const QString &rel)
{
    // For a rel "x#custom" this gives "custom"; a rel with no '#' is sent whole.
    const qsizetype hash = rel.lastIndexOf(QLatin1Char('#'));
    return hash < 0 ? rel : rel.mid(hash + 1);
}

} // namespace

// An absent or empty type gives neither a rel nor a label. A type word in the field's table gives
// its shared rel, and a phone main gives the shared label Main. Any other word, such as a phone
// type "car", becomes the label exactly as read.
RelOrLabel readType(Field field, const std::optional<QString> &type)
{
    if (!type || type->isEmpty())
        return {};
    for (const TypeRel &entry : relsOf(field)) {
        if (*type == QLatin1String(entry.type))
            return {sharedText(entry.rel), std::nullopt};
    }
    for (const TypeLabel &entry : labelsOf(field)) {
        if (*type == QLatin1String(entry.type))
            return {std::nullopt, sharedText(entry.label)};
    }
    return {std::nullopt, *type};
}

std::optional<QString> writeType(Field field, const RelOrLabel &value)
{
    // A rel wins over a label. A known rel gives its type word, and an unknown rel gives its
    // fragment only when there is no label; otherwise the label decides.
    if (value.rel && !value.rel->isEmpty()) {
        for (const TypeRel &entry : relsOf(field)) {
            if (*value.rel == QLatin1String(entry.rel))
                return QString::fromLatin1(entry.type);
        }
        if (!value.label)
            return relFragment(*value.rel);
    }
    // A label matching a known label (Main for phones) goes back to its type word; any other label
    // is sent as the type word unchanged. With neither a rel nor a label, no type is written.
    if (value.label && !value.label->isEmpty()) {
        for (const TypeLabel &entry : labelsOf(field)) {
            if (*value.label == QLatin1String(entry.label))
                return QString::fromLatin1(entry.type);
        }
        return *value.label;
    }
    return std::nullopt;
}

// A known protocol word becomes its shared GData rel. An unknown word is kept as read, and an
// absent or empty one gives nothing.
std::optional<QString> readProtocol(const std::optional<QString> &protocol)
{
    if (!protocol || protocol->isEmpty())
        return std::nullopt;
    for (const TypeRel &entry : kProtocols) {
        if (*protocol == QLatin1String(entry.type))
            return sharedText(entry.rel);
    }
    return protocol;
}

// The reverse of readProtocol: a known rel goes back to its People word, and anything else,
// including a word kept as read, is sent as it stands.
std::optional<QString> writeProtocol(const std::optional<QString> &protocol)
{
    if (!protocol || protocol->isEmpty())
        return std::nullopt;
    for (const TypeRel &entry : kProtocols) {
        if (*protocol == QLatin1String(entry.rel))
            return QString::fromLatin1(entry.type);
    }
    return protocol;
}

} // namespace peoplefieldtypes
