/*
 * Lets a script read and change one element of a loaded document as if it were an object. Names
 * and indexes lead to child elements, which come back as new objects sharing the same document,
 * while attributes come back as text. Assignments pass through write(), which charges for the new
 * content before it alters the tree. Calls try the built-in methods first and then the element's
 * function children. Lookups that find nothing here, or that have no element to work on, are
 * handed to skExecutable.
 */
#include "simkin/skXMLElementObject.h"

#include <vector>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include "simkin/skException.h"
#include "simkin/skInterpreter.h"
#include "simkin/skRunState.h"
#include "simkin/skXMLDocument.h"

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// While this thread's run state holds no settings, those of the current interpreter apply, so the
// limits below can be checked outside a running entry too.
const skSettings& ActiveSettings() {
    const skRunState& state = skRunState::get();
    return state.settings ? *state.settings : skInterpreter::current().settings();
}

// A null tag takes every child element, "function" ones included. The result is in document order.
std::vector<DOMElement*> Children(const DOMElement* element, const skString* tag) {
    std::vector<DOMElement*> out;
    for (DOMElement* e = element->getFirstElementChild(); e; e = e->getNextElementSibling()) {
        if (!tag || *tag == e->getTagName()) out.push_back(e);
    }
    return out;
}

// "for each" over child elements: a snapshot, so changes made by the loop body cannot
// disturb it (removed nodes stay owned by the document until it goes).
class ElementIterator : public skExecutableIterator {
public:
    ElementIterator(std::shared_ptr<skXMLDocument> doc, std::vector<DOMElement*> elements)
        : m_doc(std::move(doc)), m_elements(std::move(elements)) {}
    // Each round makes a fresh object owned by the value, so it is deleted with its last owning
    // value. The object shares the document, which keeps the tree alive even after the iterator is
    // gone.
    bool next(skRValue& value) override {
        if (m_next >= m_elements.size()) return false;
        value = skRValue(new skXMLElementObject(m_doc, m_elements[m_next++]), true);
        return true;
    }

private:
    std::shared_ptr<skXMLDocument> m_doc;
    std::vector<DOMElement*> m_elements;
    size_t m_next = 0;
};

// What enumerate() gives: next() yields each element, then null; reset() starts again.
class ElementEnumerator : public skExecutable {
public:
    // Works on a list gathered beforehand: elements added after enumerate() don't show up, not
    // even after reset().
    ElementEnumerator(std::shared_ptr<skXMLDocument> doc, std::vector<DOMElement*> elements)
        : m_doc(std::move(doc)), m_elements(std::move(elements)) {}
    bool method(const skString& name, skRValueArray& args, skRValue& result) override {
        if (name == u"next") {
            // At the end m_next stays put, so further calls keep giving null until reset().
            result = m_next < m_elements.size() ? skRValue(new skXMLElementObject(m_doc, m_elements[m_next++]), true)
                                                : skRValue::null();
            return true;
        }
        if (name == u"reset") {
            m_next = 0;
            return true;
        }
        return skExecutable::method(name, args, result);
    }

private:
    std::shared_ptr<skXMLDocument> m_doc;
    std::vector<DOMElement*> m_elements;
    size_t m_next = 0;
};

// Copies the message into a kit exception, so that callers see a Document error instead of a
// Xerces type.
skRuntimeException DocumentError(const xercesc::DOMException& e) {
    return skRuntimeException(skErrorKind::Document, skString(e.getMessage() ? e.getMessage() : u"document error"));
}

}  // namespace

skXMLElementObject::skXMLElementObject(std::shared_ptr<skXMLDocument> document, DOMElement* element)
    : m_document(std::move(document)), m_element(element) {}

DOMElement* skXMLElementObject::findChild(const skString& tag) const {
    return m_element ? skXMLDocument::childByTag(m_element, tag) : nullptr;
}

DOMElement* skXMLElementObject::findFunction(const skString& name) const {
    return m_element ? skXMLDocument::functionByName(m_element, name) : nullptr;
}

// The returned value owns the wrapper but not the element, which belongs to the document that the
// wrapper holds on to.
skRValue skXMLElementObject::wrap(DOMElement* element) const {
    return skRValue(new skXMLElementObject(m_document, element), true);
}

// Indexes start at 0 and count all child elements, "function" ones too, but no text nodes. For
// index 2 the countdown passes two elements and returns the third. Negative or too large indexes
// give nullptr, which sends the caller to the base class.
DOMElement* skXMLElementObject::childAt(const skRValue& index) const {
    if (!m_element) return nullptr;
    int32_t i = index.intValue();
    if (i < 0) return nullptr;
    for (DOMElement* e = m_element->getFirstElementChild(); e; e = e->getNextElementSibling()) {
        if (i-- == 0) return e;
    }
    return nullptr;
}

bool skXMLElementObject::getValue(const skString& name, const skString& attribute, skRValue& value) {
    if (!m_element) return skExecutable::getValue(name, attribute, value);
    // An empty name stands for this element itself: name "" with attribute "id" reads its own id.
    // With both empty there is nothing to look up here.
    if (name.empty()) {
        if (attribute.empty()) return skExecutable::getValue(name, attribute, value);
        value = skRValue(skString(m_element->getAttribute(attribute.c_str())));
        return true;
    }
    // Tested ahead of the children, so a child tagged nodename or numChildren is hidden when read
    // by plain name; asking for one of its attributes still reaches it.
    if (attribute.empty() && name == u"nodename") {
        value = skRValue(skString(m_element->getTagName()));
        return true;
    }
    if (attribute.empty() && name == u"numChildren") {
        value = skRValue(int32_t(m_element->getChildElementCount()));
        return true;
    }
    // Goes through the virtual findChild() so that a derived class can answer from its own index.
    DOMElement* child = findChild(name);
    if (!child) return skExecutable::getValue(name, attribute, value);
    // Without an attribute the child comes back as an object, not as its text. An attribute the
    // child lacks reads as empty text, since that is what Xerces returns for it.
    value = attribute.empty() ? wrap(child) : skRValue(skString(child->getAttribute(attribute.c_str())));
    return true;
}

// Assigning to a tag that has no child doesn't create one; the base class decides what happens. A
// script adds children with addElement.
bool skXMLElementObject::setValue(const skString& name, const skString& attribute, const skRValue& value) {
    if (!m_element) return skExecutable::setValue(name, attribute, value);
    if (name.empty()) {
        if (attribute.empty()) return skExecutable::setValue(name, attribute, value);
        write(m_element, attribute, value);
        return true;
    }
    DOMElement* child = findChild(name);
    if (!child) return skExecutable::setValue(name, attribute, value);
    write(child, attribute, value);
    return true;
}

bool skXMLElementObject::getValueAt(const skRValue& index, const skString& attribute, skRValue& value) {
    DOMElement* child = childAt(index);
    if (!child) return skExecutable::getValueAt(index, attribute, value);
    value = attribute.empty() ? wrap(child) : skRValue(skString(child->getAttribute(attribute.c_str())));
    return true;
}

bool skXMLElementObject::setValueAt(const skRValue& index, const skString& attribute, const skRValue& value) {
    DOMElement* child = childAt(index);
    if (!child) return skExecutable::setValueAt(index, attribute, value);
    write(child, attribute, value);
    return true;
}

// Common end of all assignments: an attribute takes the value's text, while an empty attribute
// name means the element's content. Xerces exceptions, such as the one for an illegal attribute
// name, leave as kit errors.
void skXMLElementObject::write(DOMElement* target, const skString& attribute, const skRValue& value) {
    try {
        if (!attribute.empty()) {
            const skString text = value.str();
            if (text.size() > ActiveSettings().maxTextLength) throw skRuntimeException(skErrorKind::Limit, u"text too long");
            // Length check and charge both come before setAttribute(), so an assignment that goes
            // over a limit leaves the old value standing.
            skInterpreter::charge(text.size());
            target->setAttribute(attribute.c_str(), text.c_str());
            m_document->changed();
            return;
        }
        writeText(target, value);
    } catch (const xercesc::DOMException& e) {
        throw DocumentError(e);
    }
}

// An element object as value replaces the whole content of the target, child elements included;
// other values are written as text and leave child elements in place.
void skXMLElementObject::writeText(DOMElement* target, const skRValue& value) {
    xercesc::DOMDocument* doc = target->getOwnerDocument();
    // A value that is no object, or whose object is gone, gives nullptr here and so takes the text
    // path below.
    if (auto* source = dynamic_cast<skXMLElementObject*>(value.obj()); source && source->m_element) {
        // Deep copies of the source's children replace the target's; copied first, since the
        // source may be the target or one of its ancestors. Copies are charged like texts.
        std::vector<DOMNode*> copies;
        for (DOMNode* n = source->m_element->getFirstChild(); n; n = n->getNextSibling()) {
            // importNode() makes copies that belong to the target's document, which appendChild()
            // requires; the source may come from another one.
            DOMNode* copy = doc->importNode(n, true);
            copies.push_back(copy);
        }
        uint64_t units = 0;
        for (DOMNode* c : copies) {
            const XMLCh* content = c->getNodeType() == DOMNode::ELEMENT_NODE ? nullptr : c->getNodeValue();
            units += 32 + (content ? std::char_traits<char16_t>::length(content) : 0);
        }
        // Charged before the first removal: if this throws, the target still has its old content.
        skInterpreter::charge(units);
        while (DOMNode* old = target->getFirstChild()) target->removeChild(old);
        for (DOMNode* c : copies) target->appendChild(c);
        m_document->changed();
        return;
    }
    const skString text = value.str();
    if (text.size() > ActiveSettings().maxTextLength) throw skRuntimeException(skErrorKind::Limit, u"text too long");
    skInterpreter::charge(text.size());
    for (DOMNode* n = target->getFirstChild(); n; n = n->getNextSibling()) {
        const auto type = n->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
            n->setNodeValue(text.c_str());
            return;
        }
    }
    // Reached when the target has no text or CDATA child of its own; the new text goes behind its
    // child elements.
    target->appendChild(doc->createTextNode(text.c_str()));
    m_document->changed();
}

bool skXMLElementObject::method(const skString& name, skRValueArray& args, skRValue& result) {
    if (!m_element) return skExecutable::method(name, args, result);
    // The built-in names all start with a lower-case ASCII letter, so other names skip the
    // comparisons.
    if (!name.empty() && name[0] >= u'a' && name[0] <= u'z') {
        // Argument counts are part of the match: tagName() is answered here, but tagName(1) goes
        // on to a function child of that name.
        if (elementMethod(name, args, result)) return true;
    }
    if (const DOMElement* fnElement = findFunction(name)) {
        std::shared_ptr<skXMLDocument> keep = m_document;  // a load during the call must not free it
        skInterpreter& interpreter = skInterpreter::current();
        // fn shares ownership of the compiled form, so it lasts until the call has returned. A
        // syntax error in the function surfaces here, at the call.
        std::shared_ptr<const skFunction> fn = keep->function(fnElement, ActiveSettings());
        interpreter.runFunction(*fn, this, args, result);
        return true;
    }
    return skExecutable::method(name, args, result);
}

bool skXMLElementObject::elementMethod(const skString& name, skRValueArray& args, skRValue& result) {
    if (name == u"containsElement" && args.size() == 1) {
        result = skRValue(skXMLDocument::childByTag(m_element, args[0].str()) != nullptr);
        return true;
    }
    if (name == u"addElement" && args.size() == 1) {
        // The count belongs to the document, so all element objects made from it draw on one
        // allowance.
        if (m_document->addedElements >= ActiveSettings().maxAddedElements)
            throw skRuntimeException(skErrorKind::Limit, u"too many added elements");
        const skString tag = args[0].str();
        try {
            DOMElement* e = m_element->getOwnerDocument()->createElement(tag.c_str());
            m_element->appendChild(e);
        } catch (const xercesc::DOMException& e) {
            throw DocumentError(e);
        }
        // Counted only after the append worked; a tag that Xerces rejects uses up nothing.
        ++m_document->addedElements;
        m_document->changed();
        return true;
    }
    if (name == u"tagName" && args.size() == 0) {
        result = skRValue(skString(m_element->getTagName()));
        return true;
    }
    if (name == u"enumerate" && args.size() <= 1) {
        skString tag;
        if (args.size() == 1) tag = args[0].str();
        // The pointer tells "no tag given" from an empty tag: enumerate() lists all child
        // elements, enumerate("") matches none.
        result = skRValue(new ElementEnumerator(m_document, Children(m_element, args.size() == 1 ? &tag : nullptr)), true);
        return true;
    }
    // Reports dump as handled whatever its arguments, leaving result untouched; other names return
    // false and go on to the function children.
    return name == u"dump";
}

// The children are collected at this point, before the loop body first runs. Without an element
// there is no iterator, and the caller gets nullptr.
std::unique_ptr<skExecutableIterator> skXMLElementObject::createIterator(const skString* tag) {
    if (!m_element) return nullptr;
    return std::make_unique<ElementIterator>(m_document, Children(m_element, tag));
}

// The conversions below all start from this text, so an element's number or truth value depends on
// its direct text alone, not on that of nested elements.
skString skXMLElementObject::strValue() const { return m_element ? skXMLDocument::textOf(m_element) : skString(); }
int32_t skXMLElementObject::intValue() const { return skConvert::textToInt(strValue()); }
float skXMLElementObject::floatValue() const { return skConvert::textToFloat(strValue()); }
// Exact comparison: "True", "1" or "true" with a blank around it count as false.
bool skXMLElementObject::boolValue() const { return strValue() == u"true"; }
char16_t skXMLElementObject::charValue() const {
    const skString t = strValue();
    return t.empty() ? char16_t(0) : t[0];
}
