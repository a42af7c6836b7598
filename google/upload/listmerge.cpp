#include "google/upload/listmerge.h"

#include <algorithm>

namespace listmerge {

namespace {

using fieldprints::ElementPrint;
using fieldprints::ListPrints;

// One side's list now against the same list when both sides were last in step.
struct Alignment
{
    // By element then: its index now, -1 when it is gone.
    std::vector<int> toNow;
    // By element then: the element now at toNow is that one changed.
    std::vector<bool> changed;
    // By element now: its index then, -1 for an element added since.
    std::vector<int> fromNow;

    bool changedOrGone(int then) const { return toNow[then] < 0 || changed[then]; }
    // Whether the elements both lists hold stand in another order now.
    bool reordered() const
    {
        int last = -1;
        for (const int now : toNow) {
            if (now < 0)
                continue;
            if (now < last)
                return true;
            last = now;
        }
        return false;
    }
    // Whether the element marked primary is another one now.
    bool primaryMoved(int primaryThen, int primaryNow) const
    {
        if (primaryThen < 0 || primaryNow < 0)
            return (primaryThen < 0) != (primaryNow < 0);
        return toNow[primaryThen] != primaryNow;
    }
};

Alignment align(const std::vector<ElementPrint> &then, const std::vector<ElementPrint> &now)
{
    Alignment alignment{std::vector<int>(then.size(), -1), std::vector<bool>(then.size(), false),
                        std::vector<int>(now.size(), -1)};
    const auto pair = [&](std::size_t t, std::size_t n, bool changed) {
        alignment.toNow[t] = int(n);
        alignment.changed[t] = changed;
        alignment.fromNow[n] = int(t);
    };
    // The same element, wherever it stands now.
    for (std::size_t t = 0; t < then.size(); ++t) {
        for (std::size_t n = 0; n < now.size(); ++n) {
            if (alignment.fromNow[n] < 0 && now[n].print == then[t].print) {
                pair(t, n, false);
                break;
            }
        }
    }
    // One of the same kind left over, in order: the element changed.
    for (std::size_t t = 0; t < then.size(); ++t) {
        for (std::size_t n = 0; alignment.toNow[t] < 0 && n < now.size(); ++n) {
            if (alignment.fromNow[n] < 0 && now[n].kind == then[t].kind)
                pair(t, n, true);
        }
    }
    return alignment;
}

// An entry of the merged list, with the book's value now that it stands for (-1: none).
struct Placed
{
    Entry entry;
    int bookNow = -1;
};

class Merger
{
public:
    Merger(const PartMerge &merge, const ListPrints &book,
           const std::vector<std::optional<quint32>> &written, const ListPrints &google)
        : m_merge(merge)
        , m_confirmed(merge.confirmed)
        , m_book(book)
        , m_written(written)
        , m_google(google)
        , m_bookSide(align(m_confirmed.book.elements, book.elements))
        , m_googleSide(align(m_confirmed.google.elements, google.elements))
        , m_bookOfGoogle(m_confirmed.google.elements.size(), -1)
    {
        for (std::size_t value = 0; value < m_confirmed.googleOf.size(); ++value) {
            const int of = m_confirmed.googleOf[value];
            if (of >= 0 && std::size_t(of) < m_bookOfGoogle.size() && m_bookOfGoogle[of] < 0)
                m_bookOfGoogle[of] = int(value);
        }
    }

    std::vector<Entry> merged()
    {
        takeGoogles();
        addBooks();
        arrange();
        markPrimary();
        std::vector<Entry> entries;
        entries.reserve(m_placed.size());
        for (const Placed &placed : m_placed)
            entries.push_back(placed.entry);
        return entries;
    }

private:
    bool writes(int bookNow) const
    {
        return bookNow >= 0 && std::size_t(bookNow) < m_written.size() && m_written[bookNow];
    }

    // Google's elements in Google's order: each stays unless the book removed or changed the value
    // it stands for, and Google did not change it later.
    void takeGoogles()
    {
        for (std::size_t now = 0; now < m_google.elements.size(); ++now) {
            const Entry google{false, int(now), int(now) == m_google.primary};
            const int then = m_googleSide.fromNow[now];
            const int value = then < 0 ? -1 : m_bookOfGoogle[then];
            if (value < 0 || !m_bookSide.changedOrGone(value)) {
                m_placed.push_back({google, value < 0 ? -1 : m_bookSide.toNow[value]});
                continue;
            }
            if (m_googleSide.changed[then] && !m_merge.bookLater) {
                m_placed.push_back({google, -1});
                continue;
            }
            const int bookNow = m_bookSide.toNow[value];
            // The book's change in the element's place, its primary mark kept.
            if (writes(bookNow))
                m_placed.push_back({{true, bookNow, google.primary}, bookNow});
        }
    }

    // Whether the book's value is one that goes beside Google's elements: added, changed where
    // Google holds no element of it, or changed later than Google removed its element.
    bool bookAdds(int bookNow) const
    {
        const int value = m_bookSide.fromNow[bookNow];
        if (value < 0)
            return true;
        if (!m_bookSide.changed[value])
            return false;
        const int google = m_confirmed.googleOf[value];
        if (google < 0 || std::size_t(google) >= m_googleSide.toNow.size())
            return true;
        return m_googleSide.toNow[google] < 0 && m_merge.bookLater;
    }

    bool holds(quint32 print) const
    {
        return std::any_of(m_placed.begin(), m_placed.end(), [&](const Placed &placed) {
            return placed.entry.fromBook ? m_written[placed.entry.index] == print
                                         : m_google.elements[placed.entry.index].print == print;
        });
    }

    // The book's new values, each after the one before it in the book, else before the one after.
    void addBooks()
    {
        for (std::size_t now = 0; now < m_book.elements.size(); ++now) {
            const int bookNow = int(now);
            if (!writes(bookNow) || !bookAdds(bookNow) || holds(*m_written[now]))
                continue;
            auto at = m_placed.end();
            for (auto it = m_placed.begin(); it != m_placed.end(); ++it) {
                if (it->bookNow >= 0 && it->bookNow < bookNow)
                    at = it + 1;
            }
            if (at == m_placed.end()) {
                at = std::find_if(m_placed.begin(), m_placed.end(),
                                  [&](const Placed &placed) { return placed.bookNow > bookNow; });
            }
            m_placed.insert(at, {{true, bookNow, false}, bookNow});
        }
    }

    // Google's order, unless the book reordered its values and Google did not, or later: then the
    // elements of the book's values take the book's order among the places they hold.
    void arrange()
    {
        const bool bookReordered = m_bookSide.reordered();
        if (!bookReordered || (m_googleSide.reordered() && !m_merge.bookLater))
            return;
        std::vector<std::size_t> places;
        std::vector<Placed> ofBook;
        for (std::size_t index = 0; index < m_placed.size(); ++index) {
            if (m_placed[index].bookNow >= 0) {
                places.push_back(index);
                ofBook.push_back(m_placed[index]);
            }
        }
        std::stable_sort(ofBook.begin(), ofBook.end(),
                         [](const Placed &a, const Placed &b) { return a.bookNow < b.bookNow; });
        for (std::size_t index = 0; index < places.size(); ++index)
            m_placed[places[index]] = ofBook[index];
    }

    // The marks as they came, unless the book marked another value and Google did not mark
    // another element, or later; one mark at most.
    void markPrimary()
    {
        const bool bookMoved = m_bookSide.primaryMoved(m_confirmed.book.primary, m_book.primary);
        const bool googleMoved =
            m_googleSide.primaryMoved(m_confirmed.google.primary, m_google.primary);
        if (bookMoved && m_book.primary >= 0 && (!googleMoved || m_merge.bookLater)) {
            const auto chosen =
                std::find_if(m_placed.begin(), m_placed.end(),
                             [&](const Placed &p) { return p.bookNow == m_book.primary; });
            if (chosen != m_placed.end()) {
                for (Placed &placed : m_placed)
                    placed.entry.primary = false;
                chosen->entry.primary = true;
            }
        }
        bool marked = false;
        for (Placed &placed : m_placed) {
            placed.entry.primary = placed.entry.primary && !marked;
            marked = marked || placed.entry.primary;
        }
    }

    const PartMerge &m_merge;
    const fieldprints::ConfirmedList &m_confirmed;
    const ListPrints &m_book;
    const std::vector<std::optional<quint32>> &m_written;
    const ListPrints &m_google;
    const Alignment m_bookSide;
    const Alignment m_googleSide;
    // By Google's element then: the book's value then that stands for it (-1: none).
    std::vector<int> m_bookOfGoogle;
    std::vector<Placed> m_placed;
};

} // namespace

std::vector<Entry> merged(const PartMerge &merge, const fieldprints::ListPrints &book,
                          const std::vector<std::optional<quint32>> &written,
                          const fieldprints::ListPrints &google)
{
    return Merger(merge, book, written, google).merged();
}

} // namespace listmerge
