// The XML of an element that the reader does not model, kept so that an update writes it back as it
// came: the element as pugixml writes it, with the namespace declarations it borrowed from its
// ancestors added after its own attributes, so that it reads the same on its own.
#pragma once

#include "platform/gdata/atom/xmlnamespaces.h"

#include <QByteArray>

#include <string>
#include <string_view>
#include <vector>

class StandaloneXmlWriter
{
public:
    // Writes every element anew.
    StandaloneXmlWriter() = default;
    // source: the document as it came; parsed: the buffer pugixml parsed it in, in place, so that
    // a name or value read from it stands at the same offset as in source. An element whose source
    // bytes are already what write() would make of it is copied from them instead: most elements
    // the service sends are, and a copy costs a fraction of writing.
    StandaloneXmlWriter(std::string_view source, const char *parsed)
        : m_source(source)
        , m_parsed(parsed)
    {}

    // The element and everything below it. One writer serves a whole parse: its working room is
    // kept from element to element.
    QByteArray write(const xmlnamespaces::Element &element);

private:
    struct Span
    {
        size_t begin;
        size_t startTagEnd; // where the root's attributes end: the borrowed declarations go there
        size_t end;
    };
    static constexpr size_t kNowhere = size_t(-1);

    bool matchSource(const pugi::xml_node &root, Span &span);
    bool matchStartTag(const pugi::xml_node &node, size_t &at);
    bool matchEndTag(const pugi::xml_node &node, size_t &at) const;
    bool matchName(const char *name, size_t &at) const;
    bool matchByte(size_t &at, char byte) const
    {
        if (at >= m_source.size() || m_source[at] != byte)
            return false;
        ++at;
        return true;
    }
    bool matchRun(size_t &at, unsigned char same, char end) const;
    // Where a name or value read from the parsed buffer stands; kNowhere when it is not in it.
    size_t offsetOf(const char *parsed) const;
    QByteArray assemble(const char *xml, size_t startTagEnd, size_t end) const;

    void writeStartTag(const pugi::xml_node &node);
    void writeEndTag(const pugi::xml_node &node);
    void writeText(const char *text);
    void writeCData(const char *text);
    void usePrefix(std::string_view prefix);
    void writeDeclarations(const xmlnamespaces::Element &element);

    std::string_view m_source;
    const char *m_parsed = nullptr;
    std::string m_xml;
    std::string m_declarations;
    std::vector<std::string_view> m_prefixes;
};
