#pragma once

#include "platform/addressbook/properties/propertytype.h"

#include <QVariant>

#include <optional>

// How deep lists, dictionaries and multi-values may nest in one value. The stored form is read
// back by descending into each level, so a value nested without end could not be read, and a
// damaged stored form that claims endless nesting must fail as damaged, not run out of stack.
constexpr int kMaxValueNesting = 64;

// The form in which a record keeps a value of a property type: integers as int (or qlonglong
// when larger), date-times in UTC, dates without a time as QDate, multi-values as MultiValue of
// the property's type with each entry in its entry type's form. nullopt when the value does not
// fit the type, or nests deeper than kMaxValueNesting.
std::optional<QVariant> normalizedPropertyValue(const QVariant &value, PropertyType type);
