/*
 * Owns a parsed DOM tree, finds things among an element's direct children and compiles script
 * functions on demand. function() takes the body from textOf() and the parameter names from an
 * attribute, then keeps the result under the element's address.
 */
#include "simkin/skXMLDocument.h"

#include <xercesc/dom/DOMNode.hpp>

#include "simkin/skParser.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

skXMLDocument::skXMLDocument(xercesc::DOMDocument* document, skString location)
    : m_document(document), m_location(std::move(location)) {}

// The tree is freed here, so element pointers, including the keys of m_compiled, are valid only as
// long as this object lives.
skXMLDocument::~skXMLDocument() {
    if (m_document) m_document->release();
}

// Text inside child elements is left out: x, then a child element holding y, then z gives "xz".
skString skXMLDocument::textOf(const DOMElement* element) {
    skString out;
    for (DOMNode* n = element->getFirstChild(); n; n = n->getNextSibling()) {
        const auto type = n->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
            if (const XMLCh* v = n->getNodeValue()) out += v;
        }
    }
    return out;
}

DOMElement* skXMLDocument::childByTag(const DOMElement* element, std::u16string_view tag) {
    if (tag == u"function") return nullptr;
    for (DOMElement* e = element->getFirstElementChild(); e; e = e->getNextElementSibling()) {
        if (tag == e->getTagName()) return e;
    }
    return nullptr;
}

DOMElement* skXMLDocument::functionByName(const DOMElement* element, std::u16string_view name) {
    for (DOMElement* e = element->getFirstElementChild(); e; e = e->getNextElementSibling()) {
        if (std::u16string_view(u"function") == e->getTagName() && name == e->getAttribute(u"name")) return e;
    }
    return nullptr;
}

// The lookup goes by element address alone; text, parameters and settings are read only when
// nothing is stored for it yet.
std::shared_ptr<const skFunction> skXMLDocument::function(const DOMElement* element, const skSettings& settings) {
    auto it = m_compiled.find(element);
    if (it != m_compiled.end()) return it->second;
    std::vector<skString> params;
    const std::u16string_view list = element->getAttribute(u"params");
    size_t i = 0;
    // Commas and blanks both separate, and runs of them count as one, so "a, b,,c" yields a, b and
    // c with no empty names.
    while (i < list.size()) {
        const char16_t c = list[i];
        if (c == u',' || c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < list.size() && list[i] != u',' && list[i] != u' ' && list[i] != u'\t' && list[i] != u'\n' && list[i] != u'\r') ++i;
        params.emplace_back(list.substr(start, i - start));
    }
    const skString location = m_location + u":" + skString(element->getAttribute(u"name"));
    std::shared_ptr<const skFunction> fn = skParser::compile(location, textOf(element), params, settings);
    // Reached only when compile() didn't throw, so a function with a syntax error is compiled
    // again at its next call.
    m_compiled.emplace(element, fn);
    return fn;
}
