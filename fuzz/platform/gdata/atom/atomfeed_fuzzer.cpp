// Feeds arbitrary bytes to the Atom feed and entry readers: nothing may crash, hang or leak, and
// whatever reads as a feed or entry must read again the same after it is written back. The XML
// kept of an element by copying its bytes must be exactly what writing it anew makes.

#include "platform/gdata/atom/atomreader.h"
#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/atom/standalonexml.h"
#include "platform/gdata/atom/xmlnamespaces.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void checkFeedRoundTrip(const GDataFeed &feed)
{
    const auto again = atomreader::parseFeed(atomwriter::feedXML(feed), feed.entryKind());
    if (!again || (*again)->entries().size() != feed.entries().size())
        std::abort();
}

void checkEntryRoundTrip(const GDataEntryBase &entry)
{
    const auto again = atomreader::parseEntry(atomwriter::entryXML(entry), entry.kind());
    if (!again || (*again)->kind() != entry.kind() || (*again)->title() != entry.title())
        std::abort();
}

// The elements the reader keeps stand at most three deep (an organisation's part in a feed's
// entry); every element down to there is compared.
void checkKeptCopies(const xmlnamespaces::Element &element, StandaloneXmlWriter &copying,
                     StandaloneXmlWriter &writing, int depth)
{
    if (copying.write(element) != writing.write(element))
        std::abort();
    if (depth == 3)
        return;
    for (pugi::xml_node node = element.node().first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            checkKeptCopies(xmlnamespaces::Element(node, &element), copying, writing, depth + 1);
    }
}

void checkKeptCopies(const QByteArray &input)
{
    // Ended by a zero and read with the options, as the reader reads.
    std::vector<char> parsed(input.begin(), input.end());
    parsed.push_back('\0');
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(parsed.data(), parsed.size(),
                                 pugi::parse_default | pugi::parse_ws_pcdata_single,
                                 pugi::encoding_utf8))
        return;
    StandaloneXmlWriter copying({input.constData(), size_t(input.size())}, parsed.data());
    StandaloneXmlWriter writing;
    checkKeptCopies(xmlnamespaces::Element(doc.document_element(), nullptr), copying, writing, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const auto feed = atomreader::parseFeed(input, GDataEntryBase::Kind::Contact))
        checkFeedRoundTrip(**feed);
    if (const auto entry = atomreader::parseEntry(input, GDataEntryBase::Kind::ContactGroup))
        checkEntryRoundTrip(**entry);
    checkKeptCopies(input);
    return 0;
}
