// One loaded document, shared by its executable and every element object made from it, with
// the compiled forms of its functions.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMElement.hpp>

#include "simkin/skNode.h"
#include "simkin/skSettings.h"

class skXMLDocument {
public:
    skXMLDocument(xercesc::DOMDocument* document, skString location);
    ~skXMLDocument();
    skXMLDocument(const skXMLDocument&) = delete;
    skXMLDocument& operator=(const skXMLDocument&) = delete;

    xercesc::DOMDocument* document() const { return m_document; }
    const skString& location() const { return m_location; }
    // Bumped by every change the kit makes to the tree; indexes compare it.
    uint64_t generation() const { return m_generation; }
    void changed() { ++m_generation; }
    size_t addedElements = 0;

    // The compiled form of a function element, compiled on first use. A syntax error is thrown
    // (skParseException) and not kept.
    std::shared_ptr<const skFunction> function(const xercesc::DOMElement* element, const skSettings& settings);

    // The direct text and CDATA children of an element, joined.
    static skString textOf(const xercesc::DOMElement* element);
    // The first direct child element with this tag (tag "function" is never data).
    static xercesc::DOMElement* childByTag(const xercesc::DOMElement* element, std::u16string_view tag);
    // The first direct "function" child with this name.
    static xercesc::DOMElement* functionByName(const xercesc::DOMElement* element, std::u16string_view name);

private:
    xercesc::DOMDocument* m_document;
    skString m_location;
    uint64_t m_generation = 0;
    std::unordered_map<const xercesc::DOMElement*, std::shared_ptr<const skFunction>> m_compiled;
};
