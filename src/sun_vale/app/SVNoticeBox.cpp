/*
 * Puts a modal message over a given control and retires it once it is answered. The save notice
 * picks its text from the session's state and hands it to the general builder, which resolves the
 * skin text, lays the box out, centres it and attaches it. From then on the box's own update
 * watches for the closing button. The caller holds the returned pointer and can poll it, but need
 * not do so for the box to disappear.
 */
#include "sun_vale/app/SVNoticeBox.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/GameSession.h"
#include "orvel/NumberText.h"
#include "orvel_kiln_gui/skin/Skin.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

boost::shared_ptr<SVNoticeBox> SVNoticeBox::show(orvel::kiln::Control& parent, const std::string& name,
                                                 const std::string& text_path, const std::string& buttons,
                                                 const boost::shared_ptr<GameResources>& resources,
                                                 const orvel::TextParams& params)
{
    auto box = boost::make_shared<SVNoticeBox>();
    box->text_path_ = text_path;
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin the text is empty, yet the box is still built with its buttons and can be
    // closed.
    std::wstring text = skin ? skin->text(text_path) : std::wstring();
    params.apply(text);
    // The text has to be in place before build, which lays out the design that shows it.
    box->set_parameter("text", text);
    box->build("root/gui/message_box/" + name, "common_property_manager_id", buttons,
               resources ? gui::make_game_resources_image_loader(resources)
                         : boost::shared_ptr<orvel::kiln::ImageLoader>(),
               resources ? gui::make_game_resources_font_loader(resources)
                         : boost::shared_ptr<orvel::kiln::FontLoader>(),
               false);
    const orvel::math::Dimensions2<int> size = box->content_size();
    box->set_dimensions(size);
    const orvel::math::Dimensions2<int> area = parent.dimensions();
    // Centring needs the final size: a 300x200 box over an 800x600 parent lands at (250, 200). A
    // box larger than its parent gets negative coordinates and sticks out equally on both sides.
    box->set_position({(area.width - size.width) / 2, (area.height - size.height) / 2});
    // The parent gets a bare pointer; the caller must keep the returned shared pointer for as long
    // as the box should stay up.
    parent.attach(box.get());
    return box;
}

void SVNoticeBox::on_update(float seconds)
{
    gui::MessageBoxControl::on_update(seconds);
    // Asked after the base update, so a close that happens during it hides the box in the same
    // tick. The visible() test keeps the hiding to one call.
    if (is_closed() && visible())
        set_visible(false);
}

boost::shared_ptr<SVNoticeBox> show_unreadable_save_notice(orvel::kiln::Control& parent, const GameSession& session)
{
    orvel::TextParams params;
    params.set_text(L"%file%", orvel::string_to_wstring(session.kept_save_name()));
    return SVNoticeBox::show(parent, "save_unreadable",
                             session.unreadable_save_in_place() ? "root/common/@saved_game_not_kept"
                                                                : "root/common/@saved_game_unreadable",
                             "ok", session.game_resources(), params);
}

} // namespace orvel::kiln_game::sun_vale
