#include "app/confirm/passcounts.h"

#include "app/confirm/confirmtexts.h"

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
                    int googleContacts)
{
    PassCounts counts;
    count(groupActions, counts.google.groupsDeleted, counts.google.groupsAdded);
    count(contactActions, counts.google.contactsDeleted, counts.google.contactsAdded);
    counts.google.contacts = googleContacts;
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
           sideLine(confirmtexts::addressBookSide, counts.addressBook);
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
