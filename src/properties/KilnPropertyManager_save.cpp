// Writing the property file: the document built from the registry, and the
// safe replacement of the file on disk.

#include "properties/KilnPropertyManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvel/Folders.h"
#include "properties/Properties.h"
#include "properties/PropertiesLog.h"
#include "properties/Property.h"
#include "properties/PropertyFileText.h"

#include "windows.h"

namespace orvel::kiln {
namespace {

// The children of every element by name, in document order, so that finding
// the n-th child of a name does not scan long child lists again and again.
// Every element of the document is made through it.
class ElementIndex
{
public:
    ElementIndex(pugi::xml_document& document, size_t budget) : document_(document), budget_(budget) {}

    pugi::xml_node append(pugi::xml_node parent, const std::string& name)
    {
        spend();
        pugi::xml_node element = parent.append_child(utf8_of_ansi(name).c_str());
        children(parent, name).push_back(element);
        return element;
    }
    // The n-th (from 1) child of the name, appending empty ones up to it.
    pugi::xml_node nth(pugi::xml_node parent, const std::string& name, unsigned n)
    {
        std::vector<pugi::xml_node>& list = children(parent, name);
        while (list.size() < n) {
            spend();
            pugi::xml_node element = parent.append_child(utf8_of_ansi(name).c_str());
            list.push_back(element);
        }
        return list[n - 1];
    }
    pugi::xml_node root() { return document_; }

private:
    // List items of huge numbers (a node "list/item.99999" in many lists)
    // would each bring tens of thousands of empty elements; a document far
    // beyond what its nodes need is refused instead of filling memory.
    void spend()
    {
        if (budget_ == 0)
            throw std::length_error("too many empty list elements");
        --budget_;
    }

    std::vector<pugi::xml_node>& children(pugi::xml_node parent, const std::string& name)
    {
        key_.assign(reinterpret_cast<const char*>(&parent), sizeof parent);
        key_ += name;
        return index_[key_];
    }

    pugi::xml_document& document_;
    std::unordered_map<std::string, std::vector<pugi::xml_node>> index_;
    std::string key_;
    size_t budget_ = 0;
};

pugi::xml_node element_of(ElementIndex& index, const std::string& path)
{
    std::vector<PropertyPathPiece> pieces;
    bool indexed = false;
    const bool whole = property_path_pieces(path, pieces, indexed);
    const bool dotted = path.find('.') != std::string::npos;
    if (dotted && !whole)
        return pugi::xml_node();
    pugi::xml_node at = index.root();
    if (indexed) {
        for (const PropertyPathPiece& piece : pieces)
            at = index.nth(at, piece.name, piece.index ? piece.index : 1);
        return at;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        // An empty piece ends the walk; what was made for the pieces before
        // it stays, empty.
        if (pieces[i].name.empty())
            return pugi::xml_node();
        at = i + 1 < pieces.size() ? index.nth(at, pieces[i].name, 1) : index.append(at, pieces[i].name);
    }
    return at;
}

// Calls fn with the UTF-8 form of the narrow text, without a copy when the
// text is plain ASCII.
template <class Fn> void with_utf8(const std::string& text, Fn fn)
{
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            fn(utf8_of_ansi(text).c_str());
            return;
        }
    }
    fn(text.c_str());
}

class StringWriter : public pugi::xml_writer
{
public:
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    std::string text;
};

// durable: flushed to the disk before the file is closed.
bool write_whole(const std::string& path, const std::string& bytes, bool durable = true)
{
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
        done += written;
    }
    if (durable)
        ok = FlushFileBuffers(file) && ok;
    ok = CloseHandle(file) && ok;
    return ok;
}

bool read_whole(const std::string& path, std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    DWORD read = 0;
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr)) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return ok;
}

// True when the written file reads as a property file, as it will at the
// next start; the reader's error is logged otherwise.
bool reads_back(const std::string& path)
{
    KilnPropertyManager check;
    check.close();
    try {
        check.load(path);
    } catch (const std::runtime_error& error) {
        if (LogMessage m = properties::properties_log().message(); m.stream)
            *m.stream << "The written properties do not read back: " << error.what() << std::endl;
        return false;
    }
    return true;
}

void report_not_saved(const std::string& file)
{
    if (LogMessage m = properties::properties_log().message(); m.stream)
        *m.stream << "Properties was not saved: " << file << std::endl;
    const std::string text = "Properties was not saved: " + file;
    MessageBoxA(nullptr, text.c_str(), "Error", MB_OK | MB_ICONINFORMATION);
}

} // namespace

std::string KilnPropertyManager::document_text() const
{
    pugi::xml_document document;
    ElementIndex index(document, 1000000 + 64 * registry_unlocked().size());
    size_t bytes = 64;
    for (const auto& [path, node] : registry_unlocked()) {
        if (node->is_transient() || node->properties_in_order().empty())
            continue;
        pugi::xml_node element = element_of(index, path);
        if (!element)
            continue;
        for (properties::Property* property : node->properties_in_order()) {
            if (property->is_transient() || property->inherits_persistent())
                continue;
            with_utf8(property->name(), [&](const char* name) {
                pugi::xml_attribute attribute = element.append_attribute(name);
                with_utf8(property->value(), [&](const char* value) { attribute.set_value(value); });
            });
        }
        bytes += path.size() * 2 + 64;
    }
    StringWriter writer;
    writer.text.reserve(bytes);
    document.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return writer.text;
}

void KilnPropertyManager::save_file(const char* file_name)
{
    const std::string file = file_name;
    const std::string backup = file + ".bak";
    const std::string temporary = file + ".tmp";
    // The file and its backup stay as they were and the nodes stay changed,
    // so that a later save tries again.
    const auto fail = [&] {
        DeleteFileA(temporary.c_str());
        report_not_saved(file);
        set_changed();
    };
    DeleteFileA(temporary.c_str());
    orvel::create_directories(file);
    std::string text;
    try {
        text = document_text();
    } catch (const std::length_error&) {
        fail();
        return;
    }
    // A document the reader refuses (a property named "my prop", a name
    // with characters the code page lacks) would make the program fail at
    // its next start: the file it replaces is kept instead.
    if (!write_whole(temporary, text) || !reads_back(temporary)) {
        fail();
        return;
    }
    // A read-only file is made writable and replaced like any other: the
    // designer's edits are what this save is for.
    const DWORD attributes = GetFileAttributesA(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !SetFileAttributesA(file.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY))) {
        fail();
        return;
    }
    // The previous file is copied, not moved, to the backup, so that the
    // file itself exists and is whole at every moment; the rename replaces
    // it in one step.
    DeleteFileA(backup.c_str());
    std::string previous;
    if (attributes != INVALID_FILE_ATTRIBUTES && read_whole(file, previous))
        write_whole(backup, previous, false);
    if (!MoveFileExA(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING))
        fail();
}

} // namespace orvel::kiln
