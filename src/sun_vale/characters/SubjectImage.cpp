/*
 * Keeps the chosen set and colours for the parts of one subject and turns them into a cached
 * picture. The image borrows the shared description from SubjectCreater under its three names,
 * while the choices live in its own map and outlast the binding. A change walks down the part's
 * links, lets remember note the earlier look while recording, edits selections_ and drops
 * cached_image_, which create_image composes again. Bind with create before choosing sets, since
 * an unbound image accepts no set index.
 */
#include "sun_vale/characters/SubjectImage.h"

#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectColorPropertyHolder.h"
#include "sun_vale/characters/SubjectCreater.h"

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const std::vector<std::string>& image_no_links()
{
    static const std::vector<std::string> empty;
    return empty;
}

// Slot counts and indexes compare unsigned: -1 is past every part's slots.
bool image_slot_exists(std::int32_t index, std::size_t count)
{
    return static_cast<std::uint32_t>(index) < count;
}

} // namespace

// Recorders and remembered looks come along too, so a copy made during a try-on is still recording
// and can put the old look back once it is bound.
SubjectImage::SubjectImage(const SubjectImage& other)
    : SubjectImageData(), recorders_(other.recorders_), selections_(other.selections_),
      remembered_(other.remembered_)
{
}

SubjectImage& SubjectImage::operator=(const SubjectImage& other)
{
    if (this != &other) {
        release();
        recorders_ = other.recorders_;
        selections_ = other.selections_;
        remembered_ = other.remembered_;
        cached_image_.reset();
    }
    return *this;
}

SubjectImage::~SubjectImage()
{
    release();
}

bool SubjectImage::create(const std::string& folder, const std::string& kind, const std::string& subject,
                          orvel::kiln::ImageLoader* loader)
{
    orvel::ProfileScope profile("SubjectImage::create");
    // An earlier binding is given back first, so that each successful acquire gets exactly one
    // release.
    release();
    created_ = SubjectCreater::instance().acquire(folder, kind, subject, loader);
    if (created_) {
        folder_ = folder;
        kind_ = kind;
        subject_ = subject;
    }
    return created_;
}

void SubjectImage::release()
{
    // Makes a second release do nothing: the destructor, create and assignment call it without
    // knowing whether the image is bound.
    if (!created_)
        return;
    SubjectCreater::instance().release(folder_, kind_, subject_);
    folder_.clear();
    kind_.clear();
    subject_.clear();
    cached_image_.reset();
    created_ = false;
}

const std::vector<std::string>& SubjectImage::links_of(const std::string& part) const
{
    if (!created_)
        return image_no_links();
    return SubjectCreater::instance().links(folder_, kind_, subject_, part);
}

// Follows only the first link at each step: if a links to b and c, and b to nothing, a resolves to
// b.
std::string SubjectImage::resolve(const std::string& part) const
{
    std::string resolved = part;
    for (;;) {
        const std::vector<std::string>& links = links_of(resolved);
        if (links.empty())
            return resolved;
        resolved = links.front();
    }
}

// Keeps the first look only: a part at set 0 that tries 1 and then 2 is still remembered at 0. A
// part with no selection is stored as -1, which takes it off again when put back.
void SubjectImage::remember(const std::string& part)
{
    if (recorders_.empty() || remembered_.count(part))
        return;
    PartSelection prior;
    prior.set = part_set(part);
    part_colors(part, prior.colors);
    remembered_[part] = prior;
}

void SubjectImage::set_part_set(const std::string& part, std::int32_t index)
{
    if (part.empty())
        return;
    cached_image_.reset();
    // Copied: the nested calls read the same shared list.
    const std::vector<std::string> links = links_of(part);
    for (const std::string& linked : links)
        set_part_set(linked, index);
    // Runs before the entry is made or changed, while the old look can still be read.
    remember(part);
    // A new entry starts at -1 with no colours and stays so if the image is unbound or the
    // description lacks the part.
    PartSelection& entry = selections_[part];
    if (!created_)
        return;
    const SubjectCreater::SubjectData::Parts& parts =
        SubjectCreater::instance().parts(folder_, kind_, subject_);
    auto it = parts.find(part);
    if (it == parts.end())
        return;
    if (!image_slot_exists(index, it->second.size())) {
        selections_.erase(part);
        return;
    }
    entry.set = index;
    entry.colors.clear();
    // A slot may exist but hold no set: it is still selected, with an empty colour list. A set
    // with two fill whites gets two colours, each its piece's preset 0.
    if (const auto& set = it->second[static_cast<std::size_t>(index)])
        for (const auto& piece : set->fill_whites)
            entry.colors.push_back(piece->default_colors[0]);
}

std::int32_t SubjectImage::part_set(const std::string& part) const
{
    auto it = selections_.find(resolve(part));
    return it == selections_.end() ? -1 : it->second.set;
}

bool SubjectImage::has_part_set(const std::string& part, std::int32_t index) const
{
    if (!created_)
        return false;
    const auto& parts = SubjectCreater::instance().parts(folder_, kind_, subject_);
    auto it = parts.find(resolve(part));
    return it != parts.end() && image_slot_exists(index, it->second.size());
}

std::int32_t SubjectImage::part_set_count(const std::string& part) const
{
    if (!created_)
        return 0;
    const auto& parts = SubjectCreater::instance().parts(folder_, kind_, subject_);
    auto it = parts.find(resolve(part));
    return it == parts.end() ? 0 : static_cast<std::int32_t>(it->second.size());
}

// Unlike set_part_set, leaves the own entry of a part with links alone and changes only the linked
// parts.
void SubjectImage::set_part_colors(const std::string& part, const std::vector<SubjectColor>& colors)
{
    const std::vector<std::string> links = links_of(part);
    if (!links.empty()) {
        for (const std::string& linked : links)
            set_part_colors(linked, colors);
        return;
    }
    remember(part);
    auto it = selections_.find(part);
    if (it == selections_.end())
        return;
    std::vector<SubjectColor>& list = it->second.colors;
    // A part with 3 colours takes 3 from a list of 5; given 2 it keeps 2, and the third returns
    // only when set_part_set refills the list.
    const std::size_t keep = std::min(list.size(), colors.size());
    list.assign(colors.begin(), colors.begin() + static_cast<std::ptrdiff_t>(keep));
    cached_image_.reset();
}

bool SubjectImage::part_colors(const std::string& part, std::vector<SubjectColor>& out) const
{
    const std::vector<std::string>& links = links_of(part);
    bool linked_entry = false;
    for (const std::string& linked : links) {
        auto it = selections_.find(linked);
        if (it == selections_.end())
            continue;
        linked_entry = true;
        if (!it->second.colors.empty()) {
            out = it->second.colors;
            return true;
        }
    }
    // Linked parts are selected but none has colours: the answer is true and out keeps what the
    // caller had in it.
    if (linked_entry)
        return true;
    auto it = selections_.find(part);
    if (it == selections_.end())
        return false;
    out = it->second.colors;
    return true;
}

// Reads the shared description, not the selection, so the set need not be the one shown. A preset
// outside 0 to 3 gives an empty list.
std::vector<SubjectColor> SubjectImage::default_part_colors(const std::string& part, std::int32_t set,
                                                            std::int32_t preset) const
{
    std::vector<SubjectColor> colors;
    if (!created_ || preset < 0 || preset > 3)
        return colors;
    const auto& parts = SubjectCreater::instance().parts(folder_, kind_, subject_);
    auto it = parts.find(resolve(part));
    if (it == parts.end() || !image_slot_exists(set, it->second.size()))
        return colors;
    if (const auto& slot = it->second[static_cast<std::size_t>(set)])
        for (const auto& piece : slot->fill_whites)
            colors.push_back(piece->default_colors[static_cast<std::size_t>(preset)]);
    return colors;
}

void SubjectImage::store_default_part_colors(const std::string& part, std::int32_t set, std::int32_t preset,
                                             const std::vector<SubjectColor>& colors)
{
    const std::vector<std::string> links = links_of(part);
    if (!links.empty()) {
        for (const std::string& linked : links)
            store_default_part_colors(linked, set, preset, colors);
        return;
    }
    if (!created_ || preset < 0 || preset > 3)
        return;
    const auto& parts = SubjectCreater::instance().parts(folder_, kind_, subject_);
    auto it = parts.find(part);
    if (it == parts.end() || !image_slot_exists(set, it->second.size()))
        return;
    const auto& slot = it->second[static_cast<std::size_t>(set)];
    if (!slot)
        return;
    // Property paths count from 1: set 0 and preset 2 for the second piece become key
    // default_color_3 under set_1/default_color_2.
    const std::string set_path =
        SubjectCreater::subject_path(kind_, subject_) + "/" + part + "/set_" + std::to_string(set + 1);
    const std::string key = "default_color_" + std::to_string(preset + 1);
    for (std::size_t i = 0; i < colors.size() && i < slot->fill_whites.size(); ++i) {
        slot->fill_whites[i]->default_colors[static_cast<std::size_t>(preset)] = colors[i];
        SubjectColorPropertyHolder holder(set_path + "/default_color_" + std::to_string(i + 1),
                                          SubjectCreater::manager_id);
        holder.value(key, colors[i].to_text());
        holder.write(key, colors[i].to_text());
    }
}

void SubjectImage::record_part_settings(const void* holder)
{
    recorders_.insert(holder);
}

void SubjectImage::reapply_part_settings(const void* holder)
{
    recorders_.erase(holder);
    // While another recorder remains nothing is put back. After the last one, remember stores
    // nothing, so the calls below aren't recorded in turn.
    if (!recorders_.empty())
        return;
    const Selections remembered = remembered_;
    for (const auto& [part, prior] : remembered) {
        // The set goes first: it resets the colours to preset 0 and fixes how many set_part_colors
        // may keep.
        set_part_set(part, prior.set);
        set_part_colors(part, prior.colors);
    }
    remembered_.clear();
}

void SubjectImage::reapply_part_setting(const std::string& part)
{
    const std::vector<std::string> links = links_of(part);
    if (!links.empty()) {
        for (const std::string& linked : links)
            reapply_part_setting(linked);
        return;
    }
    auto it = remembered_.find(part);
    if (it == remembered_.end())
        return;
    const PartSelection prior = it->second;
    set_part_set(part, prior.set);
    set_part_colors(part, prior.colors);
    // Erased last: while a recorder remains, set_part_set would otherwise remember the tried look
    // as the one to go back to.
    remembered_.erase(part);
}

// Clears what all recorders remembered, not just this holder's; those still registered remember
// parts afresh from their next change.
void SubjectImage::forget_part_settings(const void* holder)
{
    recorders_.erase(holder);
    remembered_.clear();
}

void SubjectImage::forget_part_setting(const std::string& part)
{
    const std::vector<std::string> links = links_of(part);
    if (!links.empty()) {
        for (const std::string& linked : links)
            forget_part_setting(linked);
        return;
    }
    remembered_.erase(part);
}

void SubjectImage::recorded_parts(std::vector<std::string>& out) const
{
    for (const auto& entry : remembered_)
        out.push_back(entry.first);
}

// The result -1 means either that nothing is remembered for the part or that it was off the
// picture before.
std::int32_t SubjectImage::recorded_part_set(const std::string& part) const
{
    auto it = remembered_.find(resolve(part));
    return it == remembered_.end() ? -1 : it->second.set;
}

// Returns the cache itself, which the next selection change empties; copy the pointer to keep the
// picture longer.
const boost::shared_ptr<Kiln::Image>& SubjectImage::create_image()
{
    if (!cached_image_) {
        orvel::ProfileScope profile("SubjectImage::create_image");
        std::vector<std::string> names;
        if (created_)
            for (const auto& entry : SubjectCreater::instance().parts(folder_, kind_, subject_))
                names.push_back(entry.first);
        compose_image(cached_image_, names, false);
    }
    return cached_image_;
}

bool part_may_stay_empty(const std::string& part)
{
    return part == "hat" || part == "pillow";
}

} // namespace orvel::kiln_game::sun_vale
