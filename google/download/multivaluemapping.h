#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The repeated fields of a Google contact written into an Address Book person: e-mail addresses,
// phone numbers, instant-messaging handles, postal addresses and group memberships. Labels come
// from Google's free-text label (tested against the Address Book's own words for home and work)
// or, without one, from its rel. The person changes in memory; nothing is saved.
namespace tolvane {

// The person's e-mail addresses become the contact's; with none on either side the property is
// not written.
void googlizeEmailsFor(const PersonPtr &person, const GDataEntryContact &contact);
void googlizePhonesFor(const PersonPtr &person, const GDataEntryContact &contact);
// Each address text is parsed into its parts; an address with a rel other than home, work or
// other is not added. What each was read as is kept beside the person (addressreadings).
void googlizeAddressesFor(const PersonPtr &person, const GDataEntryContact &contact);
// The labels a download gives an e-mail address and a phone number.
QString abEmailLabelOf(const GDataEmail &email);
QString abPhoneLabelOf(const GDataPhoneNumber &phone);
// The address book address a download writes of a Google address, and its label: none for an
// address of a rel the book has no label for.
QVariantMap abAddressOf(const GDataPostalAddress &address);
// The same as a download under the home country of that code ("" for none) would write it.
QVariantMap abAddressOf(const GDataPostalAddress &address, const QString &homeCode,
                        const QString &homeName);
std::optional<QString> abAddressLabelOf(const GDataPostalAddress &address);
// The five service properties are emptied and refilled from the contact, labelled as the
// preference abUpdateIMUseHome says. A handle on any other service (QQ, Skype...) goes to the
// other-services property under the service's name, unless the person holds it already, so it is
// never dropped.
void googlizeIMsFor(const PersonPtr &person, const GDataEntryContact &contact);
// The property a download writes a handle into, and its label there.
const QString &abIMPropertyOf(const GDataIM &im);
QString abIMLabelOf(const GDataIM &im);
// With abUpdateRemoveABGroups the person first leaves every group that is not smart; then it
// joins each group linked to one of the contact's memberships, smart groups excepted.
void googlizeMembershipsFor(const PersonPtr &person, const GDataEntryContact &contact);

} // namespace tolvane
