#pragma once
// orvel::kiln_game::sun_vale::MoveControlsController: slides named controls
// between a shown and a hidden position, with a start speed and a change of
// speed per second read from a design node (owners pass a node below
// "root/common/arrive_controllers"), and plays the node's "show_sound" or
// "hide_sound" from "data/sounds" when a slide of a visible control starts.
// Controls are held weakly; a name never added, or whose control is gone,
// counts as hidden and not shown. It never finishes. Main thread only.
//
// The operations are virtual so that owners' tests can watch what they ask.
#include "game/gui/renderables/BaseController.h"
#include "orvel/Math2D.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <map>
#include <set>
#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class MoveControlsController : public BaseController
{
public:
    struct ControlRecord
    {
        boost::weak_ptr<orvel::kiln::Control> control;
        orvel::math::Point2<int> shown;
        orvel::math::Point2<int> hidden;
        // -1.0 stands for the controller's own value.
        float own_start_speed = -1.0f;
        float own_delta_speed = -1.0f;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> own_properties;
    };
    // A record copied when a slide starts; `hidden` and `shown` are the
    // slide's two ends (a slide in goes hidden -> shown, out the reverse).
    struct MovingEntry : ControlRecord
    {
        float travelled = 0.0f;
        float speed = 0.0f;
    };

    MoveControlsController(const std::string& path, const std::string& manager_id);
    ~MoveControlsController() override;

    // Stores or replaces the record; slides already running keep their copy.
    virtual void add_control(const std::string& name, const boost::weak_ptr<orvel::kiln::Control>& control,
                             const orvel::math::Point2<int>& shown, const orvel::math::Point2<int>& hidden);
    // As above, with speeds of the control's own read from `path`
    // (defaults: the controller's current speeds).
    void add_control(const std::string& path, const std::string& name,
                     const boost::weak_ptr<orvel::kiln::Control>& control, const orvel::math::Point2<int>& shown,
                     const orvel::math::Point2<int>& hidden, const std::string& manager_id);

    // Forgets the name and stops its slides where they stand (the game
    // screen drops its menu windows so).
    void remove_control(const std::string& name);

    // Position names are looked up in `positions`; empty or unknown names
    // take the record's points.
    virtual void show(const std::string& name, const std::string& target = std::string(),
                      const std::string& start = std::string());
    virtual void hide(const std::string& name, const std::string& target = std::string(),
                      const std::string& start = std::string());

    void on_update(float seconds) override;

    bool is_showing(const std::string& name) const;
    virtual bool is_hiding(const std::string& name) const;
    bool is_shown(const std::string& name) const;
    virtual bool is_hidden(const std::string& name) const;
    bool has_buy_button() const;

    float start_speed() const { return start_speed_; }
    float delta_speed() const { return delta_speed_; }
    const std::string& show_sound() const { return show_sound_; }
    const std::string& hide_sound() const { return hide_sound_; }
    const ControlRecord* record(const std::string& name) const;

    // Owners write these directly.
    std::map<std::string, orvel::math::Point2<int>> positions;
    std::map<std::string, std::set<std::string>> show_after_hidden;

private:
    void start_slide(const std::string& name, const std::string& target, const std::string& start, bool in);
    void advance(std::map<std::string, MovingEntry>& moving, bool in, float seconds);

    std::map<std::string, ControlRecord> controls_;
    std::map<std::string, MovingEntry> showing_;
    std::map<std::string, MovingEntry> hiding_;
    float start_speed_ = 100.0f;
    float delta_speed_ = 0.0f;
    std::string show_sound_;
    std::string hide_sound_;
    orvel::kiln::KilnPropertyHolder properties_;
};

} // namespace orvel::kiln_game::sun_vale
