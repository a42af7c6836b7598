#pragma once

#include "platform/addressbook/properties/multivalue.h"
#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// The multi-valued fields of an address book person as the elements of its Google contact:
// labels mapped to relation values, the primary value marked, empty values dropped. A value the
// book holds as a download wrote it of one of the contact's elements is one nobody changed: that
// element goes back as Google has it, its type or service included where the book has no label
// for them. A person without any value of a field clears that field on the contact; a person
// whose values are all unusable leaves the contact's field as it was.
namespace elementmapping {

// Formats a phone number as the user's formats write it (the store delegate's operation). An
// empty function leaves numbers as the address book holds them.
using PhoneFormatter = std::function<QString(const QString &)>;

// The element a write of the person makes of each value of a field, against the contact's current
// elements, in the order of the values; none for a value it leaves out. The fields below are
// written from these.
std::vector<std::optional<GDataEmail>> emailOfEachValue(const GDataEntryContact &contact,
                                                        const PersonPtr &person);
std::vector<std::optional<GDataPhoneNumber>>
phoneOfEachValue(const GDataEntryContact &contact, const PersonPtr &person,
                 const PhoneFormatter &formatAsPhoneNumber = {});
std::vector<std::optional<GDataPostalAddress>> postalOfEachValue(const GDataEntryContact &contact,
                                                                 const PersonPtr &person);
// The handles of the five services in their order, then those of other services.
std::vector<std::optional<GDataIM>> imOfEachValue(const GDataEntryContact &contact,
                                                  const PersonPtr &person);

// Each notes, where written is given, the print of the element each value became (none for a
// value left out), in the order above.
using WrittenPrints = std::vector<std::optional<quint32>>;
void abEmailsFor(GDataEntryContact &contact, const PersonPtr &person,
                 WrittenPrints *written = nullptr);
void abPhonesFor(GDataEntryContact &contact, const PersonPtr &person,
                 const PhoneFormatter &formatAsPhoneNumber = {}, WrittenPrints *written = nullptr);
// An address the contact holds already and the person did not change stays as Google has it;
// a changed one is written into Google's text (postalelements); an address of a rel the book has
// no label for stays.
void abPostalsFor(GDataEntryContact &contact, const PersonPtr &person,
                  WrittenPrints *written = nullptr);
// AIM, Jabber, MSN, ICQ and Yahoo handles, in that order, then the handles of other services the
// contact holds and the book still holds; a lone new handle is primary.
void abIMsFor(GDataEntryContact &contact, const PersonPtr &person,
              WrittenPrints *written = nullptr);

// The index of the multi-value's primary entry; 0 when it has no primary or the primary is not
// found.
int primaryIndex(const MultiValue &values);

// Which of the values an update marks primary: the one the book marks, else the first. A download
// marks a value primary only where Google marks one, so where Google holds values none of which
// is primary and the book marks none, nobody chose one: none is marked.
class PrimaryChoice
{
public:
    PrimaryChoice(const MultiValue &values, bool googleHasValues, bool googleHasPrimary);
    bool isPrimary(int index) const;

private:
    int m_marked;
    bool m_noneMarked;
};

} // namespace elementmapping
