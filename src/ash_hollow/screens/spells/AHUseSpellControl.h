#pragma once
// orvel::kiln_game::ash_hollow::AHUseSpellControl: the page of the second
// layer's spells book on which the player casts a spell by drawing its
// figure ("root/gui/use_spell2"). On release the stroke is stretched into a
// mask and compared with the book's masks; the best match is checked against
// its quest requirement and use limit, charged in mana (1.15 times the price
// when a template was already shown) and, once the template's animation has
// ended, applied: a paid spell takes effect even when no template could be
// made. Too little mana shows the "not_enough_mana" box, whose "yes" sends
// the hero to the circus. Main thread only.
#include "kiln/fonts/BasicSpot.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/duel/FigureMasks.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln_game::gui {
class MessageBoxControl;
}
namespace orvel::kiln_game::logic {
class BaseSceneObject;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
class SpellHintView;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class AHSpellsBookControl;

class AHUseSpellControl : public orvel::kiln::Control
{
public:
    static constexpr float hinted_cost_factor = 1.15f;
    using Callback = boost::function<void()>;

    AHUseSpellControl(sun_vale::Scene* scene, AHSpellsBookControl* owner, const std::string& group);
    ~AHUseSpellControl() override;

    void set_spells_list_callback(const Callback& callback);
    void set_exit_callback(const Callback& callback);

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The book's choice: shows the spell as a faint template when it is
    // learned and the hero can pay the hinted price.
    bool select_spell(const std::string& spell);
    // Recognises the stroke and pays for the spell.
    void apply();
    void show_hint(const std::string& spell, float opacity);
    // True when the effect is complete now (the page posts "spell_applied").
    bool apply_spell_effect(const std::string& spell);

    // The stroke so far, relative to the spell window.
    const sun_vale::FigurePath& stroke() const;
    void set_stroke(const sun_vale::FigurePath& stroke);
    const boost::shared_ptr<sun_vale::SpellHintView>& hint() const;
    const std::string& hint_name() const;
    const std::string& pending_spell() const;
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const;
    orvel::math::Point2<int> spell_window_position() const;
    orvel::math::Dimensions2<int> spell_window_size() const;
    // The sparkle animations cycled through along the stroke.
    unsigned star_animations_count() const;

    struct Impl;

protected:
    // The scene's sound by name.
    virtual void play(const std::string& sound);
    // The floating text of the scene's messages object.
    virtual void show_message(const std::wstring& text);

private:
    void on_cursor_moved(const orvel::math::Point2<int>& screen);
    void on_select_pressed(const orvel::math::Point2<int>& screen);
    void show_not_enough_mana();
    void add_star(const orvel::math::Point2<int>& point);
    sun_vale::Scene* impl_scene() const;

    std::unique_ptr<Impl> impl_;
};

// Whether the current quest is one of the ';'-separated names a spell
// requires (each trimmed); an empty requirement allows every quest.
bool spell_quest_allows(const std::string& required, const std::string& quest);

} // namespace orvel::kiln_game::ash_hollow
