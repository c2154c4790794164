#pragma once
// The gold-gathering mini game that the spells "vezun", "blagodat" and
// "pir" start: items worth gold pop up in batches at random places of the
// map for a while and the player clicks them to collect their gold. While
// active it takes the pointer input instead of the map's own handler (which
// it locks), switches the in-game interface's buttons off and shows the
// items, a message and a countdown; when its time is up it sends
// "spell_applied" ("global", spell) and removes itself from the scene.
// Kinds, places, hold times and pauses come from platform::rand (directly
// and through random_float), so a replayed demo plays the same game.
//
// Saved (version 0, never refused): the spell, the items on screen, the
// time to the next batch and the time left; the rest is made again when it
// is activated. Main thread only.
#include "game/core/BaseInputHandler.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace orvel::kiln {
class KilnPropertyHolder;
}
namespace orvel::kiln::a3d {
class AnimationRender;
}

namespace orvel::kiln_game::sun_vale {

class PacketRenderables;
class Scene;
class SpotsPanelRenderable;

class GatherGoldInputHandler : public logic::BaseInputHandler
{
public:
    static constexpr std::int32_t io_version = 0;
    // The bounds of the batch counts: "min_count" and "max_count" are read
    // (and edited in design mode) into 0..max_batch_count.
    static constexpr unsigned max_batch_count = 100;

    struct FallingItem
    {
        std::string name;
        float gold = 0.0f;
        std::int32_t x = 0;
        std::int32_t y = 0;
        float time_left = 0.0f;
        // Made by the first update that sees the item.
        boost::shared_ptr<orvel::kiln::a3d::AnimationRender> animation;
    };
    struct ItemKind
    {
        std::string name;
        float gold = 5.0f;
        float probability = 1.0f;
        // Kept so that later edits of "gold" and "probability" reach the record.
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> properties;
    };

    // Draws the items and, over them, the background rectangle of
    // "root/common/gather_gold".
    class IconsRenderable : public BaseRenderable
    {
    public:
        explicit IconsRenderable(GatherGoldInputHandler& handler);

        orvel::math::Point2<int> back_pos{0, 0};
        orvel::math::Dimensions2<int> back_dim{50, 50};
        Kiln::Color back_color{0, 0, 0, 150};

    protected:
        void on_update(float seconds) override;
        void on_die() override;
        void on_draw(Kiln::Graphics* graphics) override;

    private:
        GatherGoldInputHandler& handler_;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    };

    // The factory's form, for reading a saved game.
    GatherGoldInputHandler();
    explicit GatherGoldInputHandler(const std::string& spell);
    ~GatherGoldInputHandler() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_cursor_moved(bool handled) override;
    void on_mouse_down(bool handled) override;
    void on_mouse_up(bool /*handled*/) override {}

    // Replaces the item kinds with the ';'-separated names, each bound to
    // its "items/<name>" node.
    void set_items(const std::string& text);
    // The "+N" shown for a gain: the gold rounded half away from zero.
    static std::wstring gain_text(float gold);
    // The property path of the game: the global spells' node, the spell,
    // "gather_gold".
    std::string properties_path() const;

    std::string spell_name;
    float time_to_next = 0.0f;
    float time_left = 0.0f;
    std::list<FallingItem> falling_items;
    float min_hold_time = 1.0f;
    float max_hold_time = 2.0f;
    float min_time_to_next = 1.0f;
    float max_time_to_next = 2.0f;
    unsigned min_count = 1;
    unsigned max_count = 1;
    std::vector<ItemKind> item_kinds;

    const boost::shared_ptr<SpotsPanelRenderable>& message_panel() const { return message_panel_; }
    const boost::shared_ptr<SpotsPanelRenderable>& time_panel() const { return time_panel_; }
    // How many times the countdown's text was made.
    std::int32_t shown_seconds() const { return shown_seconds_; }
    std::size_t countdown_builds() const { return countdown_builds_; }
    const boost::shared_ptr<IconsRenderable>& icons() const { return icons_; }
    const boost::shared_ptr<PacketRenderables>& gains() const { return gains_; }

private:
    Scene* town() const;
    void play(const std::string& sound) const;
    void come_up();
    void show_countdown();
    void dispatch_renderable(const boost::shared_ptr<BaseRenderable>& renderable) const;

    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    boost::shared_ptr<SpotsPanelRenderable> message_panel_;
    boost::shared_ptr<SpotsPanelRenderable> time_panel_;
    std::int32_t shown_seconds_ = -1;
    std::size_t countdown_builds_ = 0;
    boost::shared_ptr<IconsRenderable> icons_;
    boost::shared_ptr<PacketRenderables> gains_;
    bool locked_map_ = false;
};

} // namespace orvel::kiln_game::sun_vale
