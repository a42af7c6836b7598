/*
 * Counts the book's records and publishes the counts to preferences and to the log. recordKinds
 * walks every record once per call, so personCount and companyCount each walk the whole book.
 * bookTotals takes its kinds and ungrouped count from a BookCensus and its group counts from the
 * group lists; setUserDefaultCounts derives the sums and writes them all at once. setCounts runs
 * each counter, then logs and stores its result.
 */
#include "addressbook/records/recordcounts.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/groups/bookcensus.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsearch.h"
#include "foundation/log.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <algorithm>

namespace AddressBookTool {

namespace {

int countWithImages(const QList<PersonPtr> &records)
{
    return int(std::count_if(records.cbegin(), records.cend(),
                             [](const PersonPtr &record) { return record->hasImage(); }));
}

bool hasAnniversary(const PersonPtr &record)
{
    const QList<MultiValueEntry> dates =
        record->multiValueForProperty(kABOtherDatesProperty).entries();
    return std::any_of(dates.cbegin(), dates.cend(), [](const MultiValueEntry &entry) {
        // Only entries labelled as anniversaries with a valid value count; other dates are
        // ignored.
        return entry.label == kABAnniversaryLabel && entry.value.isValid();
    });
}

void setCount(const QString &key, int count)
{
    UserDefaults::standard().setInteger(count, key);
}

void logCount(const QString &format, int count)
{
    tlog::write(format.arg(count));
}

} // namespace

RecordKinds recordKinds()
{
    RecordKinds kinds;
    for (const PersonPtr &record : allRecords())
        kinds.add(recordKind(record));
    return kinds;
}

int personCount()
{
    return recordKinds().people;
}

int companyCount()
{
    return recordKinds().companies;
}

int groupCount()
{
    return int(AddressBook::shared()->groups().size());
}

int personImageCount()
{
    return countWithImages(allPeople());
}

int companyImageCount()
{
    return countWithImages(allCompanies());
}

int birthdayCount()
{
    // Persons whose birthday differs from an empty value, that is, persons with any birthday set.
    return int(searchPeople(personElement(kABBirthdayProperty, QVariant(),
                                          SearchElement::Comparison::NotEqual))
                   .size());
}

int anniversaryCount()
{
    const QList<PersonPtr> records = allRecords();
    return int(std::count_if(records.cbegin(), records.cend(), hasAnniversary));
}

BookTotals bookTotals()
{
    // Makes a census of its own; a caller that already holds one passes it to the overload and
    // saves a second walk.
    return bookTotals(BookCensus());
}

BookTotals bookTotals(const BookCensus &census)
{
    UserDefaults &defaults = UserDefaults::standard();
    BookTotals totals;
    totals.manualGroups = int(nonSmartABGroups().size());
    totals.smartGroups = int(smartABGroups().size());
    totals.kinds = census.kinds();
    // The people and companies preferences decide which kinds the ungrouped count takes.
    totals.noGroup = census.noGroup(defaults.boolForKey(abkeys::gmUpdatePeople),
                                    defaults.boolForKey(abkeys::gmUpdateCompanies));
    return totals;
}

void setUserDefaultCounts()
{
    setUserDefaultCounts(bookTotals());
}

void setUserDefaultCounts(const BookTotals &totals)
{
    UserDefaults &defaults = UserDefaults::standard();
    const int groups = totals.manualGroups + totals.smartGroups;
    const int contacts = totals.kinds.people + totals.kinds.companies;
    // True only when both never-remove preferences are set.
    const bool neverRemoveContacts = defaults.boolForKey(abkeys::abUpdateNeverRemoveCompanies) &&
                                     defaults.boolForKey(abkeys::abUpdateNeverRemovePeople);
    // One write for all of them: the window rebuilds its counts after every pass.
    defaults.setObjects({{abkeys::addressBookTotalManualGroups, totals.manualGroups},
                         {abkeys::addressBookTotalSmartGroups, totals.smartGroups},
                         {abkeys::addressBookTotalGroups, groups},
                         {abkeys::addressBookTotalPeople, totals.kinds.people},
                         {abkeys::addressBookTotalCompanies, totals.kinds.companies},
                         {abkeys::addressBookTotalContacts, contacts},
                         {abkeys::addressBookTotalNoGroups, totals.noGroup},
                         {abkeys::addressBookHasData, groups + contacts > 1},
                         {abkeys::abUpdateNeverRemoveContacts, neverRemoveContacts}});
}

void setCounts()
{
    const int people = personCount();
    // People are stored before they are logged; the counts below are logged before they are
    // stored.
    setCount(abkeys::personCountAddressBook, people);
    logCount(QStringLiteral("AddressBook: %1 people"), people);
    struct Published
    {
        QString key;
        QString line;
        // A plain function pointer, so the table can hold the counters defined above.
        int (*count)();
    };
    const Published others[] = {
        {abkeys::birthdayCountAddressBook, QStringLiteral("AddressBook: %1 people with birthdays"),
         birthdayCount},
        {abkeys::anniversaryCountAddressBook,
         QStringLiteral("AddressBook: %1 people with anniversaries"), anniversaryCount},
        {abkeys::personImageCountAddressBook, QStringLiteral("AddressBook: %1 people with images"),
         personImageCount},
        {abkeys::companyCountAddressBook, QStringLiteral("AddressBook: %1 companies"),
         companyCount},
        {abkeys::companyImageCountAddressBook,
         QStringLiteral("AddressBook: %1 companies with images"), companyImageCount},
    };
    for (const Published &published : others) {
        // Each counter walks or searches the book on its own, so the five counts cost five passes.
        const int count = published.count();
        logCount(published.line, count);
        setCount(published.key, count);
    }
}

} // namespace AddressBookTool
