// A script object over one element of a loaded document: its data children as fields, its
// "function" children as methods.
#pragma once

#include <memory>

#include <xercesc/dom/DOMElement.hpp>

#include "simkin/skExecutable.h"

class skXMLDocument;

class skXMLElementObject : public skExecutable {
public:
    skXMLElementObject(std::shared_ptr<skXMLDocument> document, xercesc::DOMElement* element);
    xercesc::DOMElement* element() const { return m_element; }

    bool getValue(const skString& name, const skString& attribute, skRValue& value) override;
    bool setValue(const skString& name, const skString& attribute, const skRValue& value) override;
    bool getValueAt(const skRValue& index, const skString& attribute, skRValue& value) override;
    bool setValueAt(const skRValue& index, const skString& attribute, const skRValue& value) override;
    bool method(const skString& name, skRValueArray& args, skRValue& result) override;
    int32_t intValue() const override;
    float floatValue() const override;
    bool boolValue() const override;
    char16_t charValue() const override;
    skString strValue() const override;
    std::unique_ptr<skExecutableIterator> createIterator(const skString* tag) override;

protected:
    skXMLElementObject() = default;
    // The first data child with this tag; the root's executable answers from an index.
    virtual xercesc::DOMElement* findChild(const skString& tag) const;
    virtual xercesc::DOMElement* findFunction(const skString& name) const;

    std::shared_ptr<skXMLDocument> m_document;
    xercesc::DOMElement* m_element = nullptr;

private:
    skRValue wrap(xercesc::DOMElement* element) const;
    // containsElement, addElement, tagName, enumerate, dump: before the element's functions.
    bool elementMethod(const skString& name, skRValueArray& args, skRValue& result);
    xercesc::DOMElement* childAt(const skRValue& index) const;
    void write(xercesc::DOMElement* target, const skString& attribute, const skRValue& value);
    void writeText(xercesc::DOMElement* target, const skRValue& value);
};
