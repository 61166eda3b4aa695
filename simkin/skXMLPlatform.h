// Initialises the XML platform for the lifetime of the object (nesting is counted by Xerces).
#pragma once

class skXMLPlatform {
public:
    skXMLPlatform();
    ~skXMLPlatform();
    skXMLPlatform(const skXMLPlatform&) = delete;
    skXMLPlatform& operator=(const skXMLPlatform&) = delete;
};
