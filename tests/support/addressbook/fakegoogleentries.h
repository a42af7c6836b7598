/*
 * Plain-value test doubles for the engine's Google group and contact interfaces. A test fills the
 * public fields, and each override hands its field back unchanged. extendedPropertyXMLValues
 * filters the property list instead, and description puts the entry's kind before its id.
 */
#pragma once

#include "addressbook/google/googleentry.h"

// Google entries as plain values, standing in for the engine's entries.
struct FakeGoogleGroup : GoogleGroupEntry
{
    QString id;
    // An empty optional makes title() report no title at all, which differs from an empty title.
    std::optional<QString> titleText;
    QDateTime updated;
    // Extended properties as (name, XML values), in entry order.
    QList<std::pair<QString, QHash<QString, QString>>> properties;

    QString identifier() const override { return id; }
    std::optional<QString> title() const override { return titleText; }
    QDateTime updatedDate() const override { return updated; }
    QStringList extendedPropertyXMLValues(const QString &name, const QString &key) const override;
    // For id "abc" this gives "group abc".
    QString description() const override { return QStringLiteral("group ") + id; }
};

struct FakeGoogleContact : GoogleContactEntry
{
    QString id;
    std::optional<QString> titleText;
    QDateTime updated;
    // The same (name, XML values) pairs as the group's, read through the same lookup.
    QList<std::pair<QString, QHash<QString, QString>>> properties;
    // Kept apart from emails: nothing here ties the primary address to the list, so a test can set
    // either one alone.
    std::optional<QString> primaryEmail;
    QStringList emails;

    QString identifier() const override { return id; }
    std::optional<QString> title() const override { return titleText; }
    QDateTime updatedDate() const override { return updated; }
    QStringList extendedPropertyXMLValues(const QString &name, const QString &key) const override;
    QString description() const override { return QStringLiteral("contact ") + id; }
    std::optional<QString> primaryEmailAddress() const override { return primaryEmail; }
    QStringList emailAddresses() const override { return emails; }
};
