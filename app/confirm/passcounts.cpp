#include "app/confirm/passcounts.h"

#include "app/confirm/confirmtexts.h"
#include "google/entries/contactaccessors.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <algorithm>

namespace passcounts {

namespace {

bool deletesAnything(const SideCounts &side)
{
    return side.contactsDeleted > 0 || side.groupsDeleted > 0;
}

// Every contact, or more than half of them: the case where a wrong choice costs the account.
bool isHeavy(const SideCounts &side)
{
    return side.contactsDeleted > 0 && 2 * side.contactsDeleted > side.contacts;
}

QString contacts(int count)
{
    return confirmtexts::counted(count, confirmtexts::oneContact, confirmtexts::contactsCount);
}

QString groups(int count)
{
    return confirmtexts::counted(count, confirmtexts::oneGroup, confirmtexts::groupsCount);
}

void count(const BatchActionQueue &actions, int &deleted, int &added)
{
    for (const BatchAction &action : actions) {
        if (action.action == batchactions::remove)
            ++deleted;
        else if (action.action == batchactions::add)
            ++added;
    }
}

// The contact as the user finds it among others: its title, and its address where it has one.
QString nameOf(const GDataEntryContact &contact)
{
    const QString title = tolvane::tolvaneTitle(contact);
    const QString address = tolvane::tolvanePrimaryEmail(contact);
    return address.isEmpty() || address == title
               ? title
               : confirmtexts::contactWithAddress.arg(title, address);
}

// The contacts the side loses, by name, below the counts; none when it loses none it names.
QString deletedContactsText(const QString &side, const SideCounts &counts)
{
    if (counts.deletedContacts.empty())
        return {};
    QString text = QStringLiteral("\r") + confirmtexts::deletedContactsTitle.arg(side);
    const size_t named = std::min<size_t>(counts.deletedContacts.size(), kNamedDeletionsMax);
    for (size_t i = 0; i < named; ++i) {
        const DeletedContact &contact = counts.deletedContacts[i];
        text += QStringLiteral("\r") +
                confirmtexts::deletedContactLine.arg(
                    contact.clearedDamaged ? confirmtexts::clearedDamagedContact.arg(contact.name)
                                           : contact.name);
    }
    if (counts.deletedContacts.size() > named)
        text += QStringLiteral("\r") +
                confirmtexts::moreDeletedContacts.arg(counts.deletedContacts.size() - named);
    return text;
}

} // namespace

QString sideLine(const QString &side, const SideCounts &counts)
{
    return confirmtexts::changesLine.arg(
        side, contacts(counts.contactsDeleted), groups(counts.groupsDeleted),
        contacts(counts.contactsAdded), groups(counts.groupsAdded));
}

bool PassCounts::deletesAnything() const
{
    return passcounts::deletesAnything(google) || passcounts::deletesAnything(addressBook);
}

PassCounts ofUpload(const BatchActionQueue &groupActions, const BatchActionQueue &contactActions,
                    int googleContacts, const ClearedDamaged &clearedDamaged)
{
    PassCounts counts;
    count(groupActions, counts.google.groupsDeleted, counts.google.groupsAdded);
    count(contactActions, counts.google.contactsDeleted, counts.google.contactsAdded);
    counts.google.contacts = googleContacts;
    std::vector<DeletedContact> &deleted = counts.google.deletedContacts;
    for (const BatchAction &action : contactActions) {
        const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(action.googleObj);
        if (action.action != batchactions::remove || !contact)
            continue;
        const QString uid = tolvane::tolvaneABID(*contact);
        deleted.push_back({nameOf(*contact), !uid.isEmpty() && clearedDamaged(uid)});
    }
    // The one copy of a person left is what the user must not miss among many.
    std::stable_partition(deleted.begin(), deleted.end(),
                          [](const DeletedContact &contact) { return contact.clearedDamaged; });
    return counts;
}

PassCounts ofGoogleDeletes(const std::vector<GDataEntryPtr> &doomed, int googleContacts)
{
    PassCounts counts;
    for (const GDataEntryPtr &entry : doomed)
        ++(entry->kind() == GDataEntryBase::Kind::Contact ? counts.google.contactsDeleted
                                                          : counts.google.groupsDeleted);
    counts.google.contacts = googleContacts;
    return counts;
}

QString countsMessage(const PassCounts &counts)
{
    return sideLine(confirmtexts::googleSide, counts.google) + QStringLiteral("\r") +
           sideLine(confirmtexts::addressBookSide, counts.addressBook) +
           deletedContactsText(confirmtexts::googleSide, counts.google);
}

std::optional<HeavyDeletion> heavyDeletion(const PassCounts &counts)
{
    const auto ask = [](const SideCounts &side, const QString &name, const QString &one,
                        const QString &several) {
        return HeavyDeletion{
            confirmtexts::heavyDeletionTitle.arg(side.contactsDeleted).arg(side.contacts).arg(name),
            confirmtexts::counted(side.contactsDeleted, one, several)};
    };
    // Google first: it is the side a wrong first run empties.
    if (isHeavy(counts.google))
        return ask(counts.google, confirmtexts::googleSide, confirmtexts::deleteOneGoogleContact,
                   confirmtexts::deleteGoogleContacts);
    if (isHeavy(counts.addressBook))
        return ask(counts.addressBook, confirmtexts::addressBookSide,
                   confirmtexts::deleteOneAddressBookContact,
                   confirmtexts::deleteAddressBookContacts);
    return std::nullopt;
}

} // namespace passcounts
