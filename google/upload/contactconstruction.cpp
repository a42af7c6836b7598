/*
 * Builds new Google contact entries from an address-book person or from vCard data, and finds the
 * existing contact a vCard matches. factsFor reads the person once and folds the current upload
 * options into Facts. buildContact then fills the contact in a fixed order: title, organisation,
 * content, extended properties, list fields and batch ID. Source picks the few differences between
 * the two origins: how a company's organisation is named, whether a job alone makes an
 * organisation, the source marker, URL deduplication and the order of the list fields.
 */
#include "google/upload/contactconstruction.h"

#include "addressbook/fields/personemail.h"
#include "addressbook/fields/persontitle.h"
#include "addressbook/fields/personurls.h"
#include "addressbook/records/recordlookup.h"
#include "foundation/log.h"
#include "foundation/text/textdate.h"
#include "google/download/personlinks.h"
#include "google/entries/extendedproperty.h"
#include "google/entries/lineends.h"
#include "google/upload/uploadoptions.h"
#include "google/upload/workorganization.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"

#include <optional>

namespace contactconstruction {
namespace {

using contactfields::Field;

const QString kClass = QStringLiteral("GoogleContactTool");
// Operation labels passed to the log exactly as written; log lines for one operation are grouped
// under its label.
const QString kVCardOperation = QStringLiteral("newGoogleContactUsingVCardData:sourceAccoumt:");
const QString kExistingOperation = QStringLiteral("existingGoogleContactUsingVCardData:");
const QString kReturn = QStringLiteral("\r");
// Fills in the current time, giving "created: " followed by the formatted time.
const QString kCreatedFormat = QStringLiteral("created: %1");
const QString kDroppedSource = QStringLiteral("source: dropped vCard");
const QString kTransferSourceFormat = QStringLiteral("source: transfer from: %1");

// Where the person came from: read from the address book, or parsed out of vCard data.
enum class Source { AddressBook, VCard };

// What the person holds and what the options make of it.
struct Facts
{
    QString organization;
    QString job;
    std::optional<QString> note; // ends with a carriage return when non-empty
    QString companyTitle;
    QString personalTitle;
    bool isCompany = false;
    // True only when the job-title option is on and the job is non-empty.
    bool jobCarried = false;
    bool companyCarried = false;
    bool notesCarried = false;
    // Stays empty unless the URLs-in-notes option is on.
    QString urlList;
    // Stays empty unless the create-date option is on.
    QString createdText;
};

// A note property that is absent leaves note unset, which differs from an empty note. A non-empty
// note gets a trailing carriage return: "Call me" becomes "Call me\r", and "" stays "".
Facts factsFor(const PersonPtr &person, const QDateTime &now)
{
    const UploadOptions &options = UploadOptions::current();
    Facts facts;
    facts.organization = person->valueForProperty(kABOrganizationProperty).toString();
    facts.job = person->valueForProperty(kABJobTitleProperty).toString();
    const QVariant note = person->valueForProperty(kABNoteProperty);
    if (note.isValid()) {
        facts.note = note.toString();
        if (!facts.note->isEmpty() && !facts.note->endsWith(kReturn))
            facts.note->append(kReturn);
    }
    if (options.createDate)
        facts.createdText = kCreatedFormat.arg(textdate::format(now));
    // The company form and the personal form of the title; buildContact picks one of them by
    // isCompany.
    facts.companyTitle = AddressBookTool::googleTitleForPerson(person, true);
    facts.personalTitle = AddressBookTool::googleTitleForPerson(person, false);
    facts.isCompany = AddressBookTool::personIsCompany(person);
    facts.jobCarried = options.jobTitle && !facts.job.isEmpty();
    facts.companyCarried = options.company;
    facts.notesCarried = options.notes;
    if (options.urlsInNotes)
        facts.urlList = AddressBookTool::urlListForPerson(person);
    return facts;
}

std::optional<QString> carriedJob(const Facts &facts)
{
    return facts.jobCarried ? std::optional<QString>(facts.job) : std::nullopt;
}

// An organisation whose text differs from the company title goes in under its own name. When the
// two match, an organisation is made only for a carried job. For example, with organisation
// "Acme", company title "Acme" and job "CEO" carried, an address-book person gets an unnamed
// organisation titled CEO, while a vCard gets one with an empty name.
std::optional<GDataOrganization> companyOrganization(const Facts &facts, Source source)
{
    if (facts.organization != facts.companyTitle)
        return workOrganization(facts.organization, carriedJob(facts));
    if (!facts.jobCarried)
        return std::nullopt;
    // The title already names the company; the organisation only holds the job.
    const std::optional<QString> name =
        source == Source::VCard ? std::optional<QString>(QString()) : std::nullopt;
    return workOrganization(name, facts.job);
}

std::optional<GDataOrganization> personOrganization(const Facts &facts, Source source)
{
    // The organisation name is carried only when the company option is on and the name is
    // non-empty; the job rides along when it is carried.
    if (!facts.organization.isEmpty() && facts.companyCarried)
        return workOrganization(facts.organization, carriedJob(facts));
    // A carried job alone makes an organisation only for address-book people, never for vCards.
    if (facts.jobCarried && source == Source::AddressBook)
        return workOrganization(std::nullopt, facts.job);
    return std::nullopt;
}

void setOrganization(GDataEntryContact &contact, const Facts &facts, Source source)
{
    // A company's organisation replaces the contact's whole list, while a person's is appended to
    // it.
    if (facts.isCompany) {
        if (const auto organization = companyOrganization(facts, source))
            contact.setOrganizations({*organization});
        return;
    }
    if (const auto organization = personOrganization(facts, source))
        contact.addOrganization(*organization);
}

// The marker that says where a contact came from: the preference's tag for people (only when
// tagging is on), the card's source for vCards.
std::optional<QString> marker(Source source, const QString &sourceAccount)
{
    if (source == Source::VCard) {
        // A vCard with no source account is marked as dropped; otherwise the account name is put
        // into the transfer format.
        return sourceAccount.isEmpty() ? kDroppedSource : kTransferSourceFormat.arg(sourceAccount);
    }
    const UploadOptions &options = UploadOptions::current();
    // People get a marker only when the tag is non-empty and the tag-created option is on.
    if (options.tag.isEmpty() || !options.tagCreated)
        return std::nullopt;
    return options.tag;
}

QString urlText(const Facts &facts, Source source)
{
    if (facts.urlList.isEmpty())
        return QString();
    // For vCards, URLs that the note already holds are not repeated. The check compares the texts
    // with every line end turned into a line feed, so "\r" and "\n" forms match.
    if (source == Source::VCard && facts.note &&
        lineends::lineFeedsOnly(*facts.note).contains(lineends::lineFeedsOnly(facts.urlList)))
        return QString();
    return facts.urlList + kReturn;
}

QString tagText(const Facts &facts, Source source, const QString &sourceAccount)
{
    const QString urls = urlText(facts, source);
    const std::optional<QString> mark = marker(source, sourceAccount);
    // The marker is dropped when the note already contains it, even when notes are not carried
    // into the content. For example, URLs "a", mark "T" and created "created: X" give
    // "a\rT\rcreated: X".
    if (!mark || (facts.note && facts.note->contains(*mark)))
        return urls + facts.createdText;
    return urls + *mark + kReturn + facts.createdText;
}

void setContent(GDataEntryContact &contact, const Facts &facts, Source source,
                const QString &sourceAccount)
{
    const QString tag = tagText(facts, source, sourceAccount);
    // The note already ends in "\r", so adding another puts a blank line before the tag: "Hi\r"
    // becomes "Hi\r\r" followed by the tag. With no note and an empty tag, the content is left
    // unset.
    if (facts.note && !facts.note->isEmpty() && facts.notesCarried)
        contact.setContentWithString(*facts.note + kReturn + tag);
    else if (!tag.isEmpty())
        contact.setContentWithString(tag);
}

GDataEntryContactPtr buildContact(const PersonPtr &person, const ContactBuildingContext &context,
                                  const QDateTime &now, Source source, const QString &sourceAccount)
{
    const Facts facts = factsFor(person, now);
    const GDataEntryContactPtr contact = GDataEntryContact::contactEntryWithTitle(
        facts.isCompany ? facts.companyTitle : facts.personalTitle);
    setOrganization(*contact, facts, source);
    setContent(*contact, facts, source, sourceAccount);
    // Extended properties are written for both sources, stamped with the same now as the created
    // text.
    extendedproperty::abExtendedPropertiesFor(*contact, person, now);
    // Only the order of the list fields differs between the two sources; each field is still
    // subject to its option.
    if (source == Source::AddressBook) {
        contactfields::mapFieldsByOptions(
            *contact, person, context,
            {Field::Emails, Field::IMs, Field::Postals, Field::Phones, Field::Memberships});
    } else {
        contactfields::mapFieldsByOptions(
            *contact, person, context,
            {Field::Emails, Field::Phones, Field::Postals, Field::IMs, Field::Memberships});
    }
    // The batch ID is the person's unique ID, so the contact can be matched back to its person.
    contact->setBatchID(person->uniqueId());
    return contact;
}

// Null for null data and for data that holds no readable card, even after the retry.
PersonPtr personFromVCard(const QByteArray &data, const QString &operation)
{
    // Null data gives no person and writes no log line.
    if (data.isNull())
        return nullptr;
    if (const PersonPtr person = Person::fromVCardRepresentation(data))
        return person;
    // When the raw bytes fail to parse, the data is logged and parsed once more after a UTF-8
    // decode and re-encode round trip.
    tlog::message(kClass, operation, QStringLiteral("unable to create ABPerson from vCard data"));
    const QString text = QString::fromUtf8(data);
    tlog::value(kClass, operation, QStringLiteral("tempString"), text);
    return Person::fromVCardRepresentation(text.toUtf8());
}

} // namespace

GDataEntryContactPtr newGoogleContactUsingABPerson(const PersonPtr &person,
                                                   const ContactBuildingContext &context,
                                                   const QDateTime &now)
{
    return buildContact(person, context, now, Source::AddressBook, QString());
}

GDataEntryContactPtr newGoogleContactUsingVCardData(const QByteArray &data,
                                                    const QString &sourceAccount,
                                                    const ContactBuildingContext &context,
                                                    const QDateTime &now)
{
    const PersonPtr person = personFromVCard(data, kVCardOperation);
    // Without a person there is no identifier to link the contact by: nothing is made.
    if (!person)
        return nullptr;
    // These log lines record the parsed person's ID under both labels, and its first name or a
    // null marker.
    tlog::value(kClass, kVCardOperation, QStringLiteral("thisABPerson"), person->uniqueId());
    tlog::value(kClass, kVCardOperation,
                QStringLiteral("[thisABPerson valueForProperty:kABUIDProperty]"),
                person->uniqueId());
    tlog::value(kClass, kVCardOperation,
                QStringLiteral("[thisABPerson valueForProperty:kABFirstNameProperty]"),
                tlog::orNull(person->valueForProperty(kABFirstNameProperty).toString()));
    return buildContact(person, context, now, Source::VCard, sourceAccount);
}

// Looks the contact up in the lists by the person's emails, tried in order, and by their company
// title; no person gives a null contact.
GDataEntryContactPtr existingGoogleContactUsingVCardData(const QByteArray &data,
                                                         const GoogleContactLists &lists)
{
    const PersonPtr person = personFromVCard(data, kExistingOperation);
    return person ? personlinks::contactForABPerson(
                        lists, person,
                        {AddressBookTool::tryOrderedEmailAddressesForPerson(person),
                         AddressBookTool::googleTitleForPerson(person, true)})
                  : nullptr;
}

} // namespace contactconstruction
