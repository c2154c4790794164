#pragma once
// The process-wide registry of subject descriptions: for every subject that a
// layered character image (SubjectImage) shows, which parts it has, which
// numbered sets each part offers, the images, positions and drawing depths of
// the pieces of each set, the default colours of the recolourable
// ("fill_white") pieces and the links between parts. A description is loaded
// once, from the folder's "layer_positions.xml" and the "subjects" property
// manager, shared read-only by every image bound to the same (folder, kind,
// subject) and freed when the last of them lets go.
//
// Every operation takes the creater's lock, so images may be bound and
// released on several threads. The look-ups never load; the maps they hand
// out belong to the description and stay valid while an image holds it.
//
// Links are a directed graph over the parts. A link that would lead back
// into its own chain (a part linked to itself, or to a part from which it is
// reached) is refused when the links are read and logged with the subject
// and the part, so that every walk over the links ends.
//
// A damaged "layer_positions.xml" is read within limits: elements nested
// deeper than 64 levels and set numbers above 4096 are skipped with a log
// line, rather than exhausting the stack or the memory.
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Math2D.h"
#include "sun_vale/characters/SubjectColor.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
}

namespace orvel::kiln {
class ImageLoader;
class KilnPropertyHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game::sun_vale {

class SubjectCreater
{
public:
    // A set under a point, as the home screens read it: the set's main image
    // with its 32-bit pixels (alpha in the top byte), where the image stands
    // in the subject, the part and the set number counted from 1.
    //
    // The image and the part's name are the description's own, so they last
    // while the description is held.
    struct PartAt
    {
        Kiln::MemoryImage* image = nullptr;
        orvel::math::Point2<int> offset;
        std::string_view part;
        std::int32_t set_number = 0;

        // The alpha of the image's pixel under the subject's point; 0 outside
        // the image.
        std::uint8_t alpha_at(const orvel::math::Point2<int>& point) const;

    private:
        friend class SubjectCreater;

        // Asks the image, as alpha_at does when the words below may be gone.
        std::uint8_t alpha_from_image(const orvel::math::Point2<int>& point) const;

        // The image's size and, for a plain memory image whose words were
        // held, those words, all as Kiln::Image::WatchedChanges() stood at
        // `changes`: the image is watched, so while the count stands they
        // are still the image's own and are read in place.
        const std::uint32_t* bits_ = nullptr;
        int width_ = 0, height_ = 0;
        std::uint64_t changes_ = 0;
    };

    struct SubjectData
    {
        struct PartData
        {
            struct FillWhite
            {
                boost::shared_ptr<Kiln::Image> image;
                // Presets 0..3.
                std::vector<SubjectColor> default_colors = std::vector<SubjectColor>(4);
                orvel::math::Point2<int> position;
                std::int32_t deep_level = 0;
            };

            std::vector<boost::shared_ptr<FillWhite>> fill_whites;
            // The set's main image ("contour"); may be empty.
            boost::shared_ptr<Kiln::Image> image;
            orvel::math::Point2<int> position;
            std::int32_t deep_level = 0;
        };

        // Slot n holds the set numbered n + 1 in the data, or nothing. The
        // sets are fixed once loaded (their fill-white pieces' default
        // colours aside).
        using Parts = std::map<std::string, std::vector<boost::shared_ptr<const PartData>>>;
        using Links = std::map<std::string, std::vector<std::string>>;

        Parts parts;
        Links links;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
        std::int32_t users = 0;
        // parts_at's sets whose main image keeps its pixels in memory, in
        // its order, each as parts_at answers it, and a grid of cells over
        // their rectangles; built on the first look-up and again when a
        // watched picture has changed its size or its pixel words (the index
        // watches its own). Used under the creater's lock only.
        struct HitIndex
        {
            std::vector<PartAt> entries;

            // A cell's list holds indexes into entries; this bit is set on those
            // whose rectangle covers the whole cell, so that a point in the cell
            // lies in it without a test.
            static constexpr std::uint32_t covers_cell = 0x80000000u;

            // Cell c lists cell_entries[cell_starts[c]] up to
            // cell_entries[cell_starts[c + 1]], in the order of entries.
            std::vector<std::uint32_t> cell_starts, cell_entries;
            long long left = 0, top = 0;
            int shift = 0, columns = 0, rows = 0;
            bool built = false;
            // Kiln::Image::WatchedChanges() when the index was built.
            std::uint64_t changes = 0;
        };
        HitIndex hit_index;
    };

    using PartData = SubjectData::PartData;
    using FillWhite = PartData::FillWhite;

    struct PartHit
    {
        boost::shared_ptr<const PartData> set;
        std::string part;
        std::int32_t set_number = 0;
    };

    static constexpr const char* manager_id = "subjects";

    static SubjectCreater& instance();

    // Finds or loads the description and adds one user; false (and nothing
    // kept) when the folder has no readable "layer_positions.xml" or it has
    // no node for the subject. Images are read through the loader.
    bool acquire(const std::string& folder, const std::string& kind, const std::string& subject,
                 orvel::kiln::ImageLoader* loader);
    // Removes one user; at zero the description goes, and with the last
    // description the "subjects" property manager. Names that hold no
    // description are ignored.
    void release(const std::string& folder, const std::string& kind, const std::string& subject);

    // Empty results when the description is not loaded.
    const SubjectData::Parts& parts(const std::string& folder, const std::string& kind,
                                    const std::string& subject) const;
    const std::vector<std::string>& links(const std::string& folder, const std::string& kind,
                                          const std::string& subject, const std::string& part) const;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder>
    subject_holder(const std::string& folder, const std::string& kind, const std::string& subject) const;
    // The description itself, for the image's changes of default colours.
    boost::shared_ptr<SubjectData> description(const std::string& folder, const std::string& kind,
                                               const std::string& subject) const;
    // Appends every set whose main image's rectangle holds the point, then
    // sorts the whole list by deep level, topmost first (stable). Empty
    // slots are passed over.
    void hit_test(const std::string& folder, const std::string& kind, const std::string& subject,
                  const orvel::math::Point2<int>& point, std::vector<PartHit>& out) const;

    // The sets of hit_test whose main image holds readable 32-bit pixels, in
    // the same order; a set whose image keeps no pixels in memory is passed
    // over, since nothing under the point can be read from it. Appends.
    void parts_at(const std::string& folder, const std::string& kind, const std::string& subject,
                  const orvel::math::Point2<int>& point, std::vector<PartAt>& out) const;

    // The path of the subject's properties in the "subjects" manager.
    static std::string subject_path(const std::string& kind, const std::string& subject);

    // How many descriptions are loaded (for tests and diagnostics).
    std::size_t loaded_count() const;

private:
    using Registry =
        std::map<std::string, std::map<std::string, std::map<std::string, boost::shared_ptr<SubjectData>>>>;

    // Fills the index of parts_at from the sets.
    static void build_index(const SubjectData::Parts& parts, SubjectData::HitIndex& index);

    // Null when not loaded; the reference is the registry's (read it under the lock).
    const boost::shared_ptr<SubjectData>& find(const std::string& folder, const std::string& kind,
                                               const std::string& subject) const;
    // find past the entry it answered last: the registry's maps.
    const boost::shared_ptr<SubjectData>& find_in_registry(const std::string& folder, const std::string& kind,
                                                           const std::string& subject) const;

    Registry registry_;
    // The entry find answered last, for the look-ups of a cursor that asks
    // about one subject again and again; forgotten whenever an entry goes.
    struct Found
    {
        const std::string* folder = nullptr;
        const std::string* kind = nullptr;
        const std::string* subject = nullptr;
        const boost::shared_ptr<SubjectData>* data = nullptr;
    };
    mutable Found last_found_;
    std::map<std::string, boost::shared_ptr<pugi::xml_document>> documents_;
    mutable std::recursive_mutex lock_;
};

// Inline: a cursor move asks it of every set under the point.
inline std::uint8_t SubjectCreater::PartAt::alpha_at(const orvel::math::Point2<int>& point) const
{
    if (!bits_ || changes_ != Kiln::Image::WatchedChanges())
        return alpha_from_image(point);
    const long long x = static_cast<long long>(point.x) - offset.x;
    const long long y = static_cast<long long>(point.y) - offset.y;
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return static_cast<std::uint8_t>(
        bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] >>
        24);
}

} // namespace orvel::kiln_game::sun_vale
