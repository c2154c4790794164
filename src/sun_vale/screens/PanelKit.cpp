/*
 * Gives the building panels their common parts: settings bound to a property holder, grid
 * arithmetic, spots rendered into pictures, tooltips, texts and buttons. Apart from the settings
 * class these are free functions that keep no state of their own; pictures and fonts come from the
 * scene's loaders or from loaders the caller passes. The larger functions build on the smaller, as
 * make_info_tooltip does on render_spots_panel and the scene form of make_spots_button on the
 * loader form.
 */
#include "sun_vale/screens/PanelKit.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/widgets/StaticImage.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/GameLayerServices.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdlib>

namespace orvel::kiln_game::sun_vale {

// The results of holder.value are dropped, since the updaters do the writing. They capture this,
// so a copy of the object would not follow the property window.
void PanelCommonSettings::read(orvel::kiln::KilnPropertyHolder& holder)
{
    using orvel::kiln::TextPropertyUpdater;
    holder.value("back_anim_pos", orvel::math::Point2<int>(0, 0),
                 TextPropertyUpdater::make([this](const std::string& text) {
                     orvel::kiln::from_property_text(text, back_anim_pos);
                 }));
    holder.value("back_anim_speed_k", std::string("1"), TextPropertyUpdater::make([this](const std::string& text) {
                     char* end = nullptr;
                     // Text without a leading number leaves end at the start, and the speed
                     // already held stays.
                     const float value = std::strtof(text.c_str(), &end);
                     if (end != text.c_str())
                         back_anim_speed_k = value;
                 }));
    holder.value("is_own_exit_button_pos", std::string("false"),
                 TextPropertyUpdater::make([this](const std::string& text) {
                     is_own_exit_button_pos = text == "true" || text == "1";
                 }));
    // Tested once, right after the flag's own read, so the order of the two matters. A flag that
    // turns true later does not bind the position unless read runs again.
    if (is_own_exit_button_pos)
        holder.value("own_exit_button_pos", orvel::math::Point2<int>(0, 0),
                     TextPropertyUpdater::make([this](const std::string& text) {
                         orvel::kiln::from_property_text(text, exit_button_pos);
                     }));
}

bool PanelCommonSettings::own_exit_button_pos(orvel::math::Point2<int>& out) const
{
    if (!is_own_exit_button_pos)
        return false;
    out = exit_button_pos;
    return true;
}

orvel::math::Point2<int> grid_position(std::size_t index, unsigned cols, const orvel::math::Point2<int>& first,
                                       const orvel::math::Vector2<int>& offset,
                                       const orvel::math::Dimensions2<int>& cell)
{
    // With 3 columns, index 7 falls in column 1, row 2; from first (10, 20), offset (5, 5) and
    // cells of 100 x 50 it stands at (10 + 105, 20 + 110) = (115, 130). The offset is the gap
    // between cells, not the distance between their corners.
    const std::size_t columns = cols == 0 ? 1 : cols;
    const int column = static_cast<int>(index % columns);
    const int row = static_cast<int>(index / columns);
    return {first.x + column * (offset.x + cell.width), first.y + row * (offset.y + cell.height)};
}

orvel::kiln::AcceptResult accept_cursor_events(const orvel::kiln::events::Event& event)
{
    orvel::kiln::AcceptResult result;
    // The cast also accepts the classes derived from CursorEvent.
    return result.set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

boost::shared_ptr<Kiln::MemoryImage> render_spots_panel(gui::SpotsPanel& panel)
{
    orvel::math::Point2<int> corner;
    // The picture starts at the panel's origin, not at the first spot, so a margin to the left of
    // or above the spots stays in it: spots from x 20 to 120 give a width of 120.
    panel.spots_bottom_right(corner);
    if (corner.x <= 0 || corner.y <= 0)
        return {};
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(corner.x, corner.y);
    image->ClearBits();
    Kiln::Graphics graphics(image.get());
    panel.draw(&graphics);
    return image;
}

boost::shared_ptr<orvel::kiln::Tooltip> make_info_tooltip(gui::SpotsPanel& panel, const logic::BaseScene& scene)
{
    const boost::shared_ptr<Kiln::MemoryImage> picture = render_spots_panel(panel);
    if (!picture)
        return {};
    auto content = boost::make_shared<orvel::kiln::StaticImage>();
    content->set_image(picture);
    content->set_dimensions({picture->GetWidth(), picture->GetHeight()});
    const std::string design = "root/common/tooltips/info";
    // This holder lives only for the call and serves to read the frame's image name.
    orvel::kiln::KilnPropertyHolder frame(design, "common_property_manager_id");
    auto tooltip = boost::make_shared<orvel::kiln::Tooltip>(design, "common_property_manager_id");
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    const std::string frame_image = frame.value("frame_image", std::string());
    // Without scene resources or a frame name the tooltip is given an empty image pointer for its
    // frame.
    tooltip->set_frame_image(resources && !frame_image.empty() ? resources->image(frame_image)
                                                               : boost::shared_ptr<Kiln::Image>());
    tooltip->set_content(content);
    return tooltip;
}

std::wstring screen_text(const std::string& path)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin ? skin->text(path) : std::wstring();
}

std::wstring screen_text(const std::string& path, const orvel::TextParams& params)
{
    // The placeholders are replaced in a local copy, so the skin's own text does not change.
    std::wstring text = screen_text(path);
    params.apply(text);
    return text;
}

int round_for_text(float value)
{
    // 2.5 becomes 3 and -2.5 becomes -3, where a plain cast would give 2 and -2.
    return static_cast<int>(std::round(value));
}

boost::shared_ptr<orvel::kiln::ImageLoader> scene_image_loader(const logic::BaseScene& scene)
{
    return make_scene_resources_image_loader(scene_resources(scene));
}

boost::shared_ptr<orvel::kiln::FontLoader> game_font_loader(const logic::BaseScene& scene)
{
    return gui::make_game_resources_font_loader(game_resources(scene));
}

int window_width()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->GetWindowWidth() : 1024;
}

int window_height()
{
    const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get();
    return app ? app->GetWindowHeight() : 768;
}

boost::shared_ptr<gui::ButtonWithSpots> make_spots_button(orvel::kiln::Control& parent, const std::string& path,
                                                          const std::string& manager_id, const std::wstring& text,
                                                          bool icon, const logic::BaseScene& scene)
{
    return make_spots_button(parent, path, manager_id, text, icon, scene_image_loader(scene), game_font_loader(scene));
}

boost::shared_ptr<gui::ButtonWithSpots> make_spots_button(orvel::kiln::Control& parent, const std::string& path,
                                                          const std::string& manager_id, const std::wstring& text,
                                                          bool icon,
                                                          const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                                          const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    // The holder gets the button as a plain pointer while the button keeps the holder by a shared
    // one, so the two form no ownership cycle.
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(button.get(), path, button->position(),
                                                                         button->dimensions(), manager_id);
    button->set_keep_alive(holder);
    button->add_spot(gui::make_image_button_spot(path + "/back", manager_id, images), 0);
    if (icon)
        button->add_spot(gui::make_image_button_spot(path + "/icon", manager_id, images), 0);
    button->add_spot(boost::make_shared<gui::TextButtonSpot>(text, path + "/text", manager_id, fonts, true), 0);
    // Comes after the spots are added, because the corner is measured from them.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Point2<int> corner = button->spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    // The parent gets a plain pointer; the caller must keep the returned shared pointer for as
    // long as the button is wanted.
    parent.attach(button.get());
    return button;
}

} // namespace orvel::kiln_game::sun_vale
