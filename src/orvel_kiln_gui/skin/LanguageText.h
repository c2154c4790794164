#pragma once
// orvel::kiln::LanguageText: the displayed texts of one language, an XML
// document answered by text path ("root/messages/@not_enough_mana" for an
// attribute, "root/help/intro" for an element's text). A text the document
// lacks reads as its own path, so a missing text shows on screen instead of
// failing. The developer tools change, add and remove texts and write the
// document back; while it may write, the store holds its file open with read
// sharing only, so other programs can read it but not change it underneath.
// Main thread only.

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>
#include <unordered_map>

namespace orvel::kiln {

namespace xml {
class PugiXmlNodeReader;
}

class LanguageText
{
public:
    LanguageText();
    ~LanguageText();
    LanguageText(const LanguageText&) = delete;
    LanguageText& operator=(const LanguageText&) = delete;

    // Replaces the document by the file's (a missing file gives an empty
    // document; a malformed one throws the reader's "Error loading " error),
    // clears the modified mark and, unless saving is disabled, holds the file.
    void load(const std::string& file);
    // The element's text without surrounding blanks, or the attribute's
    // value as stored; a missing text is created first when the class-wide
    // switch is on, else the path itself is returned. A text found once is
    // answered from memory until the document changes (load, set_text,
    // remove): the interface asks for the same texts every frame.
    std::wstring text(const std::string& path);
    bool exists(const std::string& path) const;
    // Creates missing elements along the path. An existing attribute is
    // moved to the end of its element; a new attribute with an empty text
    // takes its own name as value. A path ending in "/@" creates nothing.
    void set_text(const std::string& path, const std::wstring& text);
    void remove(const std::string& path);
    // Writes the document when saving is enabled, something changed and the
    // file is held; the modified mark stays, so later saves write again.
    void save();
    void set_saving_enabled(bool enabled);
    // Closes the held file and holds it again (an editor that replaced the
    // file while it was held leaves the old handle on a file that is gone).
    void reopen_held_file();

    bool saving_enabled() const { return !saving_disabled_; }
    bool modified() const { return modified_; }
    bool file_held() const;
    const std::string& file() const { return file_; }

    static void set_create_missing_texts(bool create);
    static bool create_missing_texts();

private:
    void hold_file();
    void release_file();

    std::string file_;
    bool saving_disabled_ = false;
    bool modified_ = false;
    boost::shared_ptr<xml::PugiXmlNodeReader> reader_;
    // The texts read from the document since it last changed, by path.
    std::unordered_map<std::string, std::wstring> found_texts_;
    void* lock_; // the held file's handle, or INVALID_HANDLE_VALUE
};

// The process-wide list of stores, made on first use; null (and never made
// again) once destroy_language_texts ran.
std::list<boost::shared_ptr<LanguageText>>* language_texts();
void destroy_language_texts();
// A new store, appended to the list and loaded from the file.
boost::shared_ptr<LanguageText> load_text(const std::string& file);

} // namespace orvel::kiln
