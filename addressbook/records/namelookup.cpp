/*
 * Finds persons by name with case-insensitive equality searches on first name, last name and
 * e-mail. findByName squeezes the name with zeltor::squeeze, splits it on spaces and chooses the
 * search by the number of words; uniquePerson then gives one person, with a message naming the
 * name when there are several. The countForFirstName and abidForFirstName pairs run the same
 * first-and-last search, optionally with e-mail, for a count or for one identifier.
 */
#include "addressbook/records/namelookup.h"

#include "addressbook/records/recordsearch.h"
#include "foundation/text/zeltorstring.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"

#include <QStringList>

namespace AddressBookTool {

namespace {

using Comparison = SearchElement::Comparison;

SearchElement sameText(const QString &property, const QString &value)
{
    return personElement(property, value, Comparison::EqualCaseInsensitive);
}

SearchElement firstAndLast(const QString &first, const QString &last)
{
    return SearchElement::conjunction(
        SearchElement::Conjunction::And,
        {sameText(kABFirstNameProperty, first), sameText(kABLastNameProperty, last)});
}

SearchElement firstLastAndEmail(const QString &first, const QString &last, const QString &email)
{
    return SearchElement::conjunction(SearchElement::Conjunction::And,
                                      {sameText(kABFirstNameProperty, first),
                                       sameText(kABLastNameProperty, last),
                                       sameText(kABEmailProperty, email)});
}

QList<PersonPtr> matchesForWords(const QStringList &words)
{
    // One word is matched against the first name alone.
    if (words.size() == 1)
        return searchPeople(sameText(kABFirstNameProperty, words.first()));
    if (words.size() == 2)
        return searchPeople(firstAndLast(words[0], words[1]));
    // Example: "Anna Maria Lopez" first tries first name "Anna" and last name "Maria Lopez"; only
    // when that finds no one does it try first name "Anna Maria" and last name "Lopez".
    const QList<PersonPtr> firstTry = searchPeople(firstAndLast(words[0], words.mid(1).join(u' ')));
    if (!firstTry.isEmpty())
        return firstTry;
    return searchPeople(firstAndLast(words.mid(0, 2).join(u' '), words.mid(2).join(u' ')));
}

QString firstIdentifier(const QList<PersonPtr> &matches)
{
    // No match gives an empty, non-null string; otherwise the first match's identifier, however
    // many matched.
    return matches.isEmpty() ? QStringLiteral("") : matches.first()->uniqueId();
}

} // namespace

PersonPtr findByName(const QString &name)
{
    const QString squeezed = zeltor::squeeze(name);
    // A name that squeezes to nothing gives null without searching.
    if (squeezed.isEmpty())
        return nullptr;
    return uniquePerson(matchesForWords(squeezed.split(u' ')), [&] {
        // The message quotes the name as given, before squeezing.
        return QStringLiteral("Multiple records with \"Name\" = %1").arg(name);
    });
}

int countForFirstName(const QString &first, const QString &last)
{
    return int(searchPeople(firstAndLast(first, last)).size());
}

int countForFirstName(const QString &first, const QString &last, const QString &email)
{
    return int(searchPeople(firstLastAndEmail(first, last, email)).size());
}

QString abidForFirstName(const QString &first, const QString &last)
{
    return firstIdentifier(searchPeople(firstAndLast(first, last)));
}

QString abidForFirstName(const QString &first, const QString &last, const QString &email)
{
    return firstIdentifier(searchPeople(firstLastAndEmail(first, last, email)));
}

} // namespace AddressBookTool
