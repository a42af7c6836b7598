/*
 * Defines, for each contact key, the has test that EntryKeyIndex uses to check that a contact
 * still carries a key it was indexed under. Each ContactIndex lookup is forwarded to the index for
 * its key, over the one shared contact list. Each has must agree with its forEach in the header:
 * if a key that forEach yields failed has, every lookup of that key would rebuild the index. Email
 * compares after folding, matching its hash and equal. The own-property keys read the property
 * name from the preferences in prepare, before every build.
 */
#include "google/lookups/contactindex.h"

#include "addressbook/addressbookkeys.h"
#include "google/entries/entrybaseaccessors.h"
#include "google/lookups/namewords.h"
#include "platform/defaults/userdefaults.h"

#include <algorithm>

namespace contactkeys {

bool Identifier::has(const GDataEntryContact &contact, const QString &key)
{
    return contact.identifier() == key;
}

bool PreviousIdentifier::has(const GDataEntryContact &contact, const QString &key)
{
    return contact.previousIdentifiers().contains(key);
}

bool Email::has(const GDataEntryContact &contact, const QString &key)
{
    const std::vector<GDataEmail> &emails = contact.emailAddresses();
    return std::any_of(emails.begin(), emails.end(), [&](const GDataEmail &email) {
        // Folded comparison, so has agrees with the folded hash and equality the Email index uses.
        return casefolding::equalFolded(email.address, key);
    });
}

bool PhotoETag::has(const GDataEntryContact &contact, const QString &key)
{
    const GDataLink *link = contact.findPhotoLink();
    return link && link->etag == key;
}

bool GroupHref::has(const GDataEntryContact &contact, const QString &key)
{
    const std::vector<GDataGroupMembershipInfo> &memberships = contact.groupMembershipInfos();
    return std::any_of(memberships.begin(), memberships.end(),
                       [&](const GDataGroupMembershipInfo &info) { return info.href == key; });
}

bool Title::has(const GDataEntryContact &contact, const QString &key)
{
    // Compares the optional title, so a contact without a title never matches; this mirrors
    // forEach, which yields nothing for it.
    return contact.title() == key;
}

bool OrganizationName::has(const GDataEntryContact &contact, const QString &key)
{
    const std::vector<GDataOrganization> &organizations = contact.organizations();
    return std::any_of(
        organizations.begin(), organizations.end(),
        [&](const GDataOrganization &organization) { return organization.orgName == key; });
}

bool TitleWord::has(const GDataEntryContact &contact, const QString &key)
{
    // Splits the title again on each call, so the test sees the title as it stands now rather than
    // as it was indexed.
    return titleWords(contact).contains(key);
}

QStringList TitleWord::titleWords(const GDataEntryContact &contact)
{
    return namewords::foldedWords(contact.title().value_or(QString()));
}

void OwnPropertyValue::prepare()
{
    // Runs before each build. A preference changed afterwards only takes effect once the index is
    // rebuilt, after invalidate or after a recheck fails.
    propertyName = UserDefaults::standard().stringForKey(abkeys::googleContactExtendedPropertyName);
}

const QString *OwnPropertyValue::valueOf(const GDataEntryContact &contact) const
{
    // Null when programPropertyIn finds no property, or when that property has no value under
    // element.
    const GDataExtendedProperty *own = entrybase::programPropertyIn(contact, propertyName);
    return own ? own->findXMLValue(element) : nullptr;
}

OwnABID::OwnABID()
    : OwnPropertyValue(abkeys::extendedRecordIDKey)
{}

OwnGID::OwnGID()
    : OwnPropertyValue(QStringLiteral("gID"))
{}

} // namespace contactkeys

// Every key index must be reset here; one left out would keep answering from the list as it was
// before.
void ContactIndex::invalidate()
{
    m_identifiers.invalidate();
    m_previousIdentifiers.invalidate();
    m_emails.invalidate();
    m_etags.invalidate();
    m_groups.invalidate();
    m_titles.invalidate();
    m_organizations.invalidate();
    m_titleWords.invalidate();
    m_abids.invalidate();
    m_gids.invalidate();
}

ContactIndex::Found ContactIndex::withIdentifier(const QString &identifier)
{
    return m_identifiers.entriesForKey<Found>(m_contacts, identifier);
}

ContactIndex::Found ContactIndex::withPreviousIdentifier(const QString &identifier)
{
    return m_previousIdentifiers.entriesForKey<Found>(m_contacts, identifier);
}

ContactIndex::Found ContactIndex::withEmailAddress(const QString &address)
{
    return m_emails.entriesForKey<Found>(m_contacts, address);
}

ContactIndex::Found ContactIndex::withPhotoETag(const QString &etag)
{
    return m_etags.entriesForKey<Found>(m_contacts, etag);
}

ContactIndex::Members ContactIndex::inGroup(const QString &groupHref)
{
    return m_groups.entriesForKey<Members>(m_contacts, groupHref);
}

// Rechecks each member before counting, unlike countWithTitleWord, which returns the count as
// built.
int ContactIndex::countInGroup(const QString &groupHref)
{
    return m_groups.verifiedCountForKey(m_contacts, groupHref);
}

ContactIndex::Found ContactIndex::withTitle(const QString &title)
{
    return m_titles.entriesForKey<Found>(m_contacts, title);
}

ContactIndex::Found ContactIndex::withOrganizationName(const QString &name)
{
    return m_organizations.entriesForKey<Found>(m_contacts, name);
}

// Unchecked candidates: the caller tests each title itself, so a stale word does not force a
// rebuild.
ContactIndex::Found ContactIndex::candidatesWithTitleWord(const QString &foldedWord)
{
    return m_titleWords.candidatesForKey<Found>(m_contacts, foldedWord);
}

int ContactIndex::countWithTitleWord(const QString &foldedWord)
{
    return m_titleWords.countForKey(m_contacts, foldedWord);
}

ContactIndex::Found ContactIndex::withOwnABID(const QString &abid)
{
    return m_abids.entriesForKey<Found>(m_contacts, abid);
}

ContactIndex::Found ContactIndex::withOwnGID(const QString &gid)
{
    return m_gids.entriesForKey<Found>(m_contacts, gid);
}
