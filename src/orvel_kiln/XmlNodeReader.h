#pragma once
// Reads a small XML document with the framework tokenizer into a forest of
// nodes and writes it back in the encoding it was read in: UTF-8 with its
// byte-order mark when the file had one, else windows-1251.

#include "orvel_kiln/XmlNode.h"

namespace orvel::kiln::xml {

class XmlNodeReader
{
public:
    enum Encoding : int32_t
    {
        ENCODING_ANSI = 0,
        ENCODING_UTF8 = 1,
    };

    // Loads the file when the path is not empty.
    explicit XmlNodeReader(const std::string& path = std::string());

    // Replaces the forest. False for an empty path or a file that cannot be
    // opened; malformed content only ends reading, the nodes read before the
    // fault stay and the result is true (damaged tells the two apart).
    bool load(const std::string& path);
    // Whether the last load stopped at a fault (malformed or cut-off
    // content, elements nested too deeply): the forest is then only the part
    // read before it, and saving it would lose the rest of the file.
    bool damaged() const { return damaged_; }
    // Writes a temporary file beside the target and renames it over the
    // target only once every byte is on disk, so a failed save leaves the old
    // file as it was. False when any step fails.
    bool save(const std::string& path) const;

    NodeList& nodes() { return nodes_; }
    const NodeList& nodes() const { return nodes_; }
    int32_t encoding() const { return encoding_; }
    void set_encoding(int32_t encoding) { encoding_ = encoding; }
    NodePtr find_node(const std::string& path) const;

private:
    NodeList nodes_;
    int32_t encoding_ = ENCODING_ANSI;
    bool damaged_ = false;
};

} // namespace orvel::kiln::xml
