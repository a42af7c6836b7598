#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/addressbook/searchelement.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

// One search of the shared address book, and the rule every single-record lookup shares: no match
// and several matches both give no record, the second with a line written whatever the log level,
// so callers treat ambiguity like absence.
namespace AddressBookTool {

SearchElement personElement(const QString &property, const QVariant &value,
                            SearchElement::Comparison comparison, const QString &label = {},
                            const QString &key = {});
SearchElement groupElement(const QString &property, const QVariant &value,
                           SearchElement::Comparison comparison);

QList<PersonPtr> searchPeople(const SearchElement &element);
QList<GroupPtr> searchGroups(const SearchElement &element);

// The one match, or null with the line severalLine makes logged when there are several: the
// line is made only then, as a download looks up each of its contacts several times.
PersonPtr uniquePerson(const QList<PersonPtr> &matches,
                       const std::function<QString()> &severalLine);
GroupPtr uniqueGroup(const QList<GroupPtr> &matches, const std::function<QString()> &severalLine);

} // namespace AddressBookTool
