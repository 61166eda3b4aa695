/*
 * Brackets the use of Xerces: parsers and documents must be gone before the last instance ends.
 */
#include "simkin/skXMLPlatform.h"

#include <xercesc/util/PlatformUtils.hpp>

skXMLPlatform::skXMLPlatform() { xercesc::XMLPlatformUtils::Initialize(); }
skXMLPlatform::~skXMLPlatform() { xercesc::XMLPlatformUtils::Terminate(); }
