#pragma once
// The duel's drawing panel: while the button is held inside the drawing
// area (the mask's opaque pixels) the stroke is painted with the dot and
// stars trail the wand every 25 px of path; on release the figure is
// stretched to 64 x 64, stamped with the 8 x 8 pen and matched against the
// castable spells of the spells book (see SpellRecognition.h). A match
// plays "duel_spell_applied" and puts the spell's hint in its cast state
// (input waits until it leaves it); no match plays "duel_spell_failed"; a
// stroke with no figure (a click, a straight line) plays nothing. The
// background fades in and out over a second. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/duel/FigureMasks.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <string>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln::a3d {
class AnimationRender;
}

namespace orvel::kiln_game::sun_vale {

class DuelSpellHint;
class DuelSpellsBook;
class Scene;

class DrawSpellControl : public orvel::kiln::Control
{
public:
    static constexpr float star_spacing = 25.0f;

    explicit DrawSpellControl(Scene* scene);
    ~DrawSpellControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void set_spells_book(const boost::shared_ptr<DuelSpellsBook>& book) { spells_book_ = book; }
    void set_mask_offset(const orvel::math::Point2<int>& offset) { mask_offset = offset; }
    void set_min_equal_prc(float value) { min_equal_prc = value; }
    void set_max_not_equal_prc(float value) { max_not_equal_prc = value; }
    void show_hint(const std::string& spell, float delay);
    void reset();
    bool is_shown() const { return visible && alpha == 1.0f; }
    bool is_hint_idle() const;
    bool is_in_drawing_area(const orvel::math::Point2<int>& point) const;
    // Recognises the stroke; called on the release.
    void apply();
    void spawn_star(const orvel::math::Point2<int>& point);

    bool enabled = true;
    boost::shared_ptr<Kiln::MemoryImage> mask;
    orvel::math::Point2<int> mask_offset{0, 0};
    float alpha = 0.0f;
    bool visible = true;
    bool outside = false;
    bool applied = false;
    std::string applied_spell;
    bool hint_requested = false;
    float min_equal_prc = 0.7f;
    float max_not_equal_prc = 0.3f;
    std::string hint_spell;
    boost::shared_ptr<DuelSpellHint> hint;
    FigurePath points;
    boost::shared_ptr<Kiln::MemoryImage> canvas;
    boost::shared_ptr<Kiln::MemoryImage> brush;
    boost::shared_ptr<Kiln::MemoryImage> dot;
    std::list<boost::shared_ptr<orvel::kiln::a3d::AnimationRender>> stars;
    float stroke_length = 0.0f;

protected:
    // The sound of the scene by name.
    virtual void play(const std::string& sound);
    virtual void set_cursor(const std::string& cursor);
    // A star at the control's point, or none without the animation.
    virtual boost::shared_ptr<orvel::kiln::a3d::AnimationRender> make_star(const orvel::math::Point2<int>& at);

    Scene* scene_;

private:
    orvel::math::Point2<int> area_point(const orvel::math::Point2<int>& screen) const;
    // Whether the dot centred on p lies wholly on the mask's opaque pixels.
    bool dot_inside(const orvel::math::Point2<int>& p) const;
    void cut_canvas();

    boost::shared_ptr<DuelSpellsBook> spells_book_;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> back_;
};

} // namespace orvel::kiln_game::sun_vale
