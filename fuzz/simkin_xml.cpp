// Script documents from outside: the input as UTF-8, turned into UTF-16, loaded with the safe
// settings, every function compiled. Only the XML parser's and the compiler's errors may leave.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "simkin/skException.h"
#include "simkin/skXMLDocument.h"
#include "simkin/skXMLLoader.h"
#include "simkin/skXMLPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static skXMLPlatform platform;
    const skString text = skFromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const skSettings settings;
    try {
        auto doc = skXMLLoader::load(u"Script", text, settings);
        const xercesc::DOMElement* root = doc->document()->getDocumentElement();
        for (const xercesc::DOMElement* e = root->getFirstElementChild(); e; e = e->getNextElementSibling()) {
            if (std::u16string_view(u"function") != e->getTagName()) continue;
            try {
                doc->function(e, settings);
            } catch (const skParseException&) {
            }
        }
    } catch (const xercesc::SAXParseException&) {
    } catch (...) {
        std::abort();
    }
    return 0;
}
