#pragma once
// orvel::kiln_game::gui::BaseGameScreen: the screen a running game is shown
// on. Scene objects reach it only through the session's action bus:
// "add_renderable" puts a renderable into one of three render layer
// controls, "attach_control" attaches an interface control to one of four
// layer controls in the order of its key, and "attach_input_handler" /
// "detach_input_handler" enter and remove the scene's input handlers, which
// the screen's input control (under every interface control) calls with
// each cursor move, press, release and key, together with whether an
// interface control already handled the event. Its resource group is
// "game". Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/controls/Control.h"
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Kiln {
class Widget;
}

namespace orvel::kiln_game::logic {
struct BaseAction;
class BaseInputHandler;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::gui {

class GameScreenSystem;
class RenderLayerControl;

class BaseGameScreen : public kiln::BasicScreen
{
public:
    // The control under every interface control that hands the screen's
    // cursor and key events to the entered input handlers.
    class InputHandler : public kiln::Control
    {
    public:
        explicit InputHandler(BaseGameScreen& screen) : screen_(screen) {}
        kiln::AcceptResult accepts(const kiln::events::Event& event) override;
        // Never marks an event handled.
        kiln::HandleResult handle(const kiln::events::Event& event) override;

        // Appends the handler and tells it the last cursor position (as
        // already handled, so it does not act on it).
        void attach_handler(logic::BaseInputHandler* handler);
        // Removes the first entry of the handler; none, no change.
        void detach_handler(logic::BaseInputHandler* handler);
        const std::vector<logic::BaseInputHandler*>& handlers() const { return handlers_; }
        const orvel::math::Point2<int>& cursor_position() const { return cursor_position_; }

    private:
        void move_handlers(const orvel::math::Point2<int>& local, bool handled);

        BaseGameScreen& screen_;
        orvel::math::Point2<int> cursor_position_{0, 0};
        std::vector<logic::BaseInputHandler*> handlers_;
    };

    explicit BaseGameScreen(GameScreenSystem& system);
    ~BaseGameScreen() override;

    void refresh_control() override;
    // Gives the frame time to the render layer controls unless paused:
    // layer0 and layer1 while enabled, layer2 always.
    void on_calculate() override;
    // Attaches and sizes the five controls and subscribes to the session.
    virtual void attach_game(GameScreenSystem& system);
    // Unsubscribes and detaches the five controls.
    virtual void detach_game();

    // Control layer index: 0 layer0, 1 control_layer, any other layer1.
    void show_control_layer(std::int32_t index, bool visible);
    void freeze_control_layer(std::int32_t index, bool frozen);
    // Render layer index 0..2; other indices do nothing.
    void set_layer_visible(std::int32_t index, std::int32_t layer, bool visible);
    void freeze_layer(std::int32_t index, std::int32_t layer, bool frozen);

    GameScreenSystem& game_screen_system() const { return system_; }
    InputHandler& input_handler() const { return *input_handler_; }
    RenderLayerControl& layer0() const { return *layer0_; }
    kiln::Control& control_layer() const { return *control_layer_; }
    RenderLayerControl& layer1() const { return *layer1_; }
    RenderLayerControl& layer2() const { return *layer2_; }
    // Render layer index 0..2, else null.
    RenderLayerControl* render_layer(std::int32_t index) const;
    // Parent index 0..3, else null.
    kiln::Control* parent_control(std::int32_t index) const;
    kiln::Control& control_by_layer_index(std::int32_t index) const;

private:
    // The screen and its layers take the size of the game area.
    void fit_to_game_area_();
    void on_action(const logic::BaseAction& action);
    void attach_ordered(kiln::Control* control, std::int32_t parent_index, std::int32_t order);

    GameScreenSystem& system_;
    boost::shared_ptr<InputHandler> input_handler_;
    boost::shared_ptr<RenderLayerControl> layer0_;
    boost::shared_ptr<kiln::Control> control_layer_;
    boost::shared_ptr<RenderLayerControl> layer1_;
    boost::shared_ptr<RenderLayerControl> layer2_;
    std::map<kiln::Control*, std::map<Kiln::Widget*, std::int32_t>> control_order_;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace orvel::kiln_game::gui
