/*
 * Marks a document's links in two steps. It first resets every character to the default format,
 * then merges an anchor, underline and colour over each span the scanner finds in the plain text.
 */
#include "foundation/views/notelinks.h"

#include "foundation/parsers/linkscanner.h"

#include <QBrush>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace notelinks {

void markNoteLinks(QTextDocument &document, const QBrush &linkColour)
{
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    cursor.setCharFormat(QTextCharFormat());
    for (const zeltor::TextLink &link : zeltor::scanLinks(document.toPlainText())) {
        // The scanner's start and length index the plain text, and they are used directly as
        // cursor positions in the document.
        cursor.setPosition(int(link.start));
        cursor.setPosition(int(link.start + link.length), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setAnchor(true);
        format.setAnchorHref(link.url.toString());
        format.setFontUnderline(true);
        format.setForeground(linkColour);
        cursor.mergeCharFormat(format);
    }
}

} // namespace notelinks
