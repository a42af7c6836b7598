/*
 * Answers contact lookups from the lists' shared ContactIndex, turning each list of hits into a
 * single contact. Most lookups accept exactly one hit through onlyOne and log when several
 * contacts share a key that should be unique. The gID and aID lookups instead take the first hit
 * in list order. contactForName tries the exact title first, then falls back by kind: a person is
 * matched by words in the titles, a company by organisation name.
 */
#include "google/lookups/contactlookups.h"

#include "foundation/log.h"
#include "google/lookups/lookuplog.h"
#include "google/lookups/lookuptexts.h"
#include "google/lookups/namewords.h"

namespace contactlookups {

namespace {

GDataEntryContactPtr onlyOne(const ContactIndex::Found &found)
{
    // Zero hits and several hits both give null, so an ambiguous key never picks a contact.
    return found.size() == 1 ? found.front() : nullptr;
}

// The given name the name match uses: the first name, else the nickname, else the middle name,
// each only beside a last name.
QString givenNameFor(const PersonNames &names)
{
    // Example: with first empty, nick "Bob" and last "Smith", the result is "Bob". With last empty
    // the result is empty, so the name match is skipped.
    if (names.last.isEmpty())
        return {};
    for (const QString *given : {&names.first, &names.nick, &names.middle}) {
        if (!given->isEmpty())
            return *given;
    }
    return {};
}

} // namespace

GDataEntryContactPtr contactHoldingNames(const GoogleContactLists &lists, const QString &given,
                                         const QString &last)
{
    const QStringList givenWords = namewords::foldedWords(given);
    const QStringList lastWords = namewords::foldedWords(last);
    // A name that yields no words cannot be matched, so the answer is null rather than a search
    // over every title.
    if (givenWords.isEmpty() || lastWords.isEmpty())
        return nullptr;
    // Only the shorter list of contacts holding a first word is read and tested whole.
    ContactIndex &index = lists.contactIndex();
    // These counts are as built, so they are cheap. Example: if the first given word appears in 40
    // titles and the first last word in 3, only those 3 contacts are read. On a tie the last word
    // is used.
    const QString &rarerWord =
        index.countWithTitleWord(givenWords.front()) < index.countWithTitleWord(lastWords.front())
            ? givenWords.front()
            : lastWords.front();
    ContactIndex::Found candidates;
    for (const GDataEntryContactPtr &contact : index.candidatesWithTitleWord(rarerWord)) {
        // Candidates come back as they were indexed, so each title is split again as it stands
        // now; a title changed since indexing is judged by its current words.
        const QStringList titleWords = namewords::foldedWords(contact->title().value_or(QString()));
        if (namewords::holdsName(titleWords, givenWords) &&
            namewords::holdsName(titleWords, lastWords))
            candidates.append(contact);
    }
    return onlyOne(candidates);
}

GDataEntryContactPtr contactForID(const GoogleContactLists &lists, const QString &identifier)
{
    // A null identifier or an empty list answers null before the index is consulted.
    if (identifier.isNull() || lists.contacts().empty())
        return nullptr;
    const ContactIndex::Found found = lists.contactIndex().withIdentifier(identifier);
    if (found.size() > 1)
        lookuplog::nonUnique(QStringLiteral("contactForID:"), lookuptexts::nonUniqueContactID,
                             identifier);
    // The previous-identifier index is consulted only when no contact holds the identifier now.
    // Several current holders give null without that fallback.
    if (found.isEmpty())
        return contactForPreviousID(lists, identifier);
    return onlyOne(found);
}

GDataEntryContactPtr contactForPreviousID(const GoogleContactLists &lists,
                                          const QString &identifier)
{
    if (identifier.isNull() || lists.contacts().empty())
        return nullptr;
    const ContactIndex::Found found = lists.contactIndex().withPreviousIdentifier(identifier);
    if (found.size() > 1)
        lookuplog::nonUnique(QStringLiteral("contactForPreviousID:"),
                             lookuptexts::nonUniqueContactID, identifier);
    return onlyOne(found);
}

GDataEntryContactPtr contactForEmailAddress(const GoogleContactLists &lists, const QString &address)
{
    if (address.isNull() || lists.contacts().empty())
        return nullptr;
    tlog::trace(lookuptexts::engineClass, QStringLiteral("contactForEmailAddress:"));
    return onlyOne(lists.contactIndex().withEmailAddress(address));
}

GDataEntryContactPtr contactForETag(const GoogleContactLists &lists, const QString &etag)
{
    if (etag.isNull() || lists.contacts().empty())
        return nullptr;
    const ContactIndex::Found found = lists.contactIndex().withPhotoETag(etag);
    if (found.size() > 1)
        lookuplog::nonUnique(QStringLiteral("contactForETag:"), lookuptexts::nonUniqueContactETag,
                             etag);
    return onlyOne(found);
}

GDataEntryContactPtr contactForGID(const GoogleContactLists &lists, const QString &gid)
{
    // isEmpty also covers a null gid. An empty contact list is not tested here; it simply yields
    // no hits.
    if (gid.isEmpty())
        return nullptr;
    const ContactIndex::Found found = lists.contactIndex().withOwnGID(gid);
    if (found.size() > 1)
        lookuplog::nonUniqueWithMatches(QStringLiteral("contactForGID:"),
                                        lookuptexts::nonUniqueContactGID, gid,
                                        lookuplog::descriptions(found));
    // With several hits, the first in list order is returned after their descriptions are logged.
    return found.isEmpty() ? nullptr : found.front();
}

GDataEntryContactPtr contactForABID(const GoogleContactLists &lists, const QString &abid)
{
    if (abid.isEmpty())
        return nullptr;
    tlog::trace(lookuptexts::engineClass, QStringLiteral("contactForABID:"));
    const ContactIndex::Found found = lists.contactIndex().withOwnABID(abid);
    if (found.size() > 1)
        lookuplog::nonUniqueWithMatches(QStringLiteral("contactForABID:"),
                                        lookuptexts::nonUniqueContactABID, abid,
                                        lookuplog::descriptions(found));
    return found.isEmpty() ? nullptr : found.front();
}

QList<GDataEntryContactPtr> membersOfGroupID(const GoogleContactLists &lists,
                                             const QString &groupID)
{
    if (groupID.isEmpty())
        return {};
    return lists.contactIndex().inGroup(groupID);
}

int countOfMembersOfGroupID(const GoogleContactLists &lists, const QString &groupID)
{
    return groupID.isEmpty() ? 0 : lists.contactIndex().countInGroup(groupID);
}

GDataEntryContactPtr contactForName(const GoogleContactLists &lists, const PersonNames &names)
{
    if (lists.contacts().empty())
        return nullptr;
    tlog::trace(lookuptexts::engineClass, QStringLiteral("contactForName:"));
    // A unique exact title match wins for every kind; no match or several matches fall through to
    // the rule for the kind.
    if (GDataEntryContactPtr titled = onlyOne(lists.contactIndex().withTitle(names.expectedTitle)))
        return titled;
    switch (names.kind) {
    case PersonNames::Kind::Person: {
        const QString given = givenNameFor(names);
        // Without a usable given name (no last name, or none of first, nick or middle) there is no
        // person match.
        return given.isEmpty() ? nullptr : contactHoldingNames(lists, given, names.last);
    }
    case PersonNames::Kind::Company:
        // The company path looks up expectedTitle as the organisation's name.
        return onlyOne(lists.contactIndex().withOrganizationName(names.expectedTitle));
    case PersonNames::Kind::Neither:
        break;
    }
    return nullptr;
}

} // namespace contactlookups
