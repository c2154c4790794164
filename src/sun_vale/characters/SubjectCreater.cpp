/*
 * Loads the layered pictures of character subjects and shares each loaded description among its
 * users. acquire() counts the users and, for the first one, reads the folder's position file,
 * binds the links and lets CreaterPartsLoader build the sets; release() drops the description with
 * its last user. The look-ups run under one recursive lock through find(), which remembers the
 * subject found last. hit_test() tests the rectangles of all sets, while parts_at() answers from a
 * grid index that is rebuilt after a watched picture changes. Returned references need the subject
 * to stay acquired.
 */
#include "sun_vale/characters/SubjectCreater.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/ListText.h"
#include "orvel/Profiler.h"
#include "orvel/ValueText.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/characters/SubjectColorPropertyHolder.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <set>
#include <typeinfo>

namespace orvel::kiln_game::sun_vale {

namespace {

using SubjectData = SubjectCreater::SubjectData;
using PartData = SubjectCreater::PartData;
using FillWhite = SubjectCreater::FillWhite;

// White at no darkness, "0.00; 1.00; 0.00"; used for a preset that the properties do not give.
const std::string creater_default_color_text = SubjectColor(0.0f, 1.0f, 0.0f).to_text();

// The number at the end of a set element's name ("shirt_set12" is 12); -1
// when the name does not end in a digit.
int creater_set_number(const std::string& name)
{
    std::size_t start = name.size();
    // The cast matters because isdigit is undefined for negative values, which a plain char may
    // hold.
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    // At most nine digits are accepted, so the largest number, 999999999, still fits an int and
    // atoi cannot overflow.
    if (start == name.size() || name.size() - start > 9)
        return -1;
    return std::atoi(name.c_str() + start);
}

// The decimal integer at the start of the text (blanks skipped), 0 without one.
std::int32_t creater_leading_int(const std::string& text)
{
    return static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

// Both callers test the result for null and then go on without a property manager.
orvel::kiln::PropertyManagerSelecter* creater_selecter()
{
    return orvel::kiln::PropertyManagerSelecter::instance();
}

// Whether `target` is reached from `from` over the links accepted so far
// (from itself included).
bool creater_reaches(const SubjectData::Links& links, const std::string& from, const std::string& target)
{
    // Accepted links hold no loop, but several chains may lead to the same part; the set keeps
    // such a part from being walked again.
    std::set<std::string> seen;
    std::vector<std::string> open{from};
    while (!open.empty()) {
        const std::string part = open.back();
        open.pop_back();
        if (part == target)
            return true;
        if (!seen.insert(part).second)
            continue;
        auto it = links.find(part);
        if (it != links.end())
            open.insert(open.end(), it->second.begin(), it->second.end());
    }
    return false;
}

// Rebuilds the links from the names of the linking parts. A link that would
// close a loop is refused and logged, so every walk over the links ends.
void creater_on_links_changed(const std::string& text, const boost::weak_ptr<SubjectData>& weak,
                              const std::string& path, const std::string& subject)
{
    // The listener does not own the description, so a text delivered after its release finds
    // nothing and changes nothing.
    const boost::shared_ptr<SubjectData> data = weak.lock();
    if (!data)
        return;
    // Cleared first, because the loop check below must see only links accepted in this pass; old
    // ones could make it refuse a valid link.
    data->links.clear();
    std::vector<std::string> linking;
    orvel::split_list(linking, text);
    for (const std::string& part : linking) {
        if (part.empty())
            continue;
        // This holder lives only for one reading and has no listener, so the targets are read
        // again only when the list of linking parts is delivered.
        orvel::kiln::KilnPropertyHolder holder(path + "/links/" + part, SubjectCreater::manager_id);
        std::vector<std::string> targets;
        orvel::split_list(targets, holder.value("links", std::string()));
        std::vector<std::string> accepted;
        for (const std::string& target : targets) {
            if (target.empty())
                continue;
            // A link from the part to the target closes a loop exactly when the part can already
            // be reached from the target. With a to b accepted, b to a is refused, and so is a
            // link from a part to itself.
            if (creater_reaches(data->links, target, part)) {
                if (orvel::LogMessage m = log_channels::subject_image().message(); m.stream)
                    *m.stream << "Subject '" << subject << "': the link of part '" << part << "' to '"
                              << target << "' leads back into its chain and is ignored" << std::endl;
                continue;
            }
            // Held back until all targets are checked. The part's own links could not change the
            // answer, since the walk ends as soon as it reaches the part.
            accepted.push_back(target);
        }
        if (!accepted.empty()) {
            std::vector<std::string>& list = data->links[part];
            // Appended rather than assigned, so a part that comes up twice in the list keeps the
            // targets of both turns.
            list.insert(list.end(), accepted.begin(), accepted.end());
        }
    }
}

// Limits that keep a damaged description from exhausting the stack or the
// memory: elements nested deeper than any subject needs are not read, and a
// set number beyond this many sets names no slot.
constexpr std::size_t creater_max_depth = 64;
constexpr int creater_max_sets = 4096;

void creater_log(const std::string& text)
{
    if (orvel::LogMessage m = log_channels::subject_image().message(); m.stream)
        *m.stream << text << std::endl;
}

// Walks a subject's elements depth first and turns those with a position and a level into pictures
// of its sets. path holds the names from the subject down to the parent of the element being read:
// at length 1 the elements are parts, at length 2 their sets, and pieces start at length 3. The
// reference members belong to the caller and must outlive the loader.
struct CreaterPartsLoader
{
    const std::string& kind;
    const std::string& holder_path;
    orvel::kiln::ImageLoader* loader;
    SubjectData& data;
    std::vector<std::string> path;
    std::string current_part;

    void load(const pugi::xml_node& parent)
    {
        for (pugi::xml_node element = parent.first_child(); element; element = element.next_sibling()) {
            if (element.type() != pugi::node_element)
                continue;
            const std::string name = element.name();
            // Below the subject itself each element names a part, and everything nested in it is
            // filed under that part.
            if (path.size() == 1)
                current_part = name;
            const pugi::xml_attribute position = element.attribute("position");
            const pugi::xml_attribute deep_level = element.attribute("deep_level");
            // Both attributes are needed; an element without them serves only as a level of the
            // path.
            if (position && deep_level)
                add_piece(name, position.value(), deep_level.value());
            // At the limit the element itself may still have been added as a piece; only its
            // children are left unread.
            if (path.size() >= creater_max_depth) {
                creater_log("Subject '" + path.front() + "': elements nested deeper than " +
                            std::to_string(creater_max_depth) + " levels are not read");
                continue;
            }
            // Pushed for the children and popped right after, so that the next sibling sees the
            // same path as this element did.
            path.push_back(name);
            load(element);
            path.pop_back();
            if (path.size() == 1)
                current_part.clear();
        }
    }

    void add_piece(const std::string& name, const std::string& position_text, const std::string& deep_text)
    {
        // A piece belongs to a set: it sits under a part's set element (or
        // deeper), and the set element's name ends in the set's number.
        if (path.size() < 3 || !loader)
            return;
        const int number = creater_set_number(path.back());
        // Set numbers count from 1, so this refuses 0 as well as the -1 of a name without a
        // number.
        if (number < 1)
            return;
        if (number > creater_max_sets) {
            creater_log("Subject '" + path.front() + "', part '" + current_part + "': set number " +
                        std::to_string(number) + " is beyond " + std::to_string(creater_max_sets) +
                        "; ignored");
            return;
        }
        // A piece "fill_white" under the path girl, body, shirt_set12 goes to slot 11 of part
        // "body", and its picture is named "character/<kind>/girl/body/shirt_set12/fill_white".
        const std::size_t slot = static_cast<std::size_t>(number - 1);
        const std::string image_name =
            "character/" + kind + "/" + orvel::join_strings(path, "/") + "/" + name;
        boost::shared_ptr<Kiln::Image> image = loader->load(image_name);
        // A picture that does not load leaves before the slots are touched, so it creates no empty
        // set.
        if (!image)
            return;
        std::vector<boost::shared_ptr<const PartData>>& slots = data.parts[current_part];
        // Sets may come in any order and with gaps: if set 3 is met first, slots 0 and 1 stay
        // null, which is why the readers test each slot.
        if (slots.size() < slot + 1)
            slots.resize(slot + 1);
        if (!slots[slot])
            slots[slot] = boost::make_shared<PartData>();
        // Made here, unshared until the description is loaded.
        PartData& set = const_cast<PartData&>(*slots[slot]);
        orvel::math::Point2<int> position(0, 0);
        // Reset after a failed parse, which may have written one of the two numbers already.
        if (!orvel::parse_value(position_text, position))
            position = orvel::math::Point2<int>(0, 0);
        const std::int32_t level = creater_leading_int(deep_text);
        // The whole name is searched, so an enclosing element called "fill_white" marks its pieces
        // too. A set holds one plain picture, and a later one replaces it, but any number of
        // fill-white pieces.
        if (image_name.find("fill_white") == std::string::npos) {
            set.image = image;
            set.position = position;
            set.deep_level = level;
            return;
        }
        auto piece = boost::make_shared<FillWhite>();
        piece->image = image;
        piece->position = position;
        piece->deep_level = level;
        const std::string set_path = holder_path + "/" + current_part + "/set_" + std::to_string(number);
        orvel::kiln::KilnPropertyHolder set_holder(set_path, SubjectCreater::manager_id);
        if (set_holder.bool_value("use_hsb", false)) {
            // In this mode to_color() answers white whatever the shares are, so the presets need
            // no reading.
            for (SubjectColor& color : piece->default_colors) {
                color = SubjectColor(0.0f, 1.0f, 0.0f);
                color.use_hsb = true;
            }
        } else {
            // The node is numbered by the pieces already in the set: the first reads
            // "default_color_1", the second "default_color_2". The order of the elements therefore
            // decides which presets a piece gets, and the piece must not be pushed before this
            // point.
            SubjectColorPropertyHolder colors(set_path + "/default_color_" +
                                                  std::to_string(set.fill_whites.size() + 1),
                                              SubjectCreater::manager_id);
            for (std::size_t k = 0; k < piece->default_colors.size(); ++k)
                piece->default_colors[k] = SubjectColor::from_text(
                    colors.value("default_color_" + std::to_string(k + 1), creater_default_color_text));
        }
        set.fill_whites.push_back(piece);
    }
};

// A lasting empty object, so that look-ups returning a reference have something to refer to when
// the subject is not loaded.
const SubjectData::Parts& creater_no_parts()
{
    static const SubjectData::Parts empty;
    return empty;
}

const std::vector<std::string>& creater_no_links()
{
    static const std::vector<std::string> empty;
    return empty;
}

} // namespace

SubjectCreater& SubjectCreater::instance()
{
    static SubjectCreater creater;
    return creater;
}

std::string SubjectCreater::subject_path(const std::string& kind, const std::string& subject)
{
    return "root/subjects/" + kind + "/" + subject;
}

// Answers whether the subject is loaded, and each true adds a user that needs its own release().
// Only the first user's loader is used; later calls share the pictures it loaded. A failed call
// leaves no entry and must not be released.
bool SubjectCreater::acquire(const std::string& folder, const std::string& kind, const std::string& subject,
                             orvel::kiln::ImageLoader* loader)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // operator[] creates the missing levels of the registry on the way, so the failure path below
    // has to take them out again.
    boost::shared_ptr<SubjectData>& entry = registry_[folder][kind][subject];
    if (entry) {
        ++entry->users;
        return true;
    }
    auto data = boost::make_shared<SubjectData>();
    data->users = 1;
    entry = data;

    // The position file is parsed once per folder and kept when its subjects are released. After a
    // failed load the pointer is null again, so the next acquire() retries it.
    boost::shared_ptr<pugi::xml_document>& document = documents_[folder];
    if (!document) {
        document = boost::make_shared<pugi::xml_document>();
        if (!orvel::kiln::xml::load_xml_file(folder + "/layer_positions.xml", *document))
            document.reset();
    }
    // pugixml answers a null node for a missing child of a null node, so a file without "root"
    // ends in the same branch as an unknown subject.
    const pugi::xml_node node = document ? document->child("root").child(subject.c_str()) : pugi::xml_node();
    if (!node) {
        // last_found_ holds bare addresses inside the registry and is reset before anything is
        // erased.
        last_found_ = Found();
        auto& kinds = registry_[folder];
        auto& subjects = kinds[kind];
        // Emptied levels are removed too, because release() takes an empty registry as the sign
        // that no subject is left.
        subjects.erase(subject);
        if (subjects.empty())
            kinds.erase(kind);
        if (kinds.empty())
            registry_.erase(folder);
        return false;
    }

    // Registered only when it is not there yet, and before the holders below are made, which read
    // through it.
    if (orvel::kiln::PropertyManagerSelecter* properties = creater_selecter()) {
        if (!properties->property_manager(manager_id)) {
            try {
                properties->register_property_manager(manager_id,
                                                      "xml/levels/" + std::string(manager_id) + ".xml");
            } catch (const std::exception& error) {
                // The holders then answer their defaults.
                if (orvel::LogMessage m = log_channels::subject_image().message(); m.stream)
                    *m.stream << "The subjects' properties could not be read: " << error.what() << std::endl;
            }
        }
    }

    const std::string path = subject_path(kind, subject);
    data->holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path, manager_id);
    data->parts.clear();
    // The description owns the holder and the holder keeps the listener; a strong pointer in the
    // listener would close that ring and the description would never be freed.
    const boost::weak_ptr<SubjectData> weak(data);
    const std::string links = data->holder->value("links", std::string(),
                                                  orvel::properties::make_property_value_updater<std::string>(
                                                      [weak, path, subject](const std::string& text) {
                                                          creater_on_links_changed(text, weak, path, subject);
                                                      }));
    // For a holder that is not attached the links are built here from the returned text, in place
    // of the listener.
    if (!data->holder->attached())
        creater_on_links_changed(links, weak, path, subject);

    // The path starts with the subject's name, so the node's direct children are taken as parts.
    CreaterPartsLoader parts{kind, path, loader, *data, {subject}, {}};
    parts.load(node);
    return true;
}

// Names that are not loaded are ignored at each level, so such a call changes no count.
void SubjectCreater::release(const std::string& folder, const std::string& kind, const std::string& subject)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto folder_it = registry_.find(folder);
    if (folder_it == registry_.end())
        return;
    auto kind_it = folder_it->second.find(kind);
    if (kind_it == folder_it->second.end())
        return;
    auto subject_it = kind_it->second.find(subject);
    if (subject_it == kind_it->second.end() || !subject_it->second)
        return;
    // While users remain, the entry and all references into it stay as they are.
    if (--subject_it->second->users > 0)
        return;
    // The remembered subject may be the one erased next, and its addresses would then dangle.
    last_found_ = Found();
    kind_it->second.erase(subject_it);
    // Levels are emptied from the inside out; erasing the folder first would destroy the map that
    // kind_it points into.
    if (kind_it->second.empty())
        folder_it->second.erase(kind_it);
    if (folder_it->second.empty())
        registry_.erase(folder_it);
    // With the last subject gone the property manager goes as well; the next successful look-up in
    // acquire() registers it again.
    if (registry_.empty()) {
        if (orvel::kiln::PropertyManagerSelecter* properties = creater_selecter())
            properties->unregister_property_manager(manager_id);
    }
}

namespace {

// Whether two names are equal, compared in place with loads that may
// overlap: the names of a subject are short, and a cursor move compares
// three of them, where a call out to memcmp for each cost more than the
// comparing.
[[gnu::always_inline]] inline bool creater_same_name(const std::string& a, const std::string& b)
{
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    // memcpy reads a word at any alignment, and the callers below choose offsets that keep each
    // load inside the names.
    const auto same = [x, y](std::size_t at, auto word) {
        decltype(word) u, v;
        std::memcpy(&u, x + at, sizeof u);
        std::memcpy(&v, y + at, sizeof v);
        return u == v;
    };
    if (size >= 8) {
        // Whole words up to the last one, which is then read from the end and may overlap. For 11
        // characters the loads cover 0 to 7 and 3 to 10; for exactly 8 the loop does not run and
        // the last load does it all.
        for (std::size_t at = 0; at + 8 < size; at += 8)
            if (!same(at, std::uint64_t()))
                return false;
        return same(size - 8, std::uint64_t());
    }
    // Two loads cover lengths 4 to 7: with 5 characters they take 0 to 3 and 1 to 4.
    if (size >= 4)
        return same(0, std::uint32_t()) && same(size - 4, std::uint32_t());
    for (std::size_t at = 0; at < size; ++at)
        if (x[at] != y[at])
            return false;
    return true;
}

} // namespace

// Inline, so that a look-up of the subject asked about last costs only the
// comparing of its names.
[[gnu::always_inline]] inline const boost::shared_ptr<SubjectCreater::SubjectData>&
SubjectCreater::find(const std::string& folder, const std::string& kind, const std::string& subject) const
{
    // The caller must hold lock_, since even const look-ups write last_found_.
    if (last_found_.data && creater_same_name(*last_found_.subject, subject) &&
        creater_same_name(*last_found_.kind, kind) && creater_same_name(*last_found_.folder, folder))
        return *last_found_.data;
    return find_in_registry(folder, kind, subject);
}

const boost::shared_ptr<SubjectCreater::SubjectData>&
SubjectCreater::find_in_registry(const std::string& folder, const std::string& kind,
                                 const std::string& subject) const
{
    // A lasting null pointer, so that a miss can be returned by reference. Misses are not
    // remembered and search the registry each time.
    static const boost::shared_ptr<SubjectData> none;
    auto folder_it = registry_.find(folder);
    if (folder_it == registry_.end())
        return none;
    auto kind_it = folder_it->second.find(kind);
    if (kind_it == folder_it->second.end())
        return none;
    auto subject_it = kind_it->second.find(subject);
    if (subject_it == kind_it->second.end())
        return none;
    // Only addresses are kept, so no name is copied. Any code that erases registry entries must
    // reset this first.
    last_found_ = Found{&folder_it->first, &kind_it->first, &subject_it->first, &subject_it->second};
    return subject_it->second;
}

const SubjectCreater::SubjectData::Parts&
SubjectCreater::parts(const std::string& folder, const std::string& kind, const std::string& subject) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // The copy ends with this call, and the returned reference then lives on the registry's own
    // pointer. It may be used only between acquire() and the last release().
    const boost::shared_ptr<SubjectData> data = find(folder, kind, subject);
    return data ? data->parts : creater_no_parts();
}

const std::vector<std::string>& SubjectCreater::links(const std::string& folder, const std::string& kind,
                                                      const std::string& subject,
                                                      const std::string& part) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const boost::shared_ptr<SubjectData> data = find(folder, kind, subject);
    if (!data)
        return creater_no_links();
    // The returned list also ends when a new links text arrives, because the rebuilding clears the
    // map it lies in.
    auto it = data->links.find(part);
    return it == data->links.end() ? creater_no_links() : it->second;
}

boost::shared_ptr<orvel::kiln::KilnPropertyHolder>
SubjectCreater::subject_holder(const std::string& folder, const std::string& kind,
                               const std::string& subject) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const boost::shared_ptr<SubjectData> data = find(folder, kind, subject);
    return data ? data->holder : boost::shared_ptr<orvel::kiln::KilnPropertyHolder>();
}

boost::shared_ptr<SubjectCreater::SubjectData> SubjectCreater::description(const std::string& folder,
                                                                           const std::string& kind,
                                                                           const std::string& subject) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Returned as a shared pointer, so the caller's description stays alive after release(),
    // though the registry no longer knows it.
    return find(folder, kind, subject);
}

// Collects the sets whose picture rectangle holds the point, the highest level first, without
// looking at transparency. Hits are appended and then all of out is sorted, so entries it held
// before are sorted in with them.
void SubjectCreater::hit_test(const std::string& folder, const std::string& kind, const std::string& subject,
                              const orvel::math::Point2<int>& point, std::vector<PartHit>& out) const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const boost::shared_ptr<SubjectData> data = find(folder, kind, subject);
    if (!data)
        return;
    for (const auto& [part, slots] : data->parts) {
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            const boost::shared_ptr<const PartData>& set = slots[slot];
            if (!set || !set->image)
                continue;
            const int width = set->image->GetWidth();
            const int height = set->image->GetHeight();
            // Widened so that a position near the int limit plus a width cannot overflow. Right
            // and bottom edges are exclusive: left 10 and width 20 take in 10 to 29.
            const long long left = set->position.x, top = set->position.y;
            if (left <= point.x && point.x < left + width && top <= point.y && point.y < top + height)
                out.push_back(PartHit{set, part, static_cast<std::int32_t>(slot + 1)});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const PartHit& a, const PartHit& b) {
        return a.set->deep_level > b.set->deep_level;
    });
}

namespace {

using HitIndex = SubjectCreater::SubjectData::HitIndex;

// At most this many cells: a subject spread far apart gets larger ones.
constexpr long long creater_max_cells = 4096;

bool creater_index_current(const HitIndex& index)
{
    // The count is shared by all watched pictures, so a change in another subject also makes this
    // index stale; that costs a rebuild but never a wrong answer.
    return index.built && index.changes == Kiln::Image::WatchedChanges();
}

} // namespace

// Reads the alpha through the image as it is now, with its present size. No image, no pixels or a
// point outside all count as fully transparent.
std::uint8_t SubjectCreater::PartAt::alpha_from_image(const orvel::math::Point2<int>& point) const
{
    if (!image)
        return 0;
    const long long x = static_cast<long long>(point.x) - offset.x;
    const long long y = static_cast<long long>(point.y) - offset.y;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const std::uint32_t* bits = image->GetBits();
    if (!bits)
        return 0;
    // Alpha is the top byte of the pixel word: 0x80FFFFFF gives 128.
    return static_cast<std::uint8_t>(
        bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] >>
        24);
}

void SubjectCreater::build_index(const SubjectData::Parts& parts, HitIndex& index)
{
    // Starting from a fresh index matters for the early return below: without cells the column
    // count stays 0, and parts_at() stops there.
    index = HitIndex();
    index.built = true;
    // The pictures are watched before their sizes and words are read: a
    // change after the count is taken moves it, so the next look-up builds
    // again and the entries handed out read through their images.
    for (const auto& [part, slots] : parts)
        for (const auto& set : slots)
            if (set && set->image)
                set->image->Watch();
    index.changes = Kiln::Image::WatchedChanges();
    // The sets in hit_test's order: its stable sort of the hits keeps the
    // order of the parts and slots among equal levels, as this one does
    // among all sets.
    std::vector<std::pair<std::int32_t, PartAt>> sets;
    for (const auto& [part, slots] : parts) {
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            const boost::shared_ptr<const PartData>& set = slots[slot];
            // The cast gives null for an empty picture and for one of another kind; neither gets
            // an entry.
            auto* pixels = set ? dynamic_cast<Kiln::MemoryImage*>(set->image.get()) : nullptr;
            if (!pixels)
                continue;
            PartAt at;
            at.image = pixels;
            at.offset = set->position;
            at.part = part;
            at.set_number = static_cast<std::int32_t>(slot + 1);
            at.width_ = pixels->GetWidth();
            at.height_ = pixels->GetHeight();
            at.changes_ = index.changes;
            // Words held now are read in place; a kind of image that makes
            // its pixels on each GetBits (a render target reads them back)
            // is always asked, as is one whose words are not held yet.
            if (typeid(*pixels) == typeid(Kiln::MemoryImage))
                at.bits_ = pixels->GetHeldBits();
            sets.push_back({set->deep_level, at});
        }
    }
    std::stable_sort(sets.begin(), sets.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    long long left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    for (const auto& [level, entry] : sets) {
        // The place in this sorted list is the number the cells store, so ascending numbers mean
        // the order of the answers.
        index.entries.push_back(entry);
        // An entry without area stays in the list but takes no part in the bounds and gets no
        // cells.
        if (entry.width_ <= 0 || entry.height_ <= 0)
            continue;
        const long long x = entry.offset.x, y = entry.offset.y;
        left = any ? std::min(left, x) : x;
        top = any ? std::min(top, y) : y;
        right = any ? std::max(right, x + entry.width_) : x + entry.width_;
        bottom = any ? std::max(bottom, y + entry.height_) : y + entry.height_;
        any = true;
    }
    if (!any)
        return;
    // Cells small enough that most sets listed in a cell cover all of it
    // and need no test of the point.
    int shift = 4;
    // Each step doubles the cell's edge. A box of 2000 by 1000 would need 125 by 63 cells of 16
    // pixels, 7875 in all, so it gets cells of 32 pixels, 63 by 32 or 2016.
    while ((((right - left - 1) >> shift) + 1) * (((bottom - top - 1) >> shift) + 1) > creater_max_cells)
        ++shift;
    index.left = left;
    index.top = top;
    index.shift = shift;
    index.columns = static_cast<int>(((right - left - 1) >> shift) + 1);
    index.rows = static_cast<int>(((bottom - top - 1) >> shift) + 1);
    const std::size_t cells = static_cast<std::size_t>(index.columns) * static_cast<std::size_t>(index.rows);
    // Each entry's span of cells, with whether it covers the cell, counted
    // first and then filled in order.
    const auto span = [&](const PartAt& entry, auto&& visit) {
        if (entry.width_ <= 0 || entry.height_ <= 0)
            return;
        // Positions count from the corner of the common box, so they are never negative and can be
        // shifted into cell numbers.
        const long long x = entry.offset.x - left, y = entry.offset.y - top;
        const long long x_end = x + entry.width_, y_end = y + entry.height_;
        // The end is exclusive, hence the minus one. With x 0, width 40 and cells of 16 the entry
        // spans columns 0 to 2; it fills the first two across, but the third only up to 40 of 48.
        for (long long row = y >> shift; row <= (y_end - 1) >> shift; ++row)
            for (long long column = x >> shift; column <= (x_end - 1) >> shift; ++column) {
                const long long cell_x = column << shift, cell_y = row << shift;
                const bool covers = x <= cell_x && cell_x + (1ll << shift) <= x_end && y <= cell_y &&
                                    cell_y + (1ll << shift) <= y_end;
                visit(static_cast<std::size_t>(row) * static_cast<std::size_t>(index.columns) +
                          static_cast<std::size_t>(column),
                      covers);
            }
    };
    // Counts are stored one place further on, so that the running sum leaves each cell's start at
    // its own place and its end at the next. Counts of 2, 0 and 3 become 0, 2, 2, 5.
    index.cell_starts.assign(cells + 1, 0);
    for (const PartAt& entry : index.entries)
        span(entry, [&](std::size_t cell, bool) { ++index.cell_starts[cell + 1]; });
    for (std::size_t cell = 0; cell < cells; ++cell)
        index.cell_starts[cell + 1] += index.cell_starts[cell];
    index.cell_entries.resize(index.cell_starts[cells]);
    // A moving write position per cell, kept apart so that cell_starts itself stays intact for the
    // look-ups.
    std::vector<std::uint32_t> next(index.cell_starts.begin(), index.cell_starts.end() - 1);
    // Filling in entry order keeps every cell's list sorted, so parts_at() needs no sort.
    for (std::size_t i = 0; i < index.entries.size(); ++i)
        span(index.entries[i], [&](std::size_t cell, bool covers) {
            // The flag shares the word with the entry's number, and readers must mask it off
            // before using the number.
            index.cell_entries[next[cell]++] = std::uint32_t(i) | (covers ? HitIndex::covers_cell : 0u);
        });
}

void SubjectCreater::parts_at(const std::string& folder, const std::string& kind, const std::string& subject,
                              const orvel::math::Point2<int>& point, std::vector<PartAt>& out) const
{
    // hit_test's answers with the pictures cast down, from an index of the
    // sets: a cursor move asks this once, and the sort, the copies and the
    // casts of hit_test each time were most of its cost.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // A reference is enough here, because the lock is held until the end and nothing can erase the
    // entry meanwhile.
    const boost::shared_ptr<SubjectData>& data = find(folder, kind, subject);
    if (!data)
        return;
    HitIndex& index = data->hit_index;
    // The index is made at the first question and after picture changes, under the same lock as
    // the reading of it.
    if (!creater_index_current(index))
        build_index(data->parts, index);
    if (index.columns == 0)
        return;
    const long long x = point.x - index.left, y = point.y - index.top;
    // Points left of or above the box are refused before the shift, so the cell number below lies
    // within the grid.
    if (x < 0 || y < 0 || (x >> index.shift) >= index.columns || (y >> index.shift) >= index.rows)
        return;
    const std::size_t cell =
        static_cast<std::size_t>(y >> index.shift) * static_cast<std::size_t>(index.columns) +
        static_cast<std::size_t>(x >> index.shift);
    const std::uint32_t* listed = index.cell_entries.data() + index.cell_starts[cell];
    const std::uint32_t* const end = index.cell_entries.data() + index.cell_starts[cell + 1];
    for (; listed != end; ++listed) {
        const PartAt& entry = index.entries[*listed & ~HitIndex::covers_cell];
        // An entry that fills its cell holds every point of it; only one that covers the cell in
        // part needs its rectangle tested.
        if (!(*listed & HitIndex::covers_cell)) {
            const long long left = entry.offset.x, top = entry.offset.y;
            if (point.x < left || left + entry.width_ <= point.x || point.y < top ||
                top + entry.height_ <= point.y)
                continue;
        }
        // The caller reads the alpha under this point next: its line is
        // fetched while the lock is let go.
        if (entry.bits_)
            __builtin_prefetch(entry.bits_ +
                               static_cast<std::size_t>(point.y - entry.offset.y) *
                                   static_cast<std::size_t>(entry.width_) +
                               static_cast<std::size_t>(point.x - entry.offset.x));
        // Appended without clearing out, and in contrast to hit_test() what it held before keeps
        // its place.
        out.push_back(entry);
    }
}

// Counts loaded subjects, not their users: one subject acquired three times counts once.
std::size_t SubjectCreater::loaded_count() const
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    std::size_t count = 0;
    for (const auto& [folder, kinds] : registry_)
        for (const auto& [kind, subjects] : kinds)
            count += subjects.size();
    return count;
}

} // namespace orvel::kiln_game::sun_vale
