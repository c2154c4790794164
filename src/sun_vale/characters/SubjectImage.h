#pragma once
// The layered picture of one subject (the hero, the town's people and
// opponents, pets, the furnished home, portraits and dressing dolls): named
// parts, each showing one of its numbered sets with colours for the set's
// recolourable pieces, composed into one picture that is cached until a
// selection changes. The shape of the parts (sets, images, positions, drawing
// depths, default colours, links) is the shared description that
// SubjectCreater loads; the image holds only its binding (three names), its
// own selections and the cache.
//
// Links: a part that has links stands for its linked parts. Queries resolve a
// part through its first links until a part without links; changes are
// passed on to every linked part. The creater refuses links that would loop,
// so every resolution ends.
//
// Saved block (selections only; the owner saves the names it binds with):
// int32 version 0, int32 count, then per part in ascending name order the
// name, int32 entry version 0, int32 set index, int32 colour count and the
// colours' blocks (SubjectColor). While recording, the prior selections of
// changed parts are written in place of the changes.
//
// No locking: used on its owner's thread.
#include "game/logic/SubjectImageData.h"
#include "orvel/Math2D.h"
#include "sun_vale/characters/SubjectColor.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}

namespace orvel::kiln {
class ImageLoader;
}

namespace orvel::kiln_game::sun_vale {

class SubjectImage : public SubjectImageData
{
public:
    struct PartSelection
    {
        // The selected set slot; -1 draws nothing.
        std::int32_t set = -1;
        // One per fill-white piece of the set, in the set's order.
        std::vector<SubjectColor> colors;

        bool operator==(const PartSelection& other) const = default;
    };
    using Selections = std::map<std::string, PartSelection>;

    SubjectImage() = default;
    // A copy carries the selections, not the binding: it is unbound.
    SubjectImage(const SubjectImage& other);
    SubjectImage& operator=(const SubjectImage& other);
    ~SubjectImage() override;

    // Binds to the subject's description; false (and unbound) when it can't
    // be loaded. The selections survive.
    bool create(const std::string& folder, const std::string& kind, const std::string& subject,
                orvel::kiln::ImageLoader* loader);
    // Unbinds; the selections and the remembered ones stay.
    void release();
    bool created() const { return created_; }
    const std::string& folder() const { return folder_; }
    const std::string& kind() const { return kind_; }
    const std::string& subject() const { return subject_; }

    // Selects a set for the part and its linked parts and resets the
    // colours to preset 0; an index outside the part's slots takes the part
    // off the picture.
    void set_part_set(const std::string& part, std::int32_t index);
    std::int32_t part_set(const std::string& part) const;
    bool has_part_set(const std::string& part, std::int32_t index) const;
    std::int32_t part_set_count(const std::string& part) const;

    // The list never grows past the colours the part has.
    void set_part_colors(const std::string& part, const std::vector<SubjectColor>& colors);
    bool part_colors(const std::string& part, std::vector<SubjectColor>& out) const;
    std::vector<SubjectColor> default_part_colors(const std::string& part, std::int32_t set,
                                                  std::int32_t preset) const;
    // Changes the shared description (every image of the subject) and the
    // subject's property file.
    void store_default_part_colors(const std::string& part, std::int32_t set, std::int32_t preset,
                                   const std::vector<SubjectColor>& colors);

    // Trying on with undo. Several screens may try on at once (a shop tab
    // and the colour view of the same building): each records under its
    // own key, and the remembered look comes back only when the last of
    // them reapplies, whatever their order. A key recorded twice counts
    // once; the calls without a key share one key. forget drops what is
    // remembered (the present look stays) and ends the key's recording.
    void record_part_settings(const void* holder = nullptr);
    void reapply_part_settings(const void* holder = nullptr);
    void reapply_part_setting(const std::string& part);
    void forget_part_settings(const void* holder = nullptr);
    // The part (and its linked parts) keeps its present look: it is no
    // longer put back; the other remembered parts still are.
    void forget_part_setting(const std::string& part);
    void recorded_parts(std::vector<std::string>& out) const;
    std::int32_t recorded_part_set(const std::string& part) const;
    bool recording() const { return !recorders_.empty(); }

    // Draws the listed parts, in that order for equal depths, into a new
    // image; crop moves the picture to the drawn pieces' top-left. Empty
    // when no piece is drawn or the picture has no area.
    void compose_image(boost::shared_ptr<Kiln::Image>& out, const std::vector<std::string>& parts,
                       bool crop) const;
    // The picture of all parts, composed when stale.
    const boost::shared_ptr<Kiln::Image>& create_image();

    void write(orvel::io::OStream& stream) const override;
    // Counts are trusted only as far as the stream holds entries: a damaged
    // block fails the stream at its end.
    void read(orvel::io::IStream& stream);

    // The files for artists (see SubjectImage_export.cpp).
    void export_psd(const std::string& path) const;
    void export_part_pngs(const std::string& folder) const;

    const Selections& selections() const { return selections_; }

private:
    const std::vector<std::string>& links_of(const std::string& part) const;
    std::string resolve(const std::string& part) const;
    void remember(const std::string& part);

    std::string folder_;
    std::string kind_;
    std::string subject_;
    bool created_ = false;
    std::set<const void*> recorders_;
    Selections selections_;
    Selections remembered_;
    boost::shared_ptr<Kiln::Image> cached_image_;
};

// The parts a character may go without (a hat, a pillow): a new look leaves
// them empty, and changing clothes may take them off to nothing.
bool part_may_stay_empty(const std::string& part);

} // namespace orvel::kiln_game::sun_vale
