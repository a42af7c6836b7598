// A contact entry of the contact feed.
#pragma once

#include "platform/gdata/entries/gdatacontactelements.h"
#include "platform/gdata/entries/gdataentrybase.h"

#include <QFlags>
#include <QStringList>

#include <optional>

// The parts of a contact an update can write, each a field or a group of fields.
enum class GDataContactPart {
    Title = 0x1,
    Organizations = 0x2,
    Content = 0x4,
    Emails = 0x8,
    Phones = 0x10,
    PostalAddresses = 0x20,
    IMs = 0x40,
    GroupMemberships = 0x80,
    ExtendedProperties = 0x100,
};
Q_DECLARE_FLAGS(GDataContactParts, GDataContactPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(GDataContactParts)

class GDataEntryContact;
using GDataEntryContactPtr = std::shared_ptr<GDataEntryContact>;

class GDataEntryContact : public GDataEntryBase
{
public:
    GDataEntryContact() = default;
    static GDataEntryContactPtr contactEntryWithTitle(const std::optional<QString> &title);

    Kind kind() const override { return Kind::Contact; }
    GDataEntryPtr copy() const override;
    QString description() const override;

    const std::vector<GDataEmail> &emailAddresses() const { return m_emails; }
    void setEmailAddresses(std::vector<GDataEmail> emails) { m_emails = std::move(emails); }
    std::optional<GDataEmail> primaryEmailAddress() const;

    const std::vector<GDataPhoneNumber> &phoneNumbers() const { return m_phones; }
    void setPhoneNumbers(std::vector<GDataPhoneNumber> phones) { m_phones = std::move(phones); }

    const std::vector<GDataPostalAddress> &postalAddresses() const { return m_addresses; }
    void setPostalAddresses(std::vector<GDataPostalAddress> addresses)
    {
        m_addresses = std::move(addresses);
    }

    const std::vector<GDataIM> &IMAddresses() const { return m_ims; }
    void setIMAddresses(std::vector<GDataIM> ims) { m_ims = std::move(ims); }
    std::optional<GDataIM> primaryIMAddress() const;

    const std::vector<GDataOrganization> &organizations() const { return m_organizations; }
    void setOrganizations(std::vector<GDataOrganization> orgs)
    {
        m_organizations = std::move(orgs);
    }
    void addOrganization(GDataOrganization org) { m_organizations.push_back(std::move(org)); }
    // Removes the first organisation with that name and title.
    void removeOrganization(const GDataOrganization &org);

    const std::vector<GDataGroupMembershipInfo> &groupMembershipInfos() const
    {
        return m_memberships;
    }
    void setGroupMembershipInfos(std::vector<GDataGroupMembershipInfo> infos)
    {
        m_memberships = std::move(infos);
    }
    void addGroupMembershipInfo(const GDataGroupMembershipInfo &info);
    // Removes every membership of that group.
    void removeGroupMembershipInfo(const GDataGroupMembershipInfo &info);

    // The identifiers the contact had before Google renamed it (People protocol only): a link
    // held to one of them is a link to this contact, not to one deleted.
    const QStringList &previousIdentifiers() const { return m_previousIdentifiers; }
    void setPreviousIdentifiers(const QStringList &identifiers)
    {
        m_previousIdentifiers = identifiers;
    }

    // The parts an update changes, the rest of the entry being the contact as read: a protocol that
    // can name the fields it writes names only these. None: the update writes the whole contact.
    // Never written into the entry itself.
    const std::optional<GDataContactParts> &updatedParts() const { return m_updatedParts; }
    void setUpdatedParts(const std::optional<GDataContactParts> &parts) { m_updatedParts = parts; }

    std::optional<GDataLink> photoLink() const;
    // The same link read in place; null when there is none.
    const GDataLink *findPhotoLink() const;

private:
    std::vector<GDataEmail> m_emails;
    std::vector<GDataPhoneNumber> m_phones;
    std::vector<GDataPostalAddress> m_addresses;
    std::vector<GDataIM> m_ims;
    std::vector<GDataOrganization> m_organizations;
    std::vector<GDataGroupMembershipInfo> m_memberships;
    QStringList m_previousIdentifiers;
    std::optional<GDataContactParts> m_updatedParts;
};
