#pragma once

#include "addressbook/records/recordlookup.h"

// How many records of each kind the address book holds, published in the preferences for the
// windows. Persons and companies are told apart by their show-as flags, so each record counts
// once and their sum is the number of contacts.
namespace AddressBookTool {

class BookCensus;

struct RecordKinds
{
    int people = 0;
    int companies = 0;

    void add(RecordKind kind)
    {
        people += kind == RecordKind::Person ? 1 : 0;
        companies += kind == RecordKind::Company ? 1 : 0;
    }
};

// What the windows show of the book as a whole.
struct BookTotals
{
    int manualGroups = 0;
    int smartGroups = 0;
    RecordKinds kinds;
    // Records in no group, of the kinds the update preferences take.
    int noGroup = 0;
};

// Counted in one walk over the book: the sorted lists would sort every record to count them.
RecordKinds recordKinds();
int personCount();
int companyCount();
// Groups and smart groups.
int groupCount();
int personImageCount();
int companyImageCount();
int birthdayCount();
int anniversaryCount();

// Writes the totals of groups, persons, companies, contacts and records in no group, whether the
// address book has data, and whether updates may remove any contact.
BookTotals bookTotals();
BookTotals bookTotals(const BookCensus &census);
void setUserDefaultCounts();
void setUserDefaultCounts(const BookTotals &totals);
// Writes and logs the counts of persons, birthdays, anniversaries, images and companies.
void setCounts();

} // namespace AddressBookTool
