/*
 * Turns UTF-16 script text into a DOM document and reports the parser's failures as
 * SAXParseException with the caller's location. The text before the root element is scanned by
 * hand first, then a Xerces parser with validation, schemas and external DTDs switched off reads
 * it from memory. Handlers on the stack turn parse errors and requests for external entities into
 * exceptions, which end the parse at once. The finished tree is taken from the parser and checked
 * for a doctype and a root before it is returned.
 */
#include "simkin/skXMLLoader.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xercesc/util/XMLException.hpp>

#include "simkin/skXMLDocument.h"

using xercesc::SAXParseException;

namespace {

// Xerces reports errors through these callbacks and can carry on after a mere error; throwing from
// them makes it as final as a fatal one. Warnings do not stop the parse.
class ThrowingErrorHandler : public xercesc::ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { throw SAXParseException(e); }
    void fatalError(const SAXParseException& e) override { throw SAXParseException(e); }
    void resetErrors() override {}
};

class RefusingResolver : public xercesc::XMLEntityResolver {
public:
    RefusingResolver(const skString& location, int* requests) : m_location(location), m_requests(requests) {}
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override {
        // Counted before the throw, so that a refused request shows up in the count as well.
        if (m_requests) ++*m_requests;
        throw SAXParseException(u"external entity refused", id ? id->getPublicId() : nullptr, m_location.c_str(), 0, 0);
    }

private:
    // A reference, not a copy: the location must outlive the resolver, as load's parameter does.
    const skString& m_location;
    int* m_requests;
};

[[noreturn]] void Refuse(const skString& location, const char16_t* message, std::u16string_view text, size_t at) {
    XMLFileLoc line = 1, column = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == u'\n') ++line, column = 1;
        else ++column;
    }
    throw SAXParseException(message, u"", location.c_str(), line, column);
}

// substr clamps the length near the end of the text, so a short remainder compares unequal; at
// must not exceed text.size().
bool StartsWith(std::u16string_view text, size_t at, std::u16string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

// Refuses any "<!" other than a comment before the root element: a document type declaration
// never reaches the XML parser's DTD scanner.
void ScanProlog(const skString& location, std::u16string_view text) {
    size_t i = 0;
    if (!text.empty() && text[0] == u'\uFEFF') ++i;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            ++i;
        } else if (StartsWith(text, i, u"<?")) {
            const size_t end = text.find(u"?>", i + 2);
            // An unclosed instruction or comment is not judged here: the scan stops and leaves the
            // malformed text to the parser.
            if (end == std::u16string_view::npos) return;
            i = end + 2;
        } else if (StartsWith(text, i, u"<!--")) {
            // The search starts behind the four units of the opening, so that "<!-->" does not
            // count as a closed comment.
            const size_t end = text.find(u"-->", i + 4);
            if (end == std::u16string_view::npos) return;
            i = end + 3;
        } else if (StartsWith(text, i, u"<!")) {
            Refuse(location, u"document type declarations are not allowed", text, i);
        } else {
            // Anything else, such as the root's start tag, ends the prolog and with it the scan.
            return;
        }
    }
}

}  // namespace

std::shared_ptr<skXMLDocument> skXMLLoader::load(const skString& location, const skString& text, const skSettings& settings,
                                                 const Options& options) {
    if (options.scanProlog) ScanProlog(location, text);
    try {
        xercesc::XercesDOMParser parser;
        ThrowingErrorHandler errors;
        RefusingResolver resolver(location, options.resolverRequests);
        xercesc::SecurityManager security;
        security.setEntityExpansionLimit(settings.xmlEntityLimit);
        parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
        // Without namespaces a tag with a colon is one plain name and needs no declared prefix.
        parser.setDoNamespaces(false);
        parser.setDoSchema(false);
        parser.setLoadSchema(false);
        parser.setLoadExternalDTD(false);
        parser.setSkipDTDValidation(true);
        parser.setDisableDefaultEntityResolution(true);
        // Entity text is merged into the tree, so code that walks the children meets no reference
        // nodes.
        parser.setCreateEntityReferenceNodes(false);
        // The parser keeps plain pointers to the resolver, error handler and security manager, so
        // all three must live until parse returns.
        parser.setXMLEntityResolver(&resolver);
        parser.setErrorHandler(&errors);
        parser.setSecurityManager(&security);
        // The length is in bytes: 10 units make 20. The last argument leaves the buffer with the
        // caller, so text must stay alive during the parse.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size() * sizeof(char16_t),
                                          location.c_str(), false);
        // Set explicitly, this overrides an encoding named in the XML declaration, which would not
        // match the units in memory.
        source.setEncoding(u"UTF-16LE");
        parser.parse(source);
        // The parser deletes a document it still owns when it goes out of scope; adopting it lets
        // the tree outlive this block.
        xercesc::DOMDocument* document = parser.adoptDocument();
        if (!document) throw SAXParseException(u"no document", u"", location.c_str(), 0, 0);
        auto holder = std::make_shared<skXMLDocument>(document, location);
        // With scanProlog off a declaration gets as far as the parser, and this check still turns
        // the document down.
        if (document->getDoctype()) throw SAXParseException(u"document type declarations are not allowed", u"", location.c_str(), 0, 0);
        if (!document->getDocumentElement()) throw SAXParseException(u"no root element", u"", location.c_str(), 0, 0);
        return holder;
    } catch (const SAXParseException&) {
        throw;
    } catch (const xercesc::XMLException& e) {
        throw SAXParseException(e.getMessage(), u"", location.c_str(), e.getSrcLine(), 0);
    } catch (const xercesc::DOMException& e) {
        // DOMException and OutOfMemoryException do not derive from XMLException, so each needs a
        // handler of its own.
        throw SAXParseException(e.getMessage() ? e.getMessage() : u"document error", u"", location.c_str(), 0, 0);
    } catch (const xercesc::OutOfMemoryException&) {
        throw SAXParseException(u"out of memory", u"", location.c_str(), 0, 0);
    }
}
