// Parses script documents with the settings that keep outside input from reaching files,
// DTDs or entity expansion.
#pragma once

#include <memory>

#include "simkin/skSettings.h"
#include "simkin/skString.h"

class skXMLDocument;

class skXMLLoader {
public:
    struct Options {
        // Refuse a document type declaration before the XML parser sees the text. Only tests
        // turn it off, to show that the parser's own settings refuse external entities too.
        bool scanProlog = true;
        // Counts the external entities the parser asked for (tests).
        int* resolverRequests = nullptr;
    };
    // Throws xercesc::SAXParseException for every failure.
    static std::shared_ptr<skXMLDocument> load(const skString& location, const skString& text, const skSettings& settings,
                                               const Options& options);
    static std::shared_ptr<skXMLDocument> load(const skString& location, const skString& text, const skSettings& settings) {
        return load(location, text, settings, Options{});
    }
};
