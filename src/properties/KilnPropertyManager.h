#pragma once
// orvel::kiln::KilnPropertyManager: the property manager of one property
// file, an XML document whose elements are the nodes (an element of path P
// named N is the node P/N; list items, names ending in ".", are numbered
// P/item.00001, P/item.00002 ... in document order) and whose attributes are
// the properties. Saving writes a temporary file F.tmp completely, copies
// the previous file to F.bak and then renames the temporary file over F, so
// F is whole at every moment. The temporary file must read back as a
// property file before it replaces F. A read-only F is made writable and
// replaced the same way. A failed save shows "Properties was not saved: F"
// and leaves the file, its backup and the nodes as they were (still
// changed). Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

#include "properties/PropertyManager.h"

namespace orvel::kiln {

class ParsedPropertyFile;

class KilnPropertyManager : public properties::PropertyManager
{
public:
    // Elements nested deeper than this make a file unreadable.
    static constexpr int kMaxDepth = 256;

    KilnPropertyManager() = default;
    // Writes the file when it changed (unless closed).
    ~KilnPropertyManager() override;

    // A missing file gives no nodes, and so does one without any element
    // (empty, or a declaration and comments only: what saving a manager
    // without properties writes). A malformed or too deeply nested one
    // throws std::runtime_error naming the file, and adds no node. Each node
    // is added to the manager and then given its properties, so listeners
    // hear the node and then each property.
    void load_file(const char* file) override;
    void save_file(const char* file) override;
    // Throws what load_file throws for this file, without making its nodes:
    // how a save learns that what it wrote reads at the next start.
    static void check_file(const char* file);

    // The document save_file writes, as bytes (for tests and tools). Throws
    // std::length_error for a tree whose list numbers would need far more
    // empty elements than nodes (a save then fails as any other).
    std::string document_text() const;

    // From the next load on, the file's parsed document is kept for a
    // reader of the same file's values (ParsedPropertyFile), when both read
    // the file alike and no overlay was merged into it.
    void keep_parsed_file(bool keep) { keep_parsed_ = keep; }
    // The document of the file as the last load read it; null when it was
    // not kept, or once a save wrote the file anew.
    const boost::shared_ptr<const ParsedPropertyFile>& parsed_file() const { return parsed_; }

private:
    bool keep_parsed_ = false;
    boost::shared_ptr<const ParsedPropertyFile> parsed_;
};

// The element path pieces of a node path as the writer uses them: the
// number of a list item piece ("item.00012" is the stem "item." and 12) or
// 0 for a plain piece. False when the node is not written (an empty piece).
struct PropertyPathPiece
{
    std::string name;
    unsigned index = 0;
};
bool property_path_pieces(const std::string& path, std::vector<PropertyPathPiece>& pieces, bool& indexed);

} // namespace orvel::kiln
