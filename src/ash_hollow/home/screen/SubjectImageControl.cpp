/*
 * Draws a character's scaled picture as a control and decides, pixel by pixel, whether the cursor
 * is on the figure or on the clear area around it. The constructor fills Impl with the layout and
 * design holders, the spot that keeps the scaled copy, and the tooltip, in that order, because the
 * later steps read from the earlier ones. Cursor events pass through accepts into handle, which
 * looks up the alpha under the cursor and shows or hides the tooltip. Tooltip text is a snapshot
 * of the hero, so a change in the hero's name or skills appears only after show_picture.
 */
#include "ash_hollow/home/screen/SubjectImageControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/characters/SubjectImageSpot.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace orvel::kiln_game::ash_hollow {

struct SubjectImageControl::Impl
{
    sun_vale::Scene* scene = nullptr;
    std::string path;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> layout;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> design;
    std::unique_ptr<sun_vale::SubjectImageSpot> spot;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip;

    std::string tooltip_path() const { return path + "/tooltip"; }

    // Called back with the design value's text. Text that does not parse as a point leaves the
    // picture where it stands.
    void set_image_position(const std::string& value)
    {
        orvel::math::Point2<int> point(0, 0);
        if (orvel::kiln::from_property_text(value, point))
            spot->set_position(point);
    }

    // Builds the tooltip's contents: the hero's name on top, then one row per skill. Without a
    // hero the name is empty and there are no rows, yet the content is still made and fitted.
    boost::shared_ptr<gui::ButtonWithSpots> create_tooltip_content()
    {
        auto content = boost::make_shared<gui::ButtonWithSpots>();
        const sun_vale::HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
        const std::string t = tooltip_path();
        const auto fonts = scene_fonts(scene);
        orvel::TextParams params;
        params.set_text(L"%name%", hero ? hero->name : std::wstring());
        content->add_spot(gui::make_text_button_spot(sun_vale::screen_text(t + "/name/@name", params), t + "/name",
                                                     texts::common_property_manager_id, fonts),
                          0);
        if (hero) {
            orvel::kiln::KilnPropertyHolder design_t(t, texts::common_property_manager_id);
            const int step = design_t.int_value("skills_lines_offset", 20);
            int y = 0;
            // Both cells of a row share the same y, while their columns come from the design nodes
            // "/skill_name" and "/skill_value". With the default step of 20, three skills get the
            // offsets 0, 20 and 40.
            for (const std::string& skill : hero->skill_names()) {
                const int value = sun_vale::round_for_text(hero->param(skill));
                for (const auto& [text, column] : {std::pair{sun_vale::screen_text("root/skill_names/@" + skill),
                                                             std::string("/skill_name")},
                                                   std::pair{std::to_wstring(value), std::string("/skill_value")}}) {
                    auto spot = boost::make_shared<gui::TextButtonSpot>(text, t + column,
                                                                        texts::common_property_manager_id, fonts, true);
                    spot->set_offset({0, y});
                    content->add_spot(spot, 0);
                }
                y += step;
            }
        }
        // Comes after the last add_spot, since the size has to take in every row.
        fit_button_to_spots(*content);
        return content;
    }

    // Replaces the tooltip. The old one is dropped first, so without a scene, or when
    // make_info_tooltip returns nothing, the control is left with none and handle has to test for
    // that.
    void make_tooltip(SubjectImageControl& owner)
    {
        tooltip.reset();
        if (!scene)
            return;
        tooltip = make_info_tooltip(create_tooltip_content(), *scene);
        if (!tooltip)
            return;
        orvel::kiln::KilnPropertyHolder t(tooltip_path(), texts::common_property_manager_id);
        tooltip->set_position(t.value("position", orvel::math::Point2<int>(0, 0)));
        owner.attach(tooltip.get());
        tooltip->hide();
    }
};

SubjectImageControl::SubjectImageControl(const boost::shared_ptr<Kiln::Image>& picture, sun_vale::Scene* scene,
                                         const std::string& path)
    : impl_(new Impl)
{
    impl_->scene = scene;
    impl_->path = path;
    impl_->layout = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path, texts::common_property_manager_id);
    impl_->design = std::make_unique<orvel::kiln::KilnPropertyHolder>(path, texts::common_property_manager_id);
    const float scale = impl_->design->float_value("scale", 1.0f);
    // The spot must exist before the position callback below is registered, because
    // set_image_position uses it unchecked.
    impl_->spot = std::make_unique<sun_vale::SubjectImageSpot>(picture, scale);
    // The callback keeps this raw pointer, so the design holder has to be gone before Impl is
    // deleted; the destructor sees to that.
    Impl* impl = impl_;
    impl_->design->value("subject_image_position", std::string("0; 0"),
                         orvel::kiln::TextPropertyUpdater::make(
                             [impl](const std::string& value) { impl->set_image_position(value); }));
    impl_->make_tooltip(*this);
}

// The position is read from the old spot before the assignment destroys it and is then given to
// the new one, which is built from picture and scale alone. The scale is read from the design
// again.
void SubjectImageControl::show_picture(const boost::shared_ptr<Kiln::Image>& picture)
{
    const orvel::math::Point2<int> at = impl_->spot->position();
    impl_->spot = std::make_unique<sun_vale::SubjectImageSpot>(picture, impl_->design->float_value("scale", 1.0f));
    impl_->spot->set_position(at);
    impl_->make_tooltip(*this);
}

SubjectImageControl::~SubjectImageControl()
{
    impl_->tooltip.reset();
    impl_->spot.reset();
    impl_->design.reset();
    impl_->layout.reset();
    delete impl_;
}

orvel::kiln::AcceptResult SubjectImageControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

// Claims the event only over a solid pixel, so a cursor over the clear part of the picture is
// reported as unhandled. Points outside the control or the picture return early and do not touch
// the tooltip.
orvel::kiln::HandleResult SubjectImageControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!move || event.handled() || !inside(move->position()))
        return false;
    const orvel::math::Point2<int> at = absolute_position();
    // Turns the event's position into a pixel of the copy. With the control at (100, 50), the
    // picture at (10, 20) in it and the cursor at (115, 90), the pixel is (5, 20).
    const int x = move->position().x - at.x - impl_->spot->position().x;
    const int y = move->position().y - at.y - impl_->spot->position().y;
    const auto& copy = impl_->spot->picture();
    if (!copy || x < 0 || y < 0 || x >= copy->GetWidth() || y >= copy->GetHeight())
        return false;
    // Pixels lie row by row, so (5, 20) in a copy 64 wide is element 20 * 64 + 5 = 1285. The shift
    // leaves the top byte, the alpha: 199 counts as clear, 200 as solid.
    const bool solid = (copy->GetBits()[std::size_t(y) * std::size_t(copy->GetWidth()) + std::size_t(x)] >> 24) >= 200;
    if (impl_->tooltip)
        impl_->tooltip->set_visible(solid);
    return solid;
}

void SubjectImageControl::on_draw(Kiln::Graphics* graphics)
{
    impl_->spot->draw(graphics);
}

const boost::shared_ptr<Kiln::MemoryImage>& SubjectImageControl::picture() const
{
    return impl_->spot->picture();
}

orvel::math::Point2<int> SubjectImageControl::picture_position() const
{
    return impl_->spot->position();
}

const boost::shared_ptr<orvel::kiln::Tooltip>& SubjectImageControl::skills_tooltip() const
{
    return impl_->tooltip;
}

} // namespace orvel::kiln_game::ash_hollow
