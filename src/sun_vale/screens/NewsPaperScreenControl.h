#pragma once
// The newspaper office's panel: read today's newspaper (the page slides in
// from above) and subscribe for a week (a question box, then payment; the
// first subscription adds its bonus days). While a box or the page is open
// the host's exit control is hidden. Main thread only.
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class MoveControlController;
class NewsControl;
class Scene;

class NewsPaperScreenControl : public ButtonsBuildingScreenControl
{
public:
    explicit NewsPaperScreenControl(Scene* scene);
    ~NewsPaperScreenControl() override;

    void on_update(float seconds) override;
    const std::string& building_name() const override;
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    void on_read_news_button();
    void on_subscribe_button();

    const boost::shared_ptr<gui::ButtonWithSpots>& read_news_button() const { return read_news_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& subscribe_news_button() const { return subscribe_news_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return box_; }
    const boost::shared_ptr<NewsControl>& page() const { return page_; }

private:
    float subscription_price() const;
    void slide_page(const orvel::math::Point2<int>& target);

    Scene* scene_;
    std::string path_;
    PanelCommonSettings settings_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    boost::shared_ptr<gui::ButtonWithSpots> read_news_;
    boost::shared_ptr<gui::ButtonWithSpots> subscribe_news_;
    boost::shared_ptr<gui::MessageBoxControl> box_;
    boost::shared_ptr<NewsControl> page_;
    orvel::math::Point2<int> page_layout_position_{0, 0};
    std::unique_ptr<MoveControlController> slide_;
    bool page_leaving_ = false;
};

} // namespace orvel::kiln_game::sun_vale
