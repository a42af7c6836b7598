#include "google/push/pushanchor.h"

#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"

namespace pushanchor {

Anchor current()
{
    UserDefaults agent(pushkeys::kAgentDomain);
    Anchor anchor;
    anchor.book = agent.stringForKey(pushkeys::autoABPushedBook);
    const QVariant position = agent.objectForKey(pushkeys::autoABPushedThrough);
    if (position.isValid())
        anchor.position = position.toLongLong();
    anchor.compareWholeBook = agent.boolForKey(pushkeys::autoABCompareWholeBook);
    return anchor;
}

void set(const Anchor &anchor)
{
    if (anchor == current())
        return;
    // Written together, so that a position never stands in another book than its own.
    UserDefaults(pushkeys::kAgentDomain)
        .setObjects({{pushkeys::autoABPushedBook, anchor.book},
                     {pushkeys::autoABPushedThrough,
                      anchor.position ? QVariant(*anchor.position) : QVariant()},
                     {pushkeys::autoABCompareWholeBook, anchor.compareWholeBook}});
    // After the preferences: a book that trimmed its journal past a position the preferences did
    // not take would leave the push without the entries it still needs.
    if (anchor.position)
        AddressBook::shared()->setJournalReader(pushkeys::kJournalReader, *anchor.position);
}

bool bookReplaced(const AddressBook &book, const Anchor &anchor)
{
    const BookIdentity identity = book.identity();
    if (!identity.isKnown() || anchor.book.isEmpty())
        return false;
    return identity.id != anchor.book ||
           (anchor.position && *anchor.position > book.lastJournalledChange());
}

Anchor anchorIn(const AddressBook &book)
{
    const BookIdentity identity = book.identity();
    // A restore journals itself: what follows it in the journal is the person's since.
    if (identity.id != current().book && identity.origin == BookIdentity::Origin::Restored)
        return {identity.id, identity.since, false};
    // A copy from elsewhere, or this book's file from before put back: when it came is not in its
    // journal, whose entries are its life elsewhere. What it holds that Google has not confirmed is
    // found from its records once; what is saved from now on, from the journal.
    return {identity.id, book.lastJournalledChange(), identity.id != current().book};
}

} // namespace pushanchor
