#include "google/upload/contactupdate.h"

#include "addressbook/fields/persontitle.h"
#include "addressbook/fields/personurls.h"
#include "addressbook/records/recordlookup.h"
#include "google/entries/extendedproperty.h"
#include "google/entries/lineends.h"
#include "google/upload/elementmapping.h"
#include "google/upload/fieldprints.h"
#include "google/upload/googleelementkeys.h"
#include "google/upload/uploadoptions.h"
#include "google/upload/workorganization.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/gdata/gdataconstants.h"

#include <optional>
#include <vector>

namespace contactupdate {
namespace {

using contactfields::Field;

const QString kReturn = QStringLiteral("\r");

struct OrganizationFacts
{
    QString organization;
    QString job;
    bool jobCarried = false;
};

std::optional<QString> carriedJob(const OrganizationFacts &facts)
{
    return facts.jobCarried ? std::optional<QString>(facts.job) : std::nullopt;
}

// Marks the organisation primary; the others lose the mark, since a contact has at most one
// primary organisation.
void makeOnlyPrimary(std::vector<GDataOrganization> &organizations, std::size_t index)
{
    for (std::size_t i = 0; i < organizations.size(); ++i)
        organizations[i].primary = i == index;
    organizations[index].rel = QString::fromLatin1(kGDataContactWork);
}

// A contact with one organisation: it takes the new name when its name differs from the person's
// organisation, and the job when that is carried and differs.
void updateSingleOrganization(GDataOrganization &organization, const OrganizationFacts &facts,
                              const QString &newName)
{
    if (organization.orgName.value_or(QString()) != facts.organization)
        organization.orgName = newName;
    if (facts.jobCarried && organization.orgTitle.value_or(QString()) != facts.job)
        organization.orgTitle = facts.job;
}

// Several organisations: the first one that the person's organisation or job recognises is
// brought in step and marked primary; else a new one is added. The name recognises an
// organisation whether or not the job is carried, and a title only by a job that is there:
// otherwise the organisation added at one update would not be recognised at the next, and every
// update would add one more.
void updateAmongSeveral(GDataEntryContact &contact, const OrganizationFacts &facts,
                        bool titleMatchNeedsOrganization)
{
    std::vector<GDataOrganization> organizations = contact.organizations();
    for (std::size_t index = 0; index < organizations.size(); ++index) {
        GDataOrganization &candidate = organizations[index];
        if (candidate.orgName.value_or(QString()) == facts.organization) {
            if (facts.jobCarried)
                candidate.orgTitle = facts.job;
        } else if (!facts.job.isEmpty() && candidate.orgTitle.value_or(QString()) == facts.job &&
                   (!titleMatchNeedsOrganization || !facts.organization.isEmpty())) {
            candidate.orgName = facts.organization;
        } else {
            continue;
        }
        makeOnlyPrimary(organizations, index);
        contact.setOrganizations(organizations);
        return;
    }
    for (GDataOrganization &organization : organizations)
        organization.primary = false;
    organizations.push_back(workOrganization(facts.organization, carriedJob(facts)));
    contact.setOrganizations(organizations);
}

void updateCompanyOrganizations(GDataEntryContact &contact, const OrganizationFacts &facts,
                                const QString &companyTitle)
{
    const std::size_t count = contact.organizations().size();
    if (count == 1) {
        std::vector<GDataOrganization> organizations = contact.organizations();
        updateSingleOrganization(organizations.front(), facts, companyTitle);
        contact.setOrganizations(organizations);
    } else if (count == 0) {
        if (!facts.job.isEmpty() || !companyTitle.isEmpty())
            contact.setOrganizations({workOrganization(companyTitle, carriedJob(facts))});
    } else if (!facts.job.isEmpty() || !facts.organization.isEmpty()) {
        updateAmongSeveral(contact, facts, true);
    }
}

void updatePersonOrganizations(GDataEntryContact &contact, const OrganizationFacts &facts)
{
    const std::size_t count = contact.organizations().size();
    if (count == 1) {
        std::vector<GDataOrganization> organizations = contact.organizations();
        updateSingleOrganization(organizations.front(), facts, facts.organization);
        contact.setOrganizations(organizations);
    } else if (facts.job.isEmpty() && facts.organization.isEmpty()) {
        return;
    } else if (count == 0) {
        contact.addOrganization(workOrganization(facts.organization, carriedJob(facts)));
    } else {
        updateAmongSeveral(contact, facts, false);
    }
}

void updateTitleAndOrganizations(GDataEntryContact &contact, const PersonPtr &person,
                                 const UploadOptions &options)
{
    OrganizationFacts facts;
    facts.organization = person->valueForProperty(kABOrganizationProperty).toString();
    facts.job = person->valueForProperty(kABJobTitleProperty).toString();
    facts.jobCarried = options.jobTitle && !facts.job.isEmpty();
    if (AddressBookTool::personIsCompany(person)) {
        // A company's name travels in its organisation; the title stays empty.
        contact.setTitle(QString());
        updateCompanyOrganizations(contact, facts,
                                   AddressBookTool::googleTitleForPerson(person, true));
        return;
    }
    const QString personalTitle = AddressBookTool::googleTitleForPerson(person, false);
    if (options.name && contact.title().value_or(QString()) != personalTitle)
        contact.setTitle(personalTitle);
    if (options.company)
        updatePersonOrganizations(contact, facts);
}

QString noteText(const PersonPtr &person, const UploadOptions &options)
{
    const QString note = person->valueForProperty(kABNoteProperty).toString();
    if (!options.urlsInNotes)
        return note;
    const QString urls = AddressBookTool::urlListForPerson(person);
    return urls.isEmpty() ? note : note + kReturn + urls;
}

// The tag is added where the texts that the new note is made of lack it. Without carried notes
// the new note is Google's own text, so that is the text to look at whatever the append option.
QString tagText(const QString &note, const QString &existing, const UploadOptions &options)
{
    // The tag marks what the program made, and only when the person asked for it: a contact the
    // person made themselves would have its note changed the first time a change of theirs went up.
    if (!options.tagCreated || options.tag.isEmpty())
        return QString();
    QStringList looked;
    if (options.notes) {
        looked.append(note);
        if (options.appendNotes)
            looked.append(existing);
    } else {
        looked.append(existing);
    }
    bool allEmpty = true;
    for (const QString &text : looked) {
        if (text.contains(options.tag))
            return QString();
        allEmpty = allEmpty && text.isEmpty();
    }
    return allEmpty ? options.tag : kReturn + options.tag;
}

QString newContent(const QString &note, const QString &existing, const QString &tag,
                   const UploadOptions &options)
{
    if (!options.notes)
        return existing + tag;
    if (note.isEmpty())
        return options.appendNotes ? existing + tag : tag;
    if (!options.appendNotes || existing.isEmpty())
        return note + tag;
    // Google hands carriage returns back as line feeds, a server that keeps them hands them back
    // unchanged: either way an unchanged note is already there.
    if (lineends::lineFeedsOnly(existing).contains(lineends::lineFeedsOnly(note)))
        return existing + tag;
    return existing + kReturn + note + tag;
}

void updateContent(GDataEntryContact &contact, const PersonPtr &person,
                   const UploadOptions &options)
{
    const QString note = noteText(person, options);
    const QString existing = contact.content().value_or(QString());
    const QString tag = tagText(note, existing, options);
    contact.setContentWithString(newContent(note, existing, tag, options));
}

} // namespace

GDataEntryContact &updateGoogleContactUsingABPerson(GDataEntryContact &contact,
                                                    const PersonPtr &person,
                                                    const ContactBuildingContext &context,
                                                    const QDateTime &now)
{
    const UploadOptions &options = UploadOptions::current();
    updateTitleAndOrganizations(contact, person, options);
    updateContent(contact, person, options);
    extendedproperty::abExtendedPropertiesFor(contact, person, now);
    contactfields::mapFieldsByOptions(
        contact, person, context,
        {Field::Emails, Field::Phones, Field::Postals, Field::IMs, Field::Memberships});
    contact.setBatchID(person->uniqueId());
    return contact;
}

namespace {

// The merged list of Google's elements now and the elements the book's values make of each.
template <typename Element>
std::vector<Element> mergedList(const listmerge::PartMerge &merge, const PersonPtr &person,
                                const std::vector<Element> &google,
                                const std::vector<std::optional<Element>> &ofEachValue)
{
    const fieldprints::ListPrints googlePrints = fieldprints::listOf(google);
    std::vector<std::optional<quint32>> written;
    written.reserve(ofEachValue.size());
    for (const std::optional<Element> &element : ofEachValue)
        written.push_back(element ? std::optional(fieldprints::elementPrint(*element))
                                  : std::nullopt);
    std::vector<Element> elements;
    for (const listmerge::Entry &entry : listmerge::merged(
             merge, fieldprints::bookValues(person, merge.part), written, googlePrints)) {
        Element element = entry.fromBook ? *ofEachValue[entry.index] : google[entry.index];
        element.primary = entry.primary;
        elements.push_back(std::move(element));
    }
    return elements;
}

// Whether the upload options send the list part.
bool isSent(GDataContactPart part, const UploadOptions &options)
{
    switch (part) {
    case GDataContactPart::Emails:
        return options.emails;
    case GDataContactPart::Phones:
        return options.phones;
    case GDataContactPart::PostalAddresses:
        return options.postals;
    case GDataContactPart::IMs:
        return options.ims;
    default:
        return true;
    }
}

// Writes the merged list of the part into the contact, which holds Google's list now.
void writeMerged(GDataEntryContact &contact, const PersonPtr &person,
                 const ContactBuildingContext &context, const listmerge::PartMerge &merge)
{
    switch (merge.part) {
    case GDataContactPart::Emails:
        contact.setEmailAddresses(mergedList(merge, person, contact.emailAddresses(),
                                             elementmapping::emailOfEachValue(contact, person)));
        break;
    case GDataContactPart::Phones:
        contact.setPhoneNumbers(mergedList(
            merge, person, contact.phoneNumbers(),
            elementmapping::phoneOfEachValue(contact, person, context.formatAsPhoneNumber)));
        break;
    case GDataContactPart::PostalAddresses:
        contact.setPostalAddresses(mergedList(merge, person, contact.postalAddresses(),
                                              elementmapping::postalOfEachValue(contact, person)));
        break;
    case GDataContactPart::IMs:
        contact.setIMAddresses(mergedList(merge, person, contact.IMAddresses(),
                                          elementmapping::imOfEachValue(contact, person)));
        break;
    default:
        break;
    }
}

} // namespace

GDataEntryContact &updatePartsUsingABPerson(GDataEntryContact &contact, const PersonPtr &person,
                                            const ContactBuildingContext &context,
                                            GDataContactParts parts, const QDateTime &now,
                                            const std::vector<listmerge::PartMerge> &merges)
{
    // Built whole on a copy, as the whole update would write it, and only the parts taken from it.
    GDataEntryContact built = contact;
    updateGoogleContactUsingABPerson(built, person, context, now);
    // The lists both sides changed are merged onto Google's first, while the contact holds them;
    // a list the upload options leave out stays as Google has it, as the whole update leaves it.
    for (const listmerge::PartMerge &merge : merges) {
        if (parts.testFlag(merge.part)) {
            if (isSent(merge.part, UploadOptions::current()))
                writeMerged(contact, person, context, merge);
            parts &= ~GDataContactParts(merge.part);
        }
    }
    if (parts.testFlag(GDataContactPart::Title))
        contact.setTitle(built.title());
    if (parts.testFlag(GDataContactPart::Organizations))
        contact.setOrganizations(built.organizations());
    if (parts.testFlag(GDataContactPart::Content))
        contact.setContentWithString(built.content());
    if (parts.testFlag(GDataContactPart::Emails))
        contact.setEmailAddresses(built.emailAddresses());
    if (parts.testFlag(GDataContactPart::Phones))
        contact.setPhoneNumbers(built.phoneNumbers());
    if (parts.testFlag(GDataContactPart::PostalAddresses))
        contact.setPostalAddresses(built.postalAddresses());
    if (parts.testFlag(GDataContactPart::IMs))
        contact.setIMAddresses(built.IMAddresses());
    if (parts.testFlag(GDataContactPart::GroupMemberships))
        contact.setGroupMembershipInfos(built.groupMembershipInfos());
    contact.setExtendedProperties(built.extendedProperties());
    contact.setBatchID(built.batchID());
    return contact;
}

} // namespace contactupdate
