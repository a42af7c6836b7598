/*
 * Finds when one part of a person was last changed in the book. The part is first turned into the
 * list of properties it is made of. The latest edit time the book kept for any of those properties
 * is the part's time. If the book kept no time for any of them, the record's version is used
 * instead.
 */
#include "google/upload/parttimes.h"

#include "addressbook/records/recordlookup.h"
#include "google/batch/batchwriteback.h"
#include "google/upload/fieldprints.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"

#include <vector>

namespace parttimes {

namespace {

// The person flags are in this list, so a change of flags counts as a change of the title.
const std::vector<QString> kNameProperties{
    kABFirstNameProperty, kABLastNameProperty, kABMiddleNameProperty,   kABTitleProperty,
    kABSuffixProperty,    kABNicknameProperty, kABOrganizationProperty, kABPersonFlags};

std::vector<QString> propertiesOf(const PersonPtr &person, GDataContactPart part)
{
    switch (part) {
    case GDataContactPart::Title:
        return kNameProperties;
    case GDataContactPart::Organizations: {
        // A company's organisation carries its title, made of its names.
        std::vector<QString> properties{kABOrganizationProperty, kABJobTitleProperty,
                                        kABPersonFlags};
        if (AddressBookTool::personIsCompany(person))
            properties.insert(properties.end(), kNameProperties.begin(), kNameProperties.end());
        return properties;
    }
    case GDataContactPart::Content:
        return {kABNoteProperty, kABURLsProperty};
    // Every other part is a list field, and fieldprints supplies its properties.
    default:
        return fieldprints::listProperties(part);
    }
}

} // namespace

QDateTime bookTime(const PersonPtr &person, GDataContactPart part)
{
    const AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    const QHash<QString, QDateTime> times = book->editTimes(person->uniqueId());
    QDateTime latest;
    for (const QString &property : propertiesOf(person, part)) {
        const QDateTime time = times.value(property);
        // Properties with no recorded time give an invalid time and are skipped. For example, a
        // note edited at 10:00 and URLs edited at 11:00 give 11:00 for Content.
        if (time.isValid() && (!latest.isValid() || time > latest))
            latest = time;
    }
    // The fallback is used only when not one of the part's properties has a valid time.
    return latest.isValid() ? latest : batchwriteback::recordVersion(person);
}

} // namespace parttimes
