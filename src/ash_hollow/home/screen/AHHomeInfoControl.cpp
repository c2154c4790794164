/*
 * Builds the panel in one pass in its constructor: it sums the bonuses, writes them into text
 * spots, and makes the buttons and icons from the design. Clicks and Escape run through Impl to
 * the owner's on_close and on_sleep, which are looked up at that moment and so may be set after
 * construction. The panel never closes itself; it only tells its owner. Background, title and
 * values are drawn here, while buttons and icons are attached as child controls.
 */
#include "ash_hollow/home/screen/AHHomeInfoControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/AreaCentre.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/AppSize.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "sun_vale/catalogues/PetsSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The ASCII code of Escape, which handle compares with the key of a key press.
constexpr int escape_key = 27;

} // namespace

// Owned through a raw pointer that the button callbacks also hold, so it must outlive them.
// Members die in reverse order of declaration, so kept, whose updater writes title_back_position,
// goes before that field.
struct AHHomeInfoControl::Impl
{
    AHHomeInfoControl* control = nullptr;
    // May be null: the sums are then 0 and sleep sends no stat effects.
    sun_vale::Scene* scene = nullptr;
    std::string path = sun_vale::game_screen_path("home-info");
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder;
    boost::shared_ptr<Kiln::Image> background;
    boost::shared_ptr<Kiln::Image> title_frame;
    orvel::math::Point2<int> title_back_position;
    std::unique_ptr<orvel::kiln::TextSpotProp> title;
    std::vector<boost::shared_ptr<orvel::kiln::TextSpotProp>> value_texts;
    std::vector<boost::shared_ptr<gui::ButtonWithSpots>> icons;
    gui::ButtonWithSpots close_button;
    gui::ButtonWithSpots sleep_button;
    // Holds the design's property holder for the panel's whole life, because the updater
    // registered on it writes into this Impl.
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> kept;
    float total_morale = 0;
    float total_mana = 0;

    // Only reports the wish to close. The owner decides when the panel goes, so it must not be
    // assumed gone, or still wanted, after this call.
    void close()
    {
        if (control->on_close)
            control->on_close();
    }

    // Sends the stat effects first and calls on_sleep last, so the effects are asked for before
    // the owner starts its own sleep handling. With a morale total of 3 and a mana total of 0, one
    // event goes out, for "morale". The event carries the stat's name and not the amount.
    void sleep()
    {
        // Without a scene or a dispatcher the effects are skipped, but on_sleep below still runs.
        if (logic::ActionDispatcher* dispatcher = scene ? sun_vale::find_scene_dispatcher(*scene) : nullptr) {
            const logic::ActionId effect("get_stat_param_effect");
            if (total_morale > 0)
                dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(effect, "morale"));
            if (total_mana > 0)
                dispatcher->dispatch(sun_vale::GetStatParamEffectEvent(effect, "magic_units"));
        }
        if (control->on_sleep)
            control->on_sleep();
    }

    // Takes the layout from the properties at the given path, with the caption's under "/text" and
    // the picture's under "/image". The button is a member of Impl and is attached by address,
    // which is why the destructor detaches it before Impl is deleted.
    void create_button(gui::ButtonWithSpots& button, const std::string& at, const std::wstring& caption,
                       const boost::function<void()>& callback)
    {
        button.set_keep_alive(
            boost::make_shared<orvel::kiln::PropertyControlHolder>(&button, at, texts::common_property_manager_id));
        button.add_spot(
            gui::make_text_button_spot(caption, at + "/text", texts::common_property_manager_id, scene_fonts(scene)),
            0);
        button.add_spot(
            gui::make_image_button_spot(at + "/image", texts::common_property_manager_id, scene_images(scene)), 0);
        button.set_callback(callback);
        control->attach(&button);
    }

    // The key serves twice: as the design path below the panel's path and as the name of the
    // localised text. For "furniture_mana" and 2.5 the spot is laid out by path +
    // "/furniture_mana" and shows the text "root/home-info/@furniture_mana" with %value% filled by
    // 2.5. The spot gets an empty text name, since the finished text is set by hand just after.
    void add_value_text(const std::string& key, float value)
    {
        auto spot = boost::make_shared<orvel::kiln::TextSpotProp>(control, path + "/" + key, scene_fonts(scene), "",
                                                                  texts::lang_property_manager_id,
                                                                  texts::common_property_manager_id);
        orvel::TextParams params;
        params.set_float(L"%value%", value);
        spot->spot()->set_text(sun_vale::screen_text("root/home-info/@" + key, params));
        value_texts.push_back(spot);
    }

    // An icon is a button without a callback, used just to show a picture placed by the design.
    // Each one lives behind a shared_ptr, so its address, which attach is given, stays the same
    // when the vector grows.
    void add_icon(const std::string& key)
    {
        auto icon = boost::make_shared<gui::ButtonWithSpots>();
        icon->add_spot(gui::make_image_button_spot(path + "/" + key + "/icon", texts::common_property_manager_id,
                                                   scene_images(scene)),
                       0);
        icon->set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
            icon.get(), path + "/" + key, texts::common_property_manager_id));
        control->attach(icon.get());
        icons.push_back(icon);
    }

    // The records name the two bonuses "morale" and "magic_units"; a record
    // without one gives 0.
    float furniture_sum(bool morale) const
    {
        const sun_vale::FurnituresSceneObject* furnitures = scene ? scene->furnitures.get() : nullptr;
        float sum = 0;
        if (!furnitures)
            return sum;
        // An empty name and a name without a record add nothing. Placed items with morale 2 and
        // 1.5 and one empty name give 3.5. The flag picks which of the record's two numbers is
        // added, so the constructor walks the furniture twice, once for each stat.
        for (const std::string& group : furnitures->group_names())
            for (const std::string& name : furnitures->placed_items_of_group(group))
                if (const auto record = name.empty() ? nullptr : furnitures->find_item(group, name))
                    sum += morale ? record->morale : record->magic;
        return sum;
    }

    // Pets give morale only: their records hold no mana.
    float pets_sum(bool morale) const
    {
        const sun_vale::PetsSceneObject* pets = scene ? scene->pets.get() : nullptr;
        float sum = 0;
        // Asking for mana ends here with 0, before the pets are looked through.
        if (!pets || !morale)
            return sum;
        std::vector<sun_vale::PetsSceneObject::PetPtr> owned;
        pets->owned_records(owned);
        // Null entries in the list are passed over.
        for (const auto& record : owned)
            if (record)
                sum += record->morale;
        return sum;
    }
};

// The control and scene pointers are stored first because the create and add helpers read them.
// The sums come before the texts, which are filled once with the finished numbers.
AHHomeInfoControl::AHHomeInfoControl(sun_vale::Scene* scene) : impl_(new Impl)
{
    Impl& d = *impl_;
    d.control = this;
    d.scene = scene;
    d.holder = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, d.path, orvel::math::Point2<int>(0, 0), gui::app_effective_size(), texts::common_property_manager_id);
    centre_in_area(*this);
    d.title = std::make_unique<orvel::kiln::TextSpotProp>(this, d.path + "/title", scene_fonts(scene),
                                                          "root/screens/titles/@home_info",
                                                          texts::lang_property_manager_id,
                                                          texts::common_property_manager_id);
    auto design = boost::make_shared<orvel::kiln::KilnPropertyHolder>(d.path, texts::common_property_manager_id);
    d.background = scene_image(scene, design->value("background_path", std::string()));
    d.title_frame = scene_image(scene, "gui/windows/stats/title_frame");
    Impl* impl = impl_;
    // The updater captures the Impl pointer by value. It stays valid because the holder it is
    // registered on is itself kept inside Impl.
    design->value("title_back_position", orvel::math::Point2<int>(0, 0),
                  orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                      [impl](const orvel::math::Point2<int>& at) { impl->title_back_position = at; }));
    d.kept.push_back(design);
    d.create_button(d.close_button, d.path + "/close", sun_vale::screen_text("root/home-info/@close"),
                    [impl] { impl->close(); });
    d.create_button(d.sleep_button, d.path + "/sleep", sun_vale::screen_text("root/home-info/@sleep"),
                    [impl] { impl->sleep(); });
    const float furniture_morale = d.furniture_sum(true);
    const float furniture_mana = d.furniture_sum(false);
    const float pets_morale = d.pets_sum(true);
    const float pets_mana = d.pets_sum(false);
    d.total_morale = pets_morale + furniture_morale;
    // With furniture giving 4 morale and 1.5 mana and pets giving 2 morale, the totals are 6 and
    // 1.5. The pets' mana row shows 0, as pets_sum gives nothing for mana.
    d.total_mana = pets_mana + furniture_mana;
    // The design names the morale total's heading "furniture_header" and the
    // mana total's "pets_header" (the names its files hold); it places under
    // each heading the two rows that make up its sum, the furniture's and the
    // pets' share of that stat.
    d.add_value_text("furniture_header", d.total_morale);
    d.add_value_text("pets_header", d.total_mana);
    // The order of these calls is the order in which value_texts and text_spots return the
    // entries, so moving a row changes the indexes that callers see.
    d.add_value_text("furniture_morale", furniture_morale);
    d.add_value_text("furniture_mana", furniture_mana);
    d.add_value_text("pets_morale", pets_morale);
    d.add_value_text("pets_mana", pets_mana);
    d.add_icon("morale_image");
    d.add_icon("mana_image");
}

AHHomeInfoControl::~AHHomeInfoControl()
{
    // The buttons are members of Impl but attached to this control, whose base part is destroyed
    // after this body. They have to leave it before delete frees them.
    impl_->close_button.detach();
    impl_->sleep_button.detach();
    delete impl_;
}

// Accepts events of any kind, not just cursor events, so that key presses reach handle.
orvel::kiln::AcceptResult AHHomeInfoControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHHomeInfoControl::handle(const orvel::kiln::events::Event& event)
{
    // An event that something else has already dealt with must not close the panel as well.
    if (event.handled())
        return false;
    // The cast gives null for anything but a key press. Such events and other keys are reported as
    // unhandled; only Escape is used up here.
    const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event);
    if (!key || key->key() != escape_key)
        return false;
    impl_->close();
    return true;
}

// Nothing here changes by itself over time. The sliding in and out is driven from outside by
// AHHomeScreenCustomizeClient.
void AHHomeInfoControl::on_update(float) {}

// Later images cover earlier ones, so the background comes first, then the title's frame, then the
// texts. A text whose spot does not exist is left out.
void AHHomeInfoControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::kiln::draw_image(impl_->background, graphics, 0, 0);
    orvel::kiln::draw_image(impl_->title_frame, graphics, impl_->title_back_position.x, impl_->title_back_position.y);
    if (impl_->title->spot())
        impl_->title->spot()->draw(graphics);
    for (const auto& text : impl_->value_texts)
        if (text->spot())
            text->spot()->draw(graphics);
}

float AHHomeInfoControl::total_morale() const
{
    return impl_->total_morale;
}

float AHHomeInfoControl::total_mana() const
{
    return impl_->total_mana;
}

std::vector<boost::shared_ptr<orvel::kiln::TextSpot>> AHHomeInfoControl::text_spots() const
{
    // Null spots are kept in the list, so index 0 is the title and index n + 1 matches entry n of
    // value_texts. Callers have to check an entry before using it.
    std::vector<boost::shared_ptr<orvel::kiln::TextSpot>> spots{impl_->title->spot()};
    for (const auto& text : impl_->value_texts)
        spots.push_back(text->spot());
    return spots;
}

std::vector<std::wstring> AHHomeInfoControl::value_texts() const
{
    std::vector<std::wstring> shown;
    // A missing spot gives an empty string instead of being skipped, so that the later entries
    // keep their places.
    for (const auto& text : impl_->value_texts)
        shown.push_back(text->spot() ? text->spot()->text() : std::wstring());
    return shown;
}

gui::ButtonWithSpots& AHHomeInfoControl::close_button()
{
    return impl_->close_button;
}

gui::ButtonWithSpots& AHHomeInfoControl::sleep_button()
{
    return impl_->sleep_button;
}

} // namespace orvel::kiln_game::ash_hollow
