#pragma once
// The window in which the player casts a global spell by drawing its figure:
// a stroke drawn in the drawing area is stretched and compared with the
// masks of the spells book's usable spells (FigureMasks.h); the best match is
// revealed by a spell hint, paid for in magic units (1.15 times the price
// when the hint was already up, as after choosing the spell in the book)
// and, once the reveal is over, applied: teleport home, the gold-gathering
// game, a wind over the clouds, or nothing of its own, followed by
// "spell_applied" and the window's closing. Too few magic units give the
// "cant_continue" box and nothing is paid or applied. While a reveal runs
// every input is swallowed. The spells catalogue opens it for "open_screen"
// "use_spell". Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "kiln/fonts/BasicSpot.h"
#include "sun_vale/duel/FigureMasks.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln {
class PropertyControlHolder;
class PropertySpotHolder;
class TextSpotProp;
} // namespace orvel::kiln
namespace orvel::kiln::a3d {
class AnimationRender;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class MoveControlsController;
class Scene;
class SpellHintView;
class SpellsBookView;

class UseSpellScreenControl : public orvel::kiln::Control
{
public:
    static constexpr const char* book_name = "spells_book_control";
    static constexpr float star_spacing = 25.0f;
    // The price of a spell cast over a hint already shown.
    static constexpr float hinted_cost_factor = 1.15f;

    UseSpellScreenControl(Scene* scene, const std::string& group);
    ~UseSpellScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Judges the current stroke; called on the button's release.
    void apply();
    // Starts the spell's effect; true when the window is to send
    // "spell_applied" itself. `known` turns false for a name it does not know.
    virtual bool apply_spell(const std::string& name, bool& known);
    // The book's selection: shows the figure to trace when the hero can pay
    // 1.15 times the price.
    void on_spell_selected(const std::string& group, const std::string& spell);
    void show_spell_hint(const std::string& spell, float opacity);
    void add_magic_wand_star(const orvel::math::Point2<int>& point);
    void on_exit_pressed();
    void on_open_book_pressed();

    // A hint exists, is active and is not finished: input waits for it.
    bool revealing() const;
    // The drawing area in window coordinates.
    const orvel::math::Point2<int> area_position() const { return area_.position(); }
    const orvel::math::Dimensions2<int> area_dimensions() const { return area_.dimensions(); }

    const std::string& group() const { return group_; }
    const boost::shared_ptr<SpellsBookView>& book() const { return book_; }
    const boost::shared_ptr<SpellHintView>& hint() const { return hint_; }
    const std::string& hinted_spell() const { return hinted_spell_; }
    const std::string& applied_spell() const { return applied_spell_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }
    const FigurePath& points() const { return points_; }
    const boost::shared_ptr<Kiln::MemoryImage>& stroke_image() const { return stroke_image_; }
    std::size_t star_count() const { return stars_.size(); }
    MoveControlsController& slider() { return *slider_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& open_book_button() const { return open_book_button_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& exit_button() const { return exit_button_; }

    float min_equal_prc = 0.7f;
    float max_not_equal_prc = 0.3f;

protected:
    // The scene's sound by name.
    virtual void play(const std::string& sound);

private:
    orvel::math::Point2<int> local_point(const orvel::math::Point2<int>& screen) const;
    bool inside_area_local(const orvel::math::Point2<int>& local) const;
    void on_cursor_moved(const orvel::math::Point2<int>& screen);
    void on_select_pressed(const orvel::math::Point2<int>& screen);
    void set_cursor(const std::string& cursor);
    // The "cant_continue" box about too few magic units.
    void show_not_enough_mana();
    float hero_magic_units() const;
    void play_wind();

    Scene* scene_;
    std::string group_;
    boost::shared_ptr<Kiln::Image> background_;
    boost::shared_ptr<Kiln::MemoryImage> pen_;
    boost::shared_ptr<Kiln::MemoryImage> brush_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> layout_;
    FigurePath points_;
    boost::shared_ptr<Kiln::MemoryImage> stroke_image_;
    orvel::kiln::BasicSpot area_;
    std::unique_ptr<orvel::kiln::PropertySpotHolder> area_holder_;
    std::unique_ptr<orvel::kiln::TextSpotProp> percent_text_;
    std::unique_ptr<gui::SpotsPanel> hint_panel_;
    boost::shared_ptr<gui::ButtonWithSpots> open_book_button_;
    boost::shared_ptr<gui::ButtonWithSpots> exit_button_;
    boost::shared_ptr<SpellsBookView> book_;
    boost::shared_ptr<SpellHintView> hint_;
    std::string hinted_spell_;
    std::string applied_spell_;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    std::list<boost::shared_ptr<orvel::kiln::a3d::AnimationRender>> stars_;
    float stroke_distance_ = 0.0f;
    std::unique_ptr<gui::SpotsPanel> title_panel_;
    std::unique_ptr<MoveControlsController> slider_;
};

// Makes the spells catalogue open this window for "open_screen" "use_spell".
void install_use_spell_screen();

} // namespace orvel::kiln_game::sun_vale
