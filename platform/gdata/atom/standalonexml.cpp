#include "platform/gdata/atom/standalonexml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Values are escaped as pugixml escapes what it writes, so that the kept XML is what pugixml would
// write of the element: "&", "<" and '"' in attribute values, "&", "<" and ">" in text, and control
// characters other than tab, line feed and carriage return in text (all of them in attribute
// values) as character references.
constexpr bool needsEscape(char c, bool attribute)
{
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32)
        return c == '&' || c == '<' || (attribute ? c == '"' : c == '>');
    return attribute || (c != '\t' && c != '\n' && c != '\r');
}

void appendEscaped(std::string &out, const char *text, bool attribute)
{
    // Runs that need nothing are appended whole, so the common value costs one scan and one copy.
    const char *run = text;
    const char *c = text;
    for (; *c; ++c) {
        if (!needsEscape(*c, attribute))
            continue;
        out.append(run, size_t(c - run));
        run = c + 1;
        const auto code = static_cast<unsigned char>(*c);
        if (*c == '&')
            out += "&amp;";
        else if (*c == '<')
            out += "&lt;";
        else if (*c == '>')
            out += "&gt;";
        else if (*c == '"')
            out += "&quot;";
        else
            out.append("&#").append(1, char('0' + code / 10)).append(1, char('0' + code % 10)) +=
                ';';
    }
    out.append(run, size_t(c - run));
}

enum : unsigned char { kSameInAttribute = 1, kSameInText = 2 };

// Bytes that pugixml reads as themselves and write() writes as themselves: in an attribute value
// (not '"', which ends it, nor white space other than the blank, which pugixml turns into blanks)
// and in text (not '>', which the writer escapes, nor a carriage return, which pugixml drops).
constexpr std::array<unsigned char, 256> kSameAsWritten = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c == '&' || c == '<')
            continue;
        if (!needsEscape(char(c), true))
            table[size_t(c)] |= kSameInAttribute;
        if (!needsEscape(char(c), false) && c != '\r')
            table[size_t(c)] |= kSameInText;
    }
    return table;
}();

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// Whether some byte of the word is below limit (at most 128), and whether some byte is c: the
// usual tests on eight bytes at once, exact as to whether there is one.
constexpr bool hasByteBelow(std::uint64_t word, unsigned char limit)
{
    return ((word - kEveryByte * limit) & ~word & (kEveryByte * 0x80)) != 0;
}

constexpr bool hasByte(std::uint64_t word, char c)
{
    return hasByteBelow(word ^ (kEveryByte * static_cast<unsigned char>(c)), 1);
}

// Whether none of eight bytes is a control character, '&', '<' or closing: each then reads and
// writes as itself in an attribute value (closing '"') and in text (closing '>').
bool isPlainWord(const unsigned char *bytes, char closing)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return !hasByteBelow(word, 32) && !hasByte(word, '&') && !hasByte(word, '<') &&
           !hasByte(word, closing);
}

} // namespace

QByteArray StandaloneXmlWriter::write(const xmlnamespaces::Element &element)
{
    m_prefixes.clear();
    Span span;
    if (m_parsed && matchSource(element.node(), span)) {
        writeDeclarations(element);
        return assemble(m_source.data() + span.begin, span.startTagEnd - span.begin,
                        span.end - span.begin);
    }
    m_xml.clear();
    m_prefixes.clear();
    const pugi::xml_node root = element.node();
    writeStartTag(root);
    // The borrowed declarations go at the end of the root's start tag, once the prefixes of the
    // whole subtree are known.
    const size_t startTagEnd = m_xml.size();
    // Iterative walk: a deeply nested input must not exhaust the stack. The reader's parse keeps
    // elements, text and CDATA sections only.
    pugi::xml_node current = root;
    for (;;) {
        const pugi::xml_node_type type = current.type();
        if (type == pugi::node_element && current != root)
            writeStartTag(current);
        else if (type == pugi::node_pcdata)
            writeText(current.value());
        else if (type == pugi::node_cdata)
            writeCData(current.value());
        if (type == pugi::node_element) {
            if (const pugi::xml_node first = current.first_child()) {
                m_xml += '>';
                current = first;
                continue;
            }
            m_xml += "/>";
        }
        while (current != root && !current.next_sibling()) {
            current = current.parent();
            writeEndTag(current);
        }
        if (current == root)
            break;
        current = current.next_sibling();
    }
    writeDeclarations(element);
    return assemble(m_xml.data(), startTagEnd, m_xml.size());
}

QByteArray StandaloneXmlWriter::assemble(const char *xml, size_t startTagEnd, size_t end) const
{
    QByteArray out(qsizetype(end + m_declarations.size()), Qt::Uninitialized);
    char *to = out.data();
    std::memcpy(to, xml, startTagEnd);
    std::memcpy(to + startTagEnd, m_declarations.data(), m_declarations.size());
    std::memcpy(to + startTagEnd + m_declarations.size(), xml + startTagEnd, end - startTagEnd);
    return out;
}

// The walk of write(), comparing instead of writing: every node must stand in the source exactly
// where the written form would put it, so anything the parse dropped or changed (white space
// between elements, comments, another quote, a reference, a line end) sends the element to the
// writer.
bool StandaloneXmlWriter::matchSource(const pugi::xml_node &root, Span &span)
{
    const size_t nameAt = offsetOf(root.name());
    if (nameAt == kNowhere || nameAt == 0)
        return false;
    size_t at = nameAt - 1;
    span.begin = at;
    if (!matchStartTag(root, at))
        return false;
    span.startTagEnd = at;
    pugi::xml_node current = root;
    for (;;) {
        const pugi::xml_node_type type = current.type();
        if (type == pugi::node_element) {
            if (current != root && !matchStartTag(current, at))
                return false;
            if (const pugi::xml_node first = current.first_child()) {
                if (!matchByte(at, '>'))
                    return false;
                current = first;
                continue;
            }
            if (!matchByte(at, '/') || !matchByte(at, '>'))
                return false;
        } else if (type != pugi::node_pcdata || offsetOf(current.value()) != at ||
                   !matchRun(at, kSameInText, '<')) {
            return false;
        }
        while (current != root && !current.next_sibling()) {
            current = current.parent();
            if (!matchEndTag(current, at))
                return false;
        }
        if (current == root)
            break;
        current = current.next_sibling();
    }
    span.end = at;
    return true;
}

bool StandaloneXmlWriter::matchStartTag(const pugi::xml_node &node, size_t &at)
{
    const char *name = node.name();
    if (!matchByte(at, '<') || !matchName(name, at))
        return false;
    usePrefix(xmlnamespaces::prefixOf(name));
    for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
        const char *attrName = attr.name();
        if (!matchByte(at, ' ') || !matchName(attrName, at) || !matchByte(at, '=') ||
            !matchByte(at, '"') || offsetOf(attr.value()) != at ||
            !matchRun(at, kSameInAttribute, '"'))
            return false;
        ++at; // the closing quote
        const std::string_view prefix = xmlnamespaces::prefixOf(attrName);
        if (!prefix.empty() && prefix != "xmlns")
            usePrefix(prefix);
    }
    return true;
}

bool StandaloneXmlWriter::matchEndTag(const pugi::xml_node &node, size_t &at) const
{
    const std::string_view name = node.name();
    if (!matchByte(at, '<') || !matchByte(at, '/') || m_source.substr(at, name.size()) != name)
        return false;
    at += name.size();
    return matchByte(at, '>');
}

// A name read in place stands where it was read and is the same bytes there.
bool StandaloneXmlWriter::matchName(const char *name, size_t &at) const
{
    if (offsetOf(name) != at)
        return false;
    at += std::strlen(name);
    return true;
}

// Moves over bytes that read and write as themselves, up to the byte that ends the run. Values and
// texts are long and almost all their bytes plain, so they are passed over a word at a time while
// no byte of the word is one that could differ: a control character, '&', '<', or the quote or '>'
// that the kind of run stops at or escapes. A word that holds one is looked at byte by byte.
bool StandaloneXmlWriter::matchRun(size_t &at, unsigned char same, char end) const
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(m_source.data());
    const size_t size = m_source.size();
    const char closing = same == kSameInAttribute ? '"' : '>';
    for (;;) {
        while (at + sizeof(std::uint64_t) <= size && isPlainWord(bytes + at, closing))
            at += sizeof(std::uint64_t);
        const size_t wordEnd = std::min(at + sizeof(std::uint64_t), size);
        for (; at < wordEnd; ++at) {
            if (!(kSameAsWritten[bytes[at]] & same))
                return m_source[at] == end;
        }
        if (at == size)
            return false;
    }
}

size_t StandaloneXmlWriter::offsetOf(const char *parsed) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(parsed);
    const auto base = reinterpret_cast<std::uintptr_t>(m_parsed);
    return at >= base && at - base < m_source.size() ? size_t(at - base) : kNowhere;
}

void StandaloneXmlWriter::writeStartTag(const pugi::xml_node &node)
{
    const std::string_view name = node.name();
    m_xml += '<';
    m_xml += name;
    usePrefix(xmlnamespaces::prefixOf(name));
    for (pugi::xml_attribute attr = node.first_attribute(); attr; attr = attr.next_attribute()) {
        const std::string_view attrName = attr.name();
        const std::string_view prefix = xmlnamespaces::prefixOf(attrName);
        if (!prefix.empty() && prefix != "xmlns")
            usePrefix(prefix);
        m_xml += ' ';
        m_xml += attrName;
        m_xml += "=\"";
        appendEscaped(m_xml, attr.value(), true);
        m_xml += '"';
    }
}

void StandaloneXmlWriter::writeEndTag(const pugi::xml_node &node)
{
    m_xml += "</";
    m_xml += node.name();
    m_xml += '>';
}

void StandaloneXmlWriter::writeText(const char *text)
{
    appendEscaped(m_xml, text, false);
}

void StandaloneXmlWriter::writeCData(const char *text)
{
    // "]]>" would end the section: it is split across two.
    m_xml += "<![CDATA[";
    for (std::string_view rest = text;;) {
        const size_t end = rest.find("]]>");
        if (end == std::string_view::npos) {
            m_xml += rest;
            break;
        }
        m_xml += rest.substr(0, end + 2);
        m_xml += "]]><![CDATA[";
        rest.remove_prefix(end + 2);
    }
    m_xml += "]]>";
}

void StandaloneXmlWriter::usePrefix(std::string_view prefix)
{
    if (std::find(m_prefixes.begin(), m_prefixes.end(), prefix) == m_prefixes.end())
        m_prefixes.push_back(prefix);
}

void StandaloneXmlWriter::writeDeclarations(const xmlnamespaces::Element &element)
{
    m_declarations.clear();
    std::sort(m_prefixes.begin(), m_prefixes.end());
    for (const std::string_view prefix : m_prefixes) {
        if (prefix == "xml" || element.declares(prefix))
            continue;
        const char *uri = element.parent() ? element.parent()->uri(prefix) : "";
        // An unprefixed element without a default namespace in scope says so, as it did where it
        // stood.
        if (!*uri && !prefix.empty())
            continue;
        m_declarations += prefix.empty() ? " xmlns" : " xmlns:";
        m_declarations += prefix;
        m_declarations += "=\"";
        appendEscaped(m_declarations, uri, true);
        m_declarations += '"';
    }
}
