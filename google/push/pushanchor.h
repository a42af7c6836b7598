// Where the automatic push stands in the book: the book's identity, and the journal position up to
// which every change the push is to send has reached Google or the pending files. The agent moves
// it as its pushes end; a restore or another book re-anchors it (pushmode::stopForRestore), in
// whichever program sees it first. The book keeps its journal from the position on, for the
// push, however long the agent stays away.
#pragma once

#include <QString>

#include <optional>

class AddressBook;

namespace pushanchor {

struct Anchor
{
    // The book's identity; empty when no program anchored the push yet, or an earlier version
    // did (it kept the position alone).
    QString book;
    std::optional<qint64> position;
    // The book came from elsewhere: its own changes, which its journal does not name here, are
    // found from its records against what Google confirmed, once, at the next push.
    bool compareWholeBook = false;

    bool operator==(const Anchor &) const = default;
};

Anchor current();
// Stores the anchor and gives the book the push's position as a reader of its journal.
void set(const Anchor &anchor);
// The book's file holds another book than the one the push stands in: its identity differs (a
// restore, a copy from elsewhere), or its journal never reached the push's position (a copy of
// this book from before put back in place).
bool bookReplaced(const AddressBook &book, const Anchor &anchor);
// Where the push stands once the book was replaced: in the new book, after what replaced the old
// where its journal tells (a restore), else from now on, with the records of a copy from elsewhere
// to compare once.
Anchor anchorIn(const AddressBook &book);

} // namespace pushanchor
