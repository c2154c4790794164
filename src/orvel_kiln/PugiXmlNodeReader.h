#pragma once
// A pugixml document read from a file through the program-wide file
// functions (so it may lie in a pack archive), with the encoding to write it
// back in. The document is stored as UTF-8: wide texts and ANSI names are
// converted at the operations of XmlDocumentOps.h.

#include <pugixml.hpp>

#include <string>

#include "orvel_kiln/XmlDocumentOps.h"

namespace orvel::kiln::xml {

class PugiXmlNodeReader
{
public:
    // Loads the file when the path is not empty.
    explicit PugiXmlNodeReader(const std::string& path = std::string());

    // A missing file gives an empty document with the automatic encoding.
    // Any other failure throws std::runtime_error naming the file, the error
    // offset and pugixml's description. On success the overlays registered
    // for the path are merged in. Returns true. `inspect` is shown the file's
    // bytes before they are parsed (load_xml_file).
    bool load(const std::string& path, const XmlBytesInspector& inspect = {});
    // Writes the document indented by two blanks, with a byte-order mark, in
    // the encoding it was read in, replacing the file only once it is fully
    // written. False when it could not be written.
    bool save(const std::string& path) const;

    pugi::xml_document& document() { return document_; }
    const pugi::xml_document& document() const { return document_; }
    pugi::xml_encoding encoding() const { return encoding_; }
    void set_encoding(pugi::xml_encoding encoding) { encoding_ = encoding; }

private:
    pugi::xml_document document_;
    pugi::xml_encoding encoding_ = pugi::encoding_auto;
};

} // namespace orvel::kiln::xml
