// A list both sides changed since they were last in step, merged element by element: what either
// side added is there, what either removed stays removed, an element both changed goes to the
// later change, and the order and the primary mark follow the same rule.
#include "google/upload/listmerge.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using fieldprints::ElementPrint;
using fieldprints::ListPrints;

// An element is written "value:kind", "*" after it marks it primary; the book's value x is
// written as the element x. The kind is "mobile" unless given. A confirmed element with "!" before
// it is one of Google's the book holds no value of.
struct Element
{
    QString value;
    QString kind;
    bool primary = false;
};

Element parse(QString text)
{
    const bool primary = text.endsWith(u'*');
    if (primary)
        text.chop(1);
    const QStringList parts = text.split(u':');
    return {parts[0], parts.value(1, QStringLiteral("mobile")), primary};
}

ElementPrint printOf(const Element &element)
{
    return {quint32(qHash(element.value + u':' + element.kind)), quint16(qHash(element.kind))};
}

ListPrints listOf(const QStringList &texts)
{
    ListPrints list;
    for (const QString &text : texts) {
        const Element element = parse(text);
        if (element.primary)
            list.primary = int(list.elements.size());
        list.elements.push_back(printOf(element));
    }
    return list;
}

struct MergeCase
{
    const char *what;
    QStringList confirmed; // both sides then, each book value standing for the same element
    QStringList book;
    QStringList google;
    bool bookLater;
    QStringList expected; // the merged list, "*" after the primary one
};

QStringList mergedOf(const MergeCase &c)
{
    listmerge::PartMerge merge;
    QStringList google;
    QStringList book;
    for (const QString &text : c.confirmed) {
        if (!text.startsWith(u'!')) {
            book << text;
            merge.confirmed.googleOf.push_back(int(google.size()));
        }
        google << (text.startsWith(u'!') ? text.mid(1) : text);
    }
    merge.confirmed.google = listOf(google);
    merge.confirmed.book = listOf(book);
    merge.bookLater = c.bookLater;
    const ListPrints bookNow = listOf(c.book);
    std::vector<std::optional<quint32>> written;
    for (const ElementPrint &value : bookNow.elements)
        written.push_back(value.print);
    QStringList merged;
    for (const listmerge::Entry &entry :
         listmerge::merged(merge, bookNow, written, listOf(c.google))) {
        const Element element = parse(entry.fromBook ? c.book[entry.index] : c.google[entry.index]);
        QString text = element.value;
        if (element.kind != QLatin1String("mobile"))
            text += u':' + element.kind;
        merged << (entry.primary ? text + u'*' : text);
    }
    return merged;
}

TEST(ListMergeTest, EachSidesAdditionsRemovalsAndChanges_AreKeptElementByElement)
{
    const MergeCase cases[] = {
        {"both added one", {"a"}, {"a", "b"}, {"a", "g"}, true, {"a", "b", "g"}},
        {"the book removed its own after Google added one", {"a"}, {}, {"a", "g"}, true, {"g"}},
        {"the book removed one Google kept", {"a", "c"}, {"c"}, {"a", "c"}, false, {"c"}},
        {"both removed the same one", {"a", "c"}, {"c"}, {"c", "g"}, false, {"c", "g"}},
        {"Google removed one the book kept, the book added one",
         {"a", "c"},
         {"a", "c", "b"},
         {"c"},
         false,
         {"c", "b"}},
        {"both changed one, the book later", {"a"}, {"a1"}, {"a2"}, true, {"a1"}},
        {"both changed one, Google later", {"a"}, {"a1"}, {"a2"}, false, {"a2"}},
        {"the book changed one Google removed, the book later",
         {"a", "c:work"},
         {"a1", "c:work"},
         {"c:work"},
         true,
         {"a1", "c:work"}},
        {"the book changed one Google removed, Google later",
         {"a", "c:work"},
         {"a1", "c:work"},
         {"c:work"},
         false,
         {"c:work"}},
        {"the book removed one Google changed, the book later", {"a"}, {}, {"a2"}, true, {}},
        {"the book removed one Google changed, Google later", {"a"}, {}, {"a2"}, false, {"a2"}},
        {"a value of another kind is another element",
         {"a"},
         {"b:home"},
         {"a2"},
         false,
         {"a2", "b:home"}},
        {"both added the same", {}, {"x"}, {"x"}, true, {"x"}},
        {"Google's element the book holds no value of stays",
         {"a", "!u:other"},
         {},
         {"a", "u:other", "g"},
         true,
         {"u:other", "g"}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mergedOf(c), c.expected);
    }
}

TEST(ListMergeTest, OrderAndPrimaryMark_GoToTheSideThatChangedThemLater)
{
    const MergeCase cases[] = {
        {"the book marked another primary",
         {"a*", "c"},
         {"a", "c*"},
         {"a*", "c", "g"},
         false,
         {"a", "c*", "g"}},
        {"both marked another primary, Google later",
         {"a*", "c"},
         {"a", "c*"},
         {"a", "c", "g*"},
         false,
         {"a", "c", "g*"}},
        {"both marked another primary, the book later",
         {"a*", "c"},
         {"a", "c*"},
         {"a", "c", "g*"},
         true,
         {"a", "c*", "g"}},
        {"a changed primary stays primary",
         {"a*", "c"},
         {"a1*", "c"},
         {"a*", "c", "g"},
         false,
         {"a1*", "c", "g"}},
        {"the book reordered", {"a", "c"}, {"c", "a"}, {"a", "c", "g"}, false, {"c", "a", "g"}},
        {"both reordered, Google later",
         {"a", "c", "d"},
         {"c", "a", "d"},
         {"a", "d", "c"},
         false,
         {"a", "d", "c"}},
        {"both reordered, the book later",
         {"a", "c", "d"},
         {"c", "a", "d"},
         {"a", "d", "c"},
         true,
         {"c", "a", "d"}},
    };
    for (const MergeCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mergedOf(c), c.expected);
    }
}

// A value the book added that a write leaves out (an empty address) adds nothing.
TEST(ListMergeTest, ABookValueAWriteLeavesOut_AddsNothing)
{
    listmerge::PartMerge merge;
    merge.confirmed.google = listOf({"a"});
    merge.confirmed.book = listOf({"a"});
    merge.confirmed.googleOf = {0};
    const std::vector<listmerge::Entry> merged =
        listmerge::merged(merge, listOf({"a", "empty"}), {printOf(parse("a")).print, std::nullopt},
                          listOf({"a", "g"}));
    EXPECT_EQ(merged, (std::vector<listmerge::Entry>{{false, 0, false}, {false, 1, false}}));
}

} // namespace
