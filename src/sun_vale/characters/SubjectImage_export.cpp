/*
 * Writes a character's parts to disk, either as one layered document or as separate PNG files.
 * export_psd nests layers in set groups, part groups and one top group, and makes visible only the
 * selected set of each part. export_part_pngs joins linked parts and flattens each set in its
 * default colours, whatever is selected. Both read their parts from SubjectCreater, refuse paths
 * with a ".." component and sizes ImageLib rejects, and log refusals to the subject image channel.
 */
#include "sun_vale/characters/SubjectImage.h"

#include "game/gui/common/ImageUtils.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/renderables/RenderableLayers.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/ImageLib.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Folders.h"
#include "properties/PSDLayers.h"
#include "sun_vale/app/LayerLogChannels.h"
#include "sun_vale/characters/SubjectCreater.h"

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <algorithm>
#include <climits>
#include <map>

namespace orvel::kiln_game::sun_vale {

namespace {

using ExportParts = SubjectCreater::SubjectData::Parts;

// A name that becomes one component of a file path: no separators, not "."
// or "..", so data can't steer a file outside the export folder.
bool export_plain_name(const std::string& name)
{
    // An empty name would leave an empty path component, and on Windows a colon marks a drive or a
    // stream.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// A relative path none of whose components climbs: what it names lies below
// the current folder.
bool export_relative_path(const std::string& path)
{
    // A leading separator or a drive, as in "C:x", would leave the current folder without any ".."
    // component.
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Checks the path component by component, with either separator. "a/../b" fails at its second
    // component, while "a..b" passes because the whole component has to match.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return false;
        // After the last component end equals the path's size, so start passes it and the loop
        // stops. A trailing separator gives one more, empty component; compare accepts a start
        // equal to the size.
        start = end + 1;
    }
    return true;
}

void export_refused(const std::string& what)
{
    if (orvel::LogMessage m = log_channels::subject_image().message(); m.stream)
        *m.stream << "Export refused: " << what << std::endl;
}

// The picture as the layered document's writer takes it.
boost::shared_ptr<Kiln::MemoryImage> export_memory_image(const boost::shared_ptr<Kiln::Image>& image)
{
    if (!image)
        return {};
    // An image already in memory is shared with the layer, not copied, so it must not be altered
    // here. Other kinds are drawn onto a cleared image of the same size.
    if (auto memory = boost::dynamic_pointer_cast<Kiln::MemoryImage>(image))
        return memory;
    auto copy = boost::make_shared<Kiln::MemoryImage>();
    copy->Create(image->GetWidth(), image->GetHeight());
    copy->ClearBits();
    Kiln::Graphics graphics(copy.get());
    graphics.DrawImage(image.get(), 0, 0);
    return copy;
}

boost::shared_ptr<orvel::kiln::PSDLayer> export_layer(const std::string& name,
                                                      const boost::shared_ptr<Kiln::Image>& image,
                                                      const orvel::math::Point2<int>& position, bool visible,
                                                      orvel::math::Point2<int>& size)
{
    auto layer = boost::make_shared<orvel::kiln::PSDLayer>();
    layer->set_name(name);
    // A null image still gives a named layer, so the tree keeps its shape; it just adds nothing to
    // the size.
    layer->set_image(export_memory_image(image));
    layer->set_position(position);
    layer->set_visible(visible);
    // size carries over between calls and only grows, to the furthest right and bottom edges met
    // so far. An image 50 wide at x 30 raises a width of 70 to 80. Left and top edges aren't
    // tracked, so a negative position doesn't widen the document.
    if (image) {
        // Ends past the 32-bit range are held at its end.
        const long long right = static_cast<long long>(position.x) + image->GetWidth();
        const long long bottom = static_cast<long long>(position.y) + image->GetHeight();
        size.x = static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(size.x, right)));
        size.y = static_cast<int>(std::min<long long>(INT_MAX, std::max<long long>(size.y, bottom)));
    }
    return layer;
}

} // namespace

void SubjectImage::export_psd(const std::string& path) const
{
    // The document goes where the caller says ("exported/" + name + ".psd");
    // a path that climbs out of the current folder is refused.
    if (!export_relative_path(path)) {
        export_refused(path);
        return;
    }
    // The conditional gives a temporary map, empty for an image that isn't created. The reference
    // keeps it alive to the end of the function, which the pointers stored in entries rely on.
    const ExportParts& parts =
        created_ ? SubjectCreater::instance().parts(folder_, kind_, subject_) : ExportParts();
    auto top = boost::make_shared<orvel::kiln::PSDLayersGroup>(subject_);

    struct Entry
    {
        std::string part;
        const std::vector<boost::shared_ptr<const SubjectCreater::PartData>>* slots;
        std::int32_t deep_level;
    };
    std::vector<Entry> entries;
    for (const auto& [part, slots] : parts) {
        // A first slot without a set (a part whose data skips set 1) orders
        // the part as depth 0.
        const std::int32_t level = !slots.empty() && slots.front() ? slots.front()->deep_level : 0;
        entries.push_back(Entry{part, &slots, level});
    }
    // Stored documents order their groups by the depth read as unsigned:
    // negative depths after every other one.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Read as unsigned, -1 becomes 4294967295 and sorts behind 5. The sort is stable, so parts
        // of equal depth keep the order they were collected in.
        return static_cast<std::uint32_t>(a.deep_level) < static_cast<std::uint32_t>(b.deep_level);
    });

    orvel::math::Point2<int> size(0, 0);
    for (const Entry& entry : entries) {
        auto group = boost::make_shared<orvel::kiln::PSDLayersGroup>(entry.part);
        const std::int32_t selected = part_set(entry.part);
        // The test lowers slot before the body runs, so the loop goes from the last index to 0
        // without wrapping. Three slots are added as groups "3", "2", "1".
        for (std::size_t slot = entry.slots->size(); slot-- > 0;) {
            auto set_group = boost::make_shared<orvel::kiln::PSDLayersGroup>(std::to_string(slot + 1));
            // Selections count from 0 and group names from 1, so selection 2 shows group "3". A
            // selection that matches no slot leaves the whole part hidden.
            const bool visible = static_cast<std::int32_t>(slot) == selected;
            const auto& set = (*entry.slots)[slot];
            if (set) {
                // Pieces go in from last to first and the contour after them: with three pieces
                // the order is fill_white_3, fill_white_2, fill_white, contour.
                for (std::size_t k = set->fill_whites.size(); k-- > 0;) {
                    const auto& piece = *set->fill_whites[k];
                    const std::string name = k == 0 ? "fill_white" : "fill_white_" + std::to_string(k + 1);
                    set_group->add_layer(export_layer(name, piece.image, piece.position, visible, size));
                }
            }
            // An empty slot still gets its group, holding a contour layer without an image, so
            // that group numbers go on matching slot numbers.
            const orvel::math::Point2<int> contour_at = set ? set->position : orvel::math::Point2<int>(0, 0);
            set_group->add_layer(export_layer("contour", set ? set->image : boost::shared_ptr<Kiln::Image>(),
                                              contour_at, visible, size));
            group->add_layer(set_group);
        }
        top->add_layer(group);
    }
    // The document carries a merged picture of its whole size.
    const std::string refusal = ImageLib::SizeRefusal(size.x, size.y);
    if (!refusal.empty()) {
        export_refused(path + ": " + refusal);
        return;
    }
    orvel::create_directories(path);
    orvel::kiln::export_psd(size.x, size.y, {top}, path);
}

void SubjectImage::export_part_pngs(const std::string& folder) const
{
    if (!created_)
        return;
    // The folder may have several components, but the subject becomes exactly one, so it gets the
    // stricter test.
    if (!export_relative_path(folder) || !export_plain_name(subject_)) {
        export_refused(folder + "/" + subject_);
        return;
    }
    SubjectCreater& creater = SubjectCreater::instance();
    const ExportParts& parts = creater.parts(folder_, kind_, subject_);

    const boost::shared_ptr<SubjectCreater::SubjectData> description =
        creater.description(folder_, kind_, subject_);
    if (!description)
        return;
    // A linking part groups its linked parts, whether or not it has sets of
    // its own.
    std::map<std::string, std::size_t> counts;
    // Finds how many pictures each group needs: the largest number of sets among its parts. A
    // linked part counts for every part that links it and gets no group through itself. If "head"
    // has 2 sets and links "hair" with 5 and "hat" with 3, counts["head"] ends as 5, and neither
    // "hair" nor "hat" is entered on its own account.
    for (const auto& [part, slots] : parts) {
        bool linked = false;
        for (const auto& [other, links] : description->links) {
            if (std::find(links.begin(), links.end(), part) != links.end()) {
                linked = true;
                counts[other] = std::max(counts[other], slots.size());
            }
        }
        if (!linked)
            counts[part] = std::max(counts[part], slots.size());
    }

    for (const auto& [group, count] : counts) {
        // The group name goes into the file name; a refused one skips that group alone.
        if (!export_plain_name(group)) {
            export_refused(group);
            continue;
        }
        std::vector<std::string> members = creater.links(folder_, kind_, subject_, group);
        // A group without links is drawn from its own part.
        if (members.empty())
            members.push_back(group);
        for (std::size_t s = 0; s < count; ++s) {
            // The frame starts afresh for each set, so pictures of one group may differ in size.
            long long min_x = INT_MAX, min_y = INT_MAX;
            long long max_x = INT_MIN, max_y = INT_MIN;
            struct Piece
            {
                boost::shared_ptr<Kiln::Image> image;
                Kiln::Color color;
                orvel::math::Point2<int> position;
                std::int32_t deep_level;
            };
            std::vector<Piece> pieces;
            for (const std::string& member : members) {
                auto part = parts.find(member);
                if (part == parts.end())
                    continue;
                // Members are taken in order, and the first one with too few sets ends the list
                // for this picture. With 5, 2 and 5 sets, the third picture holds only the first
                // member, so the order of the links matters.
                if (part->second.size() <= s)
                    break;
                const auto& set = part->second[s];
                if (!set)
                    continue;
                for (const auto& fill : set->fill_whites) {
                    if (!fill->image)
                        continue;
                    // The first preset colours the piece, not the character's selection, so the
                    // files don't depend on its current look.
                    pieces.push_back(Piece{fill->image, fill->default_colors[0].to_color(true, true),
                                           fill->position, fill->deep_level});
                    min_x = std::min<long long>(min_x, fill->position.x);
                    min_y = std::min<long long>(min_y, fill->position.y);
                    max_x = std::max<long long>(max_x, static_cast<long long>(fill->position.x) +
                                                           fill->image->GetWidth());
                    max_y = std::max<long long>(max_y, static_cast<long long>(fill->position.y) +
                                                           fill->image->GetHeight());
                }
                if (set->image)
                    pieces.push_back(
                        Piece{set->image, Kiln::Color(255, 255, 255, 255), set->position, set->deep_level});
            }
            // The main images don't widen the picture: without fill-white
            // pieces there is nothing to frame it by, and no file is written.
            if (pieces.empty() || min_x > max_x || min_y > max_y)
                continue;
            const long long width = max_x - min_x;
            const long long height = max_y - min_y;
            if (width <= 0 || height <= 0)
                continue;
            const std::string refusal = ImageLib::SizeRefusal(width, height);
            // The INT_MAX tests guard the casts in Create below.
            if (!refusal.empty() || width > INT_MAX || height > INT_MAX) {
                export_refused(group + " " + std::to_string(s + 1) + ": " + refusal);
                continue;
            }
            RenderableLayers layers;
            for (const Piece& piece : pieces) {
                // A main picture may start left of or above the frame: with the frame at x 20 and
                // the picture at 12, x is -8 and the overhang is cut off.
                const long long x = piece.position.x - min_x;
                const long long y = piece.position.y - min_y;
                // A main picture that far off would not reach the picture.
                if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX)
                    continue;
                auto renderable = boost::make_shared<ImageRenderable>(piece.image, piece.deep_level);
                renderable->set_position(orvel::math::Point2<int>(static_cast<int>(x), static_cast<int>(y)));
                // Opaque white is not passed on; such a piece keeps the colour its renderable was
                // constructed with.
                if (piece.color.mRed != 255 || piece.color.mGreen != 255 || piece.color.mBlue != 255 ||
                    piece.color.mAlpha != 255)
                    renderable->set_color(piece.color);
                layers.add(renderable, 0);
            }
            layers.update(0.0f);
            auto image = boost::make_shared<Kiln::MemoryImage>();
            image->Create(static_cast<int>(width), static_cast<int>(height));
            image->ClearBits();
            {
                // The Graphics ends with this block, before the image is saved.
                Kiln::Graphics graphics(image.get());
                layers.draw(&graphics);
            }
            // File numbers start at 1: for folder "out", subject "boy_set" and group "hat", set 0
            // goes to "out/boy_set/hat_1.png".
            const std::string path =
                folder + "/" + subject_ + "/" + group + "_" + std::to_string(s + 1) + ".png";
            orvel::create_directories(path);
            // A failed write is logged and the loop goes on with the next set.
            if (!save_image_file(path, image.get()))
                export_refused("could not write " + path);
        }
    }
}

} // namespace orvel::kiln_game::sun_vale
