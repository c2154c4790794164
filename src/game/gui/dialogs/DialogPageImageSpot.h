#pragma once
// orvel::kiln_game::gui::DialogPageImageSpot: the dialog page spot of kind
// "image", one picture that the dialog resources load by name, aligned in
// the spot's rectangle ("h_align" left/center/right, "v_align"
// top/center/bottom, compared exactly) or scaled to fit it ("fit_in_rect").
// The picture is loaded at the first draw or hit test and kept until its
// name changes; with "unload_resource_on_die" the resources are asked to
// release it when the page is left without the spot. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "game/gui/dialogs/DialogPageSpot.h"
#include "kiln/fonts/BasicSpot.h"

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln

namespace orvel::kiln {
class Control;
class PropertySpotHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class DialogResources;

class DialogPageImageSpot : public DialogPageSpot
{
public:
    DialogPageImageSpot(DialogResources* resources, orvel::kiln::Control* dialog_control, const std::string& path,
                        const std::string& manager_id, bool editable);
    ~DialogPageImageSpot() override;

    int die_on_page() override { return die_on_page_; }
    // Over an opaque pixel of the picture where it is drawn.
    bool inside(const orvel::math::Point2<int>& point) override;
    void on_leave_page() override;

    // Drops the cached picture; the next use loads the new one.
    void set_image_name(const std::string& name);
    const std::string& image_name() const { return image_name_; }
    // A ready picture, used unchanged until the next set_image_name.
    void set_image(const boost::shared_ptr<Kiln::MemoryImage>& image);
    std::string property_path() const;

    const Kiln::Rect& rectangle() const { return rectangle_.rectangle(); }
    // Where the picture goes for the current alignment.
    orvel::math::Point2<int> draw_position() const;
    // The cached picture, loading it when none is cached; may be empty.
    boost::shared_ptr<Kiln::Image> image();

protected:
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void build_image_();

    DialogResources* resources_;
    bool editable_;
    orvel::kiln::BasicSpot rectangle_;
    int die_on_page_ = 1;
    bool common_resource_ = false;
    bool unload_resource_on_die_ = false;
    std::string h_align_ = "left";
    std::string v_align_ = "top";
    bool fit_in_rect_ = false;
    orvel::math::Point2<int> draw_position_{0, 0};
    std::unique_ptr<orvel::kiln::PropertySpotHolder> rectangle_holder_;
    std::string image_name_;
    boost::shared_ptr<Kiln::Image> image_;
};

} // namespace orvel::kiln_game::gui
