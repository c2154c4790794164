/*
 * Loads a document into a list of top-level nodes and writes that list back out. Loading opens the
 * parser, notes the encoding it detected and pulls nodes until none comes; how the pull ended
 * decides the damaged flag. Saving uses the remembered encoding for the byte-order mark, the
 * declaration and the nodes, then hands the finished text to the atomic file replacement.
 */
#include "orvel_kiln/XmlNodeReader.h"

#include <exception>
#include <sstream>

#include "kiln/base/XMLParser.h"
#include "orvel_kiln/XmlLog.h"
#include "orvel_kiln/XmlNode_local.h"
#include "orvel_kiln/XmlSaveFile.h"
#include "orvel_kiln/XmlWriter.h"

namespace orvel::kiln::xml {
namespace {

// The framework parser as the reader uses it: only to learn which character
// reader the byte-order mark selected.
class KilnXMLParser : public Kiln::XMLParser
{
};

} // namespace

XmlNodeReader::XmlNodeReader(const std::string& path)
{
    if (!path.empty())
        load(path);
}

bool XmlNodeReader::load(const std::string& path)
{
    nodes_.clear();
    damaged_ = false;
    if (path.empty())
        return false;
    std::string name = path;
    for (char& c : name)
        if (c == '/')
            c = '\\';
    try {
        KilnXMLParser parser;
        if (!parser.OpenFile(name))
            return false;
        encoding_ = parser.Reader() == Kiln::XMLParser::CharReader::Utf8 ? ENCODING_UTF8 : ENCODING_ANSI;
        // Must follow OpenFile, because the state's constructor asks the parser which character
        // reader is in use. The null parent below drops text outside the top-level elements.
        detail::NodeReadState state(parser); // one for the whole document: its storage is reused
        while (NodePtr node = detail::read_node_at(state, nullptr, 0))
            nodes_.push_back(std::move(node));
        // An empty node ends the loop for a normal end and a fault alike. The depth guard is
        // tested first, so it gets its own message instead of being reported as an unexpected end
        // of file.
        if (state.stop) {
            log_xml_warning(name + ": elements nested too deeply; the document is read up to there");
            damaged_ = true;
        } else {
            damaged_ = report_broken_document(parser);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

NodePtr XmlNodeReader::find_node(const std::string& path) const
{
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return xml::find_node(nodes_, path);
}

bool XmlNodeReader::save(const std::string& path) const
{
    // The document is built in memory first, so an exception while writing nodes leaves the target
    // untouched.
    std::ostringstream stream;
    try {
        if (encoding_ == ENCODING_UTF8)
            stream << "\xEF\xBB\xBF";
        const char* declared = encoding_ == ENCODING_UTF8   ? "utf-8"
                               : encoding_ == ENCODING_ANSI ? "windows-1251"
                                                            : "";
        stream << "<?xml version=\"1.0\" encoding=\"" << declared << "\"?>\r\n\r\n";
        for (const auto& node : nodes_)
            if (node)
                write_node(stream, *node, 0, encoding_);
    } catch (const std::exception&) {
        return false;
    }
    return save_file_atomically(path, stream.str());
}

} // namespace orvel::kiln::xml
