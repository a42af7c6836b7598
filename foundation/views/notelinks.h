// The links of a notes field: the web and e-mail addresses of its text shown as links, each
// time the text is shown or edited, so a word that stops being an address stops looking like one.
#pragma once

class QBrush;
class QTextDocument;

namespace notelinks {

// Clears the text's former link marks and marks the links it holds now, in the link colour.
// The document's text is not changed; its formats are, so a caller that watches the text for
// edits must not take this for one.
void markNoteLinks(QTextDocument &document, const QBrush &linkColour);

} // namespace notelinks
