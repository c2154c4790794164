/*
 * Answers text paths from an XML document and remembers each text found until the document is
 * changed or reloaded. Edits alter the document in memory and mark it modified; save writes it
 * only while the file is held, letting go of the handle for the write and taking it again. A
 * process-wide list shares ownership of the stores that load_text makes, until
 * destroy_language_texts ends it for good.
 */
#include "orvel_kiln_gui/skin/LanguageText.h"

#include <cwctype>

#include "orvel/TextConvert.h"
#include "orvel_kiln/PugiXmlNodeReader.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "orvel_kiln/XmlText.h"
#include "orvel_kiln_gui/skin/TextPath.h"
#include "win/files.h"

namespace orvel::kiln {
namespace {

bool g_create_missing_texts = false;

// Widens byte by byte without decoding UTF-8, which is exact for ASCII paths and names.
std::wstring widened(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// A text of blanks alone comes out empty: the first loop runs to the end and the second has
// nothing left to do.
std::wstring trimmed(const std::wstring& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The text at the path when there is one.
bool read_text(const pugi::xml_document& document, const TextPath& path, std::wstring& text)
{
    // An element that exists without text counts as found and reads as empty, so it does not show
    // its path.
    if (!path.is_attribute) {
        pugi::xml_node element = xml::find_element(document, path.element);
        if (!element)
            return false;
        text = trimmed(xml::from_utf8(element.text().get()));
        return true;
    }
    return xml::attribute_text(document, path.element, path.attribute, text);
}

// A missing element needs no check: pugixml answers attribute() on a null node with a null
// attribute.
pugi::xml_attribute find_attribute(const pugi::xml_document& document, const TextPath& path)
{
    return xml::find_element(document, path.element).attribute(xml::to_utf8(orvel::to_wide(path.attribute)).c_str());
}

} // namespace

// The reader exists from the start, so texts can be asked for or set before any load.
LanguageText::LanguageText() : reader_(new xml::PugiXmlNodeReader()), lock_(INVALID_HANDLE_VALUE) {}

LanguageText::~LanguageText()
{
    release_file();
}

void LanguageText::load(const std::string& file)
{
    // The old file is let go and the old texts are dropped before reading. If the reader throws,
    // no file is held and no text of the previous document is still answered.
    release_file();
    boost::shared_ptr<xml::PugiXmlNodeReader> reader(new xml::PugiXmlNodeReader());
    reader_ = reader;
    found_texts_.clear();
    reader_->load(file);
    modified_ = false;
    file_ = file;
    if (!saving_disabled_)
        hold_file();
}

std::wstring LanguageText::text(const std::string& path)
{
    // Only texts that were found are remembered; a missing one is looked up in the document on
    // each call.
    if (const auto found = found_texts_.find(path); found != found_texts_.end())
        return found->second;
    const TextPath split = TextPath::split(path);
    std::wstring text;
    if (read_text(reader_->document(), split, text)) {
        found_texts_.emplace(path, text);
        return text;
    }
    // The new text is read back rather than assumed: a missing "root/messages/@ok" is created with
    // its own name and returns "ok", a missing element returns an empty text. Where set_text
    // creates nothing, the path is still the answer.
    if (g_create_missing_texts) {
        set_text(path, std::wstring());
        if (read_text(reader_->document(), split, text))
            return text;
    }
    return widened(path);
}

bool LanguageText::exists(const std::string& path) const
{
    const TextPath split = TextPath::split(path);
    if (!split.is_attribute)
        return bool(xml::find_element(reader_->document(), split.element));
    return bool(find_attribute(reader_->document(), split));
}

void LanguageText::set_text(const std::string& path, const std::wstring& text)
{
    if (path.empty())
        return;
    modified_ = true;
    found_texts_.clear();
    pugi::xml_document& document = reader_->document();
    const TextPath split = TextPath::split(path);
    if (!exists(path)) {
        if (split.is_attribute) {
            if (split.attribute.empty())
                return;
            xml::set_attribute_at(document, split.element, split.attribute,
                                  text.empty() ? widened(split.attribute) : text);
            return;
        }
        // A new element has no text yet and goes on to the shared write below, whereas a new
        // attribute was written in full above.
        xml::make_path(document, split.element);
    }
    if (!split.is_attribute) {
        xml::find_element(document, split.element).text().set(xml::to_utf8(text).c_str());
        return;
    }
    // Removed and appended again, so the changed attribute is the element's
    // last (the saved file shows it there).
    pugi::xml_node element = xml::find_element(document, split.element);
    // The name is copied because removing the attribute frees the storage that name() points to.
    const std::string name = find_attribute(document, split).name();
    element.remove_attribute(name.c_str());
    element.append_attribute(name.c_str()).set_value(xml::to_utf8(text).c_str());
}

void LanguageText::remove(const std::string& path)
{
    found_texts_.clear();
    pugi::xml_document& document = reader_->document();
    const TextPath split = TextPath::split(path);
    if (!split.is_attribute) {
        pugi::xml_node element = xml::find_element(document, split.element);
        if (element) {
            // pugixml removes a node through its parent, and its children go with it. The modified
            // mark is set only when something was there to remove.
            element.parent().remove_child(element);
            modified_ = true;
        }
        return;
    }
    pugi::xml_attribute attribute = find_attribute(document, split);
    if (attribute) {
        xml::find_element(document, split.element).remove_attribute(attribute);
        modified_ = true;
    }
}

void LanguageText::save()
{
    if (saving_disabled_ || !modified_ || !file_held())
        return;
    // The store's own handle shares reading only, so it would block this write too. It has to be
    // closed first and taken again afterwards.
    release_file();
    reader_->save(file_);
    hold_file();
}

void LanguageText::set_saving_enabled(bool enabled)
{
    // Keeps the file held only while saving is allowed, so other programs may change it once
    // saving is off.
    saving_disabled_ = !enabled;
    if (enabled)
        hold_file();
    else
        release_file();
}

void LanguageText::reopen_held_file()
{
    if (!file_held())
        return;
    release_file();
    hold_file();
}

bool LanguageText::file_held() const
{
    return lock_ != INVALID_HANDLE_VALUE;
}

void LanguageText::set_create_missing_texts(bool create)
{
    g_create_missing_texts = create;
}

bool LanguageText::create_missing_texts()
{
    return g_create_missing_texts;
}

void LanguageText::hold_file()
{
    // Opening again would lose the handle already held. When the open fails the handle is
    // INVALID_HANDLE_VALUE, so the file counts as not held and save writes nothing.
    if (file_held() || file_.empty())
        return;
    // Read sharing only: others may read the file, not write or delete it.
    lock_ = CreateFileA(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
}

void LanguageText::release_file()
{
    if (file_held())
        CloseHandle(lock_);
    lock_ = INVALID_HANDLE_VALUE;
}

namespace {

// The gone flag tells a list not yet made from one already destroyed, so a late call during
// shutdown does not create a new one.
struct TextRegistry
{
    std::list<boost::shared_ptr<LanguageText>>* list = nullptr;
    bool gone = false;
};

TextRegistry& registry()
{
    static TextRegistry instance;
    return instance;
}

} // namespace

std::list<boost::shared_ptr<LanguageText>>* language_texts()
{
    TextRegistry& r = registry();
    if (!r.list && !r.gone)
        r.list = new std::list<boost::shared_ptr<LanguageText>>();
    return r.list;
}

void destroy_language_texts()
{
    TextRegistry& r = registry();
    // Drops only the list's share of each store; one still held elsewhere lives on. A second call
    // deletes null, which does nothing.
    delete r.list;
    r.list = nullptr;
    r.gone = true;
}

boost::shared_ptr<LanguageText> load_text(const std::string& file)
{
    boost::shared_ptr<LanguageText> text(new LanguageText());
    // The store is listed before it loads. Once the list is gone it still loads, and the caller is
    // its only owner.
    if (std::list<boost::shared_ptr<LanguageText>>* list = language_texts())
        list->push_back(text);
    text->load(file);
    return text;
}

} // namespace orvel::kiln
