// Well-formedness as a strict XML 1.0 parser judges it: a text that any reader must refuse (a control character
// in an attribute, an unfinished element) is named with the parser's complaint.
#pragma once

#include <expat.h>

#include <string>

// The empty text for a well-formed document, else what the parser refuses and where.
inline std::string StrictXmlError(const std::string& text) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    std::string error;
    if (XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
        error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                std::to_string(XML_GetCurrentColumnNumber(parser));
    }
    XML_ParserFree(parser);
    return error;
}
