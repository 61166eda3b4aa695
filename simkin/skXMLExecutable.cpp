/*
 * Parses script text into a document and answers lookups on its root from two hash maps, one of
 * data tags and one of function names. load drops the old state and parses; the maps stay empty
 * until a lookup has index compare document and generation and, on a mismatch, walk the root's
 * children again. Code that alters the tree must therefore call changed() before the next lookup.
 * The map keys are views of strings the DOM holds, good only as long as the document lives.
 */
#include "simkin/skXMLExecutable.h"

#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include "simkin/skInterpreter.h"
#include "simkin/skRunState.h"
#include "simkin/skXMLDocument.h"
#include "simkin/skXMLLoader.h"

using xercesc::DOMElement;

skXMLExecutable::skXMLExecutable(const skString& location, const skString& text) { load(location, text); }

void skXMLExecutable::load(const skString& location, const skString& text) {
    // Everything is dropped before the parse: if the loader throws, m_element is null and both
    // lookups answer nullptr.
    m_document.reset();
    m_element = nullptr;
    // Without this, a new document at the old address with an equal generation would pass for the
    // indexed one.
    m_indexed = nullptr;
    m_data.clear();
    m_functions.clear();
    const skRunState& state = skRunState::get();
    const skSettings& settings = state.settings ? *state.settings : skInterpreter::current().settings();
    std::shared_ptr<skXMLDocument> document = skXMLLoader::load(location, text, settings);
    m_element = document->document()->getDocumentElement();
    m_document = std::move(document);
}

// Small, so that the lookups inline it: most calls find the index current.
void skXMLExecutable::index() const {
    if (m_indexed != m_document.get() || m_indexedGeneration != m_document->generation()) rebuildIndex();
}

void skXMLExecutable::rebuildIndex() const {
    m_data.clear();
    m_functions.clear();
    m_dataMask = 0;
    for (DOMElement* e = m_element->getFirstElementChild(); e; e = e->getNextElementSibling()) {
        const std::u16string_view tag = e->getTagName();
        if (tag == u"function") {
            m_functions.emplace(e->getAttribute(u"name"), e);  // the first of a name wins
        } else {
            m_data.emplace(tag, e);
            // maskBit reads tag[0], so an empty tag gets no bit.
            if (!tag.empty()) m_dataMask |= maskBit(tag);
        }
    }
    m_indexed = m_document.get();
    m_indexedGeneration = m_document->generation();
}

DOMElement* skXMLExecutable::findChild(const skString& tag) const {
    if (!m_element || tag.empty()) return nullptr;
    index();
    // A clear bit proves the tag absent, a set one does not: "item" gives (105 + 4 * 7) & 63 = 5
    // and "boxes" gives (98 + 5 * 7) & 63 = 5, so the map decides.
    if (!(m_dataMask & maskBit(tag))) return nullptr;
    auto it = m_data.find(tag);
    return it == m_data.end() ? nullptr : it->second;
}

DOMElement* skXMLExecutable::findFunction(const skString& name) const {
    if (!m_element) return nullptr;
    index();
    auto it = m_functions.find(name);
    return it == m_functions.end() ? nullptr : it->second;
}

void skXMLExecutable::documentChanged() {
    if (m_document) m_document->changed();
}

void skXMLExecutable::appendFunctionsOf(const skXMLExecutable& include) {
    DOMElement* root = getElement();
    DOMElement* other = include.getElement();
    if (!root || !other) return;
    xercesc::DOMDocument* owner = root->getOwnerDocument();
    xercesc::DOMNodeList* list = other->getOwnerDocument()->getElementsByTagName(u"function");
    // The list is live: take it whole first, in case the include is this document.
    std::vector<xercesc::DOMNode*> functions;
    for (XMLSize_t i = 0; i < list->getLength(); ++i) functions.push_back(list->item(i));
    for (xercesc::DOMNode* f : functions) root->appendChild(owner->importNode(f, true));
    m_document->changed();
}
