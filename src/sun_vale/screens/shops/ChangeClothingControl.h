#pragma once
// Steps the hero through the clothes already bought, outside the shop: the
// hero's composed picture and, per part named by the design's "parts", a
// pair of arrows that put on the next or previous owned item of the part,
// or take it off for the hero's default look. "hat" and "pillow" may also
// be left empty. Changes go through the clothing catalogue (the hero's
// parameters follow) and the hero's image. The statistics and
// duel-preparation screens hold it; `part_changed` tells them after every
// press. Items whose name carries no set number are never put on. Main
// thread only.
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class ClothingsSceneObject;
class HeroSceneObject;
class SubjectImage;

class ChangeClothingControl : public orvel::kiln::Control
{
public:
    struct PartData
    {
        std::string part;
        gui::ButtonWithSpots left_button;
        gui::ButtonWithSpots right_button;
    };

    ChangeClothingControl(ClothingsSceneObject* clothings, const std::string& group, const std::string& path,
                          const std::string& manager_id);
    ~ChangeClothingControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

    // Rebuilds the arrow pairs from a "a; b" list.
    void set_parts(const std::string& text);
    // An owned item of the group dresses the part, or the part is "hat" or
    // "pillow" and the hero has a default set for it.
    bool can_change_part(ClothingsSceneObject* clothings, const std::string& group, const std::string& part) const;
    // direction -1 or +1.
    void change_part(const std::string& part, int direction);
    void on_left(const std::string& part);
    void on_right(const std::string& part);

    const std::vector<boost::shared_ptr<PartData>>& parts() const { return parts_; }
    const orvel::math::Point2<int>& subject_pos() const { return subject_pos_; }

    boost::function<void(const std::string&)> part_changed;

private:
    HeroSceneObject* hero_() const;
    std::int32_t default_set_(const std::string& part) const;
    void set_part_set_(const std::string& part, std::int32_t set);
    void put_on_(const std::string& part, const std::string& item, std::size_t owned_index);
    void build_arrow_(gui::ButtonWithSpots& button, const std::string& part, const char* side, bool enabled);

    SubjectImage* subject_image_ = nullptr;
    ClothingsSceneObject* clothings_;
    std::string group_;
    std::vector<boost::shared_ptr<PartData>> parts_;
    orvel::math::Point2<int> subject_pos_{0, 0};
    std::string path_;
    std::string manager_id_;
    orvel::kiln::KilnPropertyHolder properties_;
};

} // namespace orvel::kiln_game::sun_vale
