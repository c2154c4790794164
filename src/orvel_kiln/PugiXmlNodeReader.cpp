/*
 * Keeps one XML document together with the encoding it is written back in. Loading empties the
 * document, parses the file, remembers the encoding found and then merges the registered overlays
 * on top. Saving writes the merged result, so overlay content ends up in the saved file.
 */
#include "orvel_kiln/PugiXmlNodeReader.h"

#include <string>

#include "orvel/ExceptionHook.h"
#include "orvel_kiln/XmlDocumentOps.h"

namespace orvel::kiln::xml {

PugiXmlNodeReader::PugiXmlNodeReader(const std::string& path)
{
    if (!path.empty())
        load(path);
}

bool PugiXmlNodeReader::load(const std::string& path, const XmlBytesInspector& inspect)
{
    document_.reset();
    pugi::xml_parse_result result = load_xml_file(path, document_, inspect);
    if (result.status == pugi::status_file_not_found) {
        // The missing file ends the load here, so its overlays are not merged either.
        encoding_ = pugi::encoding_auto;
        return true;
    }
    if (!result) {
        // Drops whatever was parsed before the error, so a caller that catches the exception holds
        // an empty document.
        document_.reset();
        std::string message = "Error loading " + path + " error offset: " + std::to_string(result.offset) +
                              " error description: " + result.description();
        orvel::throw_runtime_error(orvel::SourceLocation{"..\\src\\orvel\\kiln\\PugiXmlNodeReader", 174,
                                                         "orvel::kiln::xml::PugiXmlNodeReader::load"},
                                   message.c_str());
    }
    encoding_ = result.encoding;
    // A damaged overlay is skipped; the document stays as loaded.
    for (const std::string& overlay_path : overlays_for(path)) {
        pugi::xml_document overlay;
        if (!load_xml_file(overlay_path, overlay))
            continue;
        // Each top-level element is merged by a call of its own, starting at the document with an
        // empty path. Overlays apply in the order they were registered, so a later one sees, and
        // can override, the values of an earlier one.
        for (pugi::xml_node element : overlay.children())
            if (element.type() == pugi::node_element)
                merge_overlay(document_, element, "");
    }
    return true;
}

bool PugiXmlNodeReader::save(const std::string& path) const
{
    return save_xml_file(path, document_, encoding_);
}

} // namespace orvel::kiln::xml
