// An element object that owns a whole document loaded from text: the root's functions are its
// methods, the root's data children its fields.
#pragma once

#include <string_view>
#include <unordered_map>

#include <xercesc/dom/DOMElement.hpp>

#include "simkin/skXMLElementObject.h"

class skXMLExecutable : public skXMLElementObject {
public:
    skXMLExecutable() = default;
    skXMLExecutable(const skString& location, const skString& text);  // calls load
    // Replaces the document and drops every compiled function. Throws
    // xercesc::SAXParseException; the executable then has no document.
    void load(const skString& location, const skString& text);
    xercesc::DOMElement* getElement() const { return m_element; }
    // Appends copies of every function element of the include (any depth, document order) to
    // this root: this document's own functions of the same names still win.
    void appendFunctionsOf(const skXMLExecutable& include);
    // A host that changes the document through getElement() calls this, so that the root's
    // index of data children and functions is rebuilt (changes the kit makes do it themselves).
    void documentChanged();

protected:
    xercesc::DOMElement* findChild(const skString& tag) const override;
    xercesc::DOMElement* findFunction(const skString& name) const override;

private:
    void index() const;
    void rebuildIndex() const;
    static uint64_t maskBit(std::u16string_view tag) { return uint64_t(1) << ((tag[0] + tag.size() * 7) & 63); }
    // The root's data children by tag and functions by name; rebuilt when the document changed.
    mutable std::unordered_map<std::u16string_view, xercesc::DOMElement*> m_data;
    mutable std::unordered_map<std::u16string_view, xercesc::DOMElement*> m_functions;
    // One bit per (first unit, length) of the data tags: most local names miss without a lookup.
    mutable uint64_t m_dataMask = 0;
    mutable const skXMLDocument* m_indexed = nullptr;
    mutable uint64_t m_indexedGeneration = 0;
};
