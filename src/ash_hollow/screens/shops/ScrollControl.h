#pragma once
// The paper-scroll window of a building screen: tiled paper that slides
// with the scroll position, a content panel showing one tab page at a time
// under a vertical scroll bar, a front layer with the upper shadow and the
// two rolls whose frame follows the scroll position, one button per tab,
// and the zone where the shops place their information tooltip. Design:
// the node given to init (children "/back", "/content_panel", "/front",
// "/scrollbar", "/exit", "/tabs/tab_<n>"); pictures "gui/interface/scroll/...".
// Missing pictures or animation draw nothing. Only select_tab and scroll_to
// move the paper and the rolls; the scroll bar moves the page alone.
// Main thread only.
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class BasicButton;
class KilnPropertyHolder;
class PropertyControlHolder;
namespace a3d {
class AnimationRender;
}
} // namespace orvel::kiln
namespace orvel::kiln_game::sun_vale {
class SceneResourcesObject;
}

namespace orvel::kiln_game::ash_hollow {

class BuildingScreenHost;
class ScrollTabControl;

// The scroll bar asks its callback whether the cursor is over the page
// under the name "inside", which a control's own inside (the rectangle its
// children ask of every parent) also bears: the window answers the scroll
// bar under the name over_page, so that its tab and buy buttons, which lie
// outside the page, stay within reach.
class ScrollBarPageCallback : public orvel::kiln::ScrollBarControl::ScrollCallback
{
public:
    bool inside(const orvel::math::Point2<int>& point) final { return over_page(point); }
    virtual bool over_page(const orvel::math::Point2<int>& point) = 0;
};

class ScrollControl : public orvel::kiln::Control, public ScrollBarPageCallback
{
public:
    class ScrollBackControl;
    class ContentPanelControl;
    class ScrollFrontControl;
    struct TabData
    {
        boost::shared_ptr<ScrollTabControl> tab;
        boost::shared_ptr<orvel::kiln::BasicButton> button;
        boost::shared_ptr<orvel::kiln::PropertyControlHolder> holder;
    };

    ScrollControl(BuildingScreenHost* owner,
                  const boost::shared_ptr<sun_vale::SceneResourcesObject>& resources);
    ~ScrollControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_dimensions_changed() override;

    orvel::math::Point2<int> content_position() override;
    orvel::math::Dimensions2<int> content_dimensions() override;
    orvel::math::Dimensions2<int> view_dimensions() override;
    void set_content_position(const orvel::math::Point2<int>& position) override;
    // Over the shown page and within the content panel and this window.
    bool over_page(const orvel::math::Point2<int>& point) override;
    using orvel::kiln::Control::inside;

    void init(const std::string& path, std::string name);
    void add_tab(const std::string& name, const boost::shared_ptr<ScrollTabControl>& tab);
    void select_tab(const std::string& name);
    boost::shared_ptr<ScrollTabControl> find_tab(const std::string& name) const;
    void remove_tab(const std::string& name);
    unsigned tab_names(std::string* destination, unsigned max) const;
    void set_tabs_read_only(bool read_only);
    // Screen coordinates: left, top, right, bottom.
    orvel::math::Box2<int> tooltip_zone() const;
    void scroll_to(int offset);

    BuildingScreenHost* owner() const { return owner_; }
    const std::string& current_tab() const { return current_tab_; }
    int scroll_position() const { return scroll_position_; }
    const std::map<std::string, boost::shared_ptr<TabData>>& tabs() const { return tabs_; }
    orvel::kiln::ScrollBarControl* scroll_bar() const { return scroll_bar_.get(); }
    // The children, in drawing order; null before init.
    orvel::kiln::Control* back() const;
    orvel::kiln::Control* content_panel() const;
    orvel::kiln::Control* front() const;
    gui::ButtonWithSpots& exit_button() { return exit_button_; }
    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& upper_roll() const { return upper_roll_; }
    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& lower_roll() const { return lower_roll_; }
    // Both rolls at the time of the scroll position (done before drawing).
    void set_roll_times();
    // Where the paper is drawn for the back's height: one or two y values.
    std::vector<int> paper_rows() const;
    void set_scroll_down_bottom_offset(int offset);

    boost::function<void()> exit_callback;

private:
    boost::shared_ptr<Kiln::Image> image_(const std::string& name) const;
    boost::shared_ptr<orvel::kiln::BasicButton> make_tab_button_(const std::string& name);
    void set_tab_button_selected_(const std::string& name, bool selected);
    void create_scroll_bar_();
    void on_exit_pressed_();

    BuildingScreenHost* owner_ = nullptr;
    boost::shared_ptr<sun_vale::SceneResourcesObject> resources_;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> upper_roll_;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> lower_roll_;
    boost::shared_ptr<Kiln::Image> paper_;
    boost::shared_ptr<Kiln::Image> shadow_;
    int scroll_position_ = 0;
    boost::shared_ptr<ScrollBackControl> back_;
    boost::shared_ptr<ContentPanelControl> content_;
    boost::shared_ptr<ScrollFrontControl> front_;
    std::map<std::string, boost::shared_ptr<TabData>> tabs_;
    std::vector<std::string> tab_order_;
    std::string current_tab_;
    int scroll_down_bottom_offset_ = 20;
    std::string path_;
    std::string manager_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder_;
    gui::ButtonWithSpots exit_button_;
    orvel::math::Point2<int> tooltip_zone_position_{0, 0};
    orvel::math::Dimensions2<int> tooltip_zone_dimensions_{0, 0};
    bool draw_tooltip_zone_ = false;
    std::unique_ptr<orvel::kiln::ScrollBarControl> scroll_bar_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_bar_holder_;
};

} // namespace orvel::kiln_game::ash_hollow
