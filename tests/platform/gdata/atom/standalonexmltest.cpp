// The kept XML of an element copied from the source must be exactly what writing it anew makes:
// every byte that reads or writes differently sends the element to the writer, wherever it stands.

#include "platform/gdata/atom/standalonexml.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

// The element children of the document's root, kept once from the source and once written anew.
struct Kept
{
    QByteArray fromSource;
    QByteArray written;
};

std::vector<Kept> keepChildren(const std::string &xml)
{
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.push_back('\0');
    pugi::xml_document doc;
    const auto result = doc.load_buffer_inplace(buffer.data(), buffer.size(),
                                                pugi::parse_default | pugi::parse_ws_pcdata_single,
                                                pugi::encoding_utf8);
    EXPECT_TRUE(result) << xml;
    const xmlnamespaces::Element root(doc.document_element(), nullptr);
    StandaloneXmlWriter copying(xml, buffer.data());
    StandaloneXmlWriter writing;
    std::vector<Kept> kept;
    for (pugi::xml_node node = root.node().first_child(); node; node = node.next_sibling()) {
        const xmlnamespaces::Element child(node, &root);
        kept.push_back({copying.write(child), writing.write(child)});
    }
    return kept;
}

TEST(StandaloneXmlTest, ACopyFromTheSourceIsTheWrittenFormWhereverADifferingByteStands)
{
    // Bytes that pugixml reads or the writer writes otherwise than they stand, each put at every
    // offset of a long value and text, across the words the source is read in.
    const std::vector<std::string> differing = {"&amp;", "&lt;", "&gt;", ">", "\t",
                                                "\r\n",  "\n",   "&#1;", "'", "\xc3\xa9"};
    const std::string plain = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (const std::string &odd : differing) {
        for (size_t at = 0; at <= 20; ++at) {
            std::string value = plain;
            value.insert(at, odd);
            const std::string xml = "<r xmlns:g=\"urn:g\"><g:a v=\"" + value + "\" w=\"" + plain +
                                    "\"/><g:t>" + value + "</g:t><g:t>" + plain + value + "<g:u/>" +
                                    value + "</g:t></r>";
            for (const Kept &kept : keepChildren(xml))
                EXPECT_EQ(kept.fromSource, kept.written) << "at " << at << " of " << xml;
        }
    }
}

} // namespace
