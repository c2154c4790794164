/*
 * Lets the player put together a hero: arrows step through the head part sets of a layered image,
 * and an edit box takes the name. A head index combines a face group and a hair style as group *
 * step + style, so the head arrows move by a whole step and the hair arrows move within one group.
 * All changes go through Impl::choose, which keeps the body's colours matched to the head. Layout
 * and text values come from property holders whose updaters write back into Impl and the edit box,
 * which makes the order of destruction matter.
 */
#include "ash_hollow/screens/building/MakeCharacterControl.h"

#include "ash_hollow/menu/HeroOutfitBuilder.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/EditBox.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/SubjectImage.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char common_id[] = "common_property_manager_id";
const char lang_id[] = "lang_property_manager_id";
const char girl_set[] = "girl_set";
// The girls' fourth head group is never offered.
constexpr int skipped_girl_group = 3;

} // namespace

// Holds the control's state, and its address is captured raw by the property updaters and so must
// stay fixed; the unique_ptr in the control sees to that.
struct MakeCharacterControl::Impl
{
    MakeCharacterControl* owner = nullptr;
    std::string path;
    boost::shared_ptr<GameResources> resources;
    boost::shared_ptr<orvel::kiln::ImageLoader> images;
    boost::shared_ptr<orvel::kiln::FontLoader> fonts;
    boost::shared_ptr<sun_vale::SubjectImage> boy_image = boost::make_shared<sun_vale::SubjectImage>();
    boost::shared_ptr<sun_vale::SubjectImage> girl_image = boost::make_shared<sun_vale::SubjectImage>();
    // Shares one of the two images above, so a change made through it is a change to that image.
    boost::shared_ptr<sun_vale::SubjectImage> current;
    std::string set;
    orvel::math::Point2<int> subject_center{0, 0};
    boost::shared_ptr<Kiln::Image> back;
    orvel::math::Point2<int> back_pos{0, 0};
    boost::shared_ptr<gui::ButtonWithSpots> prev_head;
    boost::shared_ptr<gui::ButtonWithSpots> next_head;
    boost::shared_ptr<gui::ButtonWithSpots> prev_hair;
    boost::shared_ptr<gui::ButtonWithSpots> next_hair;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> holder;
    std::unique_ptr<orvel::kiln::EditBox> field;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> field_layout;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> field_text;
    // Kept apart from the edit box because position and dimensions arrive through separate
    // updaters, and each needs the other's last value to set the full bounds.
    Kiln::Rect field_rect{0, 0, 0, 0};
    int max_chars = 12;
    std::unique_ptr<orvel::kiln::TextSpotProp> head_title;
    std::unique_ptr<orvel::kiln::TextSpotProp> hair_title;
    // Part sets per head group: 1 for "boy_set", where each head is its own group, and 3
    // otherwise.
    int step = 3;

    // Expects an index already wrapped into range by the caller; no check is made here.
    void choose(std::int32_t index)
    {
        current->set_part_set("head", index);
        // The body always wears the skin colours of the chosen head.
        std::vector<sun_vale::SubjectColor> colors;
        if (current->part_colors("head", colors))
            current->set_part_colors("body", colors);
    }
    // Builds one arrow button from the design entry under the control's path. With attached false
    // the button exists but has no parent, which is how has_hair_buttons tells the cases apart.
    boost::shared_ptr<gui::ButtonWithSpots> arrow(const std::string& name, void (MakeCharacterControl::*action)(),
                                                  bool attached)
    {
        const std::string button_path = path + "/" + name;
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), button_path, button->position(), button->dimensions(), common_id);
        // The local pointer ends with this function, so the button takes a share in its holder to
        // keep the property link alive.
        button->set_keep_alive(holder);
        button->add_spot(gui::make_image_button_spot(button_path + "/back", common_id, images), 0);
        // In design mode the size is taken from the extent of the button's spots instead of from
        // the design entry.
        if (orvel::kiln::startup_config::design_mode.get()) {
            const orvel::math::Point2<int> corner = button->spots_bottom_right();
            holder->set_dimensions({corner.x, corner.y});
        }
        MakeCharacterControl* self = owner;
        // The callback keeps a raw pointer to the control, so the button must not be pressed after
        // the control is gone.
        button->set_callback([self, action] { (self->*action)(); });
        if (attached)
            owner->attach(button.get());
        return button;
    }
    void place_field()
    {
        if (field)
            field->SetBounds(field_rect.mX, field_rect.mY, field_rect.mWidth, field_rect.mHeight);
    }
    void read_field();
};

// Reads the edit box's design and installs updaters that apply later changes. They capture the box
// and this record as raw pointers, so the box must exist before this runs and the holders must be
// released before either goes away.
void MakeCharacterControl::Impl::read_field()
{
    using orvel::properties::make_property_value_updater;
    orvel::kiln::EditBox* box = field.get();
    Impl* self = this;
    // The limit is kept in the record as well as in the box, because set_name_text cuts its text
    // by the stored value.
    max_chars = field_layout->int_value("max_chars", 12, make_property_value_updater<int>([self, box](const int& count) {
                                        self->max_chars = count;
                                        box->set_max_chars(count);
                                    }));
    box->set_max_chars(max_chars);
    const std::string font_name =
        field_text->value("font", std::string(), make_property_value_updater<std::string>([self, box](const std::string& name) {
                              // An empty name, or no font loader, passes a null font to the box.
                              boost::shared_ptr<Kiln::Font> font;
                              if (self->fonts && !name.empty())
                                  self->fonts->load_font(font, name);
                              box->set_font(font);
                          }));
    (void)font_name;
    // The setter is passed as a member pointer, so one helper serves all five colours; each
    // updater copies the box and setter pointers and does not refer to this local lambda.
    const auto color = [box](orvel::kiln::KilnPropertyHolder& holder, const char* key, const Kiln::Color& fallback,
                             void (orvel::kiln::EditBox::*set)(const Kiln::Color&)) {
        holder.value(key, fallback,
                     make_property_value_updater<Kiln::Color>([box, set](const Kiln::Color& c) { (box->*set)(c); }));
    };
    color(*field_layout, "background_color", Kiln::Color(0, 0, 0, 0), &orvel::kiln::EditBox::set_background_color);
    color(*field_layout, "outline_color", Kiln::Color(0, 0, 0, 0), &orvel::kiln::EditBox::set_border_color);
    color(*field_text, "text_color", Kiln::Color(0, 0, 0, 255), &orvel::kiln::EditBox::set_text_color);
    color(*field_text, "hilite_color", Kiln::Color(0, 0, 0, 255), &orvel::kiln::EditBox::set_hilite_color);
    color(*field_text, "hilite_text_color", Kiln::Color(255, 255, 255, 255),
          &orvel::kiln::EditBox::set_hilite_text_color);
    field_layout->value("position", orvel::math::Point2<int>(0, 0),
                        make_property_value_updater<orvel::math::Point2<int>>([self](const orvel::math::Point2<int>& at) {
                            // Only the corner changes here; the size already in the rectangle is
                            // applied again with it.
                            self->field_rect.mX = at.x;
                            self->field_rect.mY = at.y;
                            self->place_field();
                        }));
    field_layout->value("dimensions", orvel::math::Dimensions2<int>(0, 0),
                        make_property_value_updater<orvel::math::Dimensions2<int>>(
                            [self](const orvel::math::Dimensions2<int>& size) {
                                self->field_rect.mWidth = size.width;
                                self->field_rect.mHeight = size.height;
                                self->place_field();
                            }));
}

// The images are filled before the current one is chosen, and the edit box is created before
// read_field, which dereferences it. The resources may be empty: then there are no loaders and the
// background is not loaded.
MakeCharacterControl::MakeCharacterControl(const std::string& path, const std::string& character_set,
                                           const logic::BaseScene*, const boost::shared_ptr<GameResources>& resources)
    : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.owner = this;
    d.path = path;
    d.resources = resources;
    if (resources) {
        d.images = gui::make_game_resources_image_loader(resources);
        d.fonts = gui::make_game_resources_font_loader(resources);
    }
    d.head_title = std::make_unique<orvel::kiln::TextSpotProp>(
        this, path + "/head_title", d.fonts, "root/screens/titles/@make_character_head", common_id, lang_id);
    if (hero_outfit_builder()) {
        hero_outfit_builder()("boy_set", d.images.get(), *d.boy_image);
        hero_outfit_builder()(girl_set, d.images.get(), *d.girl_image);
    }
    d.set = character_set;
    // Any set other than "boy_set" uses the girl image and a step of 3, while the hair title and
    // hair arrows below need exactly "girl_set".
    d.current = d.set == "boy_set" ? d.boy_image : d.girl_image;
    d.step = d.set == "boy_set" ? 1 : 3;

    d.holder = std::make_unique<orvel::kiln::KilnPropertyHolder>(path, common_id);
    Impl* self = &d;
    const std::string back = d.holder->value(
        "back", std::string(), orvel::properties::make_property_value_updater<std::string>([self](const std::string& name) {
            // A later change to an empty name removes the background, since on_draw skips a null
            // image.
            self->back = self->images && !name.empty() ? self->images->load(name) : nullptr;
        }));
    if (d.images && !back.empty())
        d.back = d.images->load(back);
    // These two positions are read once, without updaters, so a later change to the design does
    // not reach them.
    d.back_pos = d.holder->value("back_pos", orvel::math::Point2<int>(0, 0));
    d.subject_center = d.holder->value("subject_center_pos", orvel::math::Point2<int>(0, 0));

    const bool girl = d.set == girl_set;
    if (girl)
        d.hair_title = std::make_unique<orvel::kiln::TextSpotProp>(
            this, path + "/hair_title", d.fonts, "root/screens/titles/@make_character_hair", common_id, lang_id);
    d.prev_head = d.arrow("prev_head", &MakeCharacterControl::prev_head, true);
    d.next_head = d.arrow("next_head", &MakeCharacterControl::next_head, true);
    // The hair arrows are created for every set and attached only for girls, so has_hair_buttons
    // can read the parent without a null check.
    d.prev_hair = d.arrow("prev_hair", &MakeCharacterControl::prev_hair, girl);
    d.next_hair = d.arrow("next_hair", &MakeCharacterControl::next_hair, girl);

    d.field = std::make_unique<orvel::kiln::EditBox>(widget());
    d.field_layout = std::make_unique<orvel::kiln::KilnPropertyHolder>(path + "/enter_name/edit", common_id);
    d.field_text = std::make_unique<orvel::kiln::KilnPropertyHolder>(path + "/enter_name/edit", lang_id);
    d.read_field();
}

MakeCharacterControl::~MakeCharacterControl()
{
    // The field's updaters point into the record: the holders go first.
    impl_->field_layout.reset();
    impl_->field_text.reset();
    impl_->holder.reset();
    impl_->field.reset();
    // The buttons call back into this control through a raw pointer, so they are taken off it
    // before it goes.
    for (auto* button : {&impl_->prev_head, &impl_->next_head, &impl_->prev_hair, &impl_->next_hair})
        if (*button)
            (*button)->detach();
}

// Only cursor events are accepted; other kinds, such as keys, are not taken here.
orvel::kiln::AcceptResult MakeCharacterControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

// Claims a cursor event only when it lies inside the control and nobody handled it before. The
// focus work for a press runs regardless of both conditions, so a press elsewhere also ends the
// editing of the name.
orvel::kiln::HandleResult MakeCharacterControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    const orvel::math::Point2<int> at = cursor->position();
    const bool unhandled_inside = event.handled() == 0 && inside(at);
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        const Kiln::Rect& r = impl_->field_rect;
        // The field's rectangle is relative to the control while the cursor position is absolute,
        // so the control's origin is added first.
        const orvel::math::Point2<int> origin = absolute_position();
        const int x = origin.x + r.mX;
        const int y = origin.y + r.mY;
        // The right and bottom edges are excluded: a field at x = 100 with a width of 50 takes
        // presses from 100 to 149.
        const bool in_field = x <= at.x && at.x < x + r.mWidth && y <= at.y && at.y < y + r.mHeight;
        // The game's layers lie over the window's widgets as full-screen
        // widgets of their own, so the widget manager's own hit test never
        // finds the field: a press on it gives it the focus here.
        if (in_field)
            impl_->field->set_focus();
        if (!in_field) {
            // Leaving the field empty fills in the recommended name from the skin; if the skin or
            // that text is absent, the name stays empty.
            if (name_text().empty()) {
                const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
                set_name_text(skin && skin->text_exists("root/common/@recomended_player_name")
                                  ? skin->text("root/common/@recomended_player_name")
                                  : std::wstring());
            }
            if (Kiln::WidgetManager* manager = orvel::kiln::app_widget_manager())
                manager->SetFocus(nullptr);
        }
    }
    return unhandled_inside;
}

void MakeCharacterControl::on_update(float) {}

// Draws from back to front: background, character, then titles. The character is centred on its
// design point, so an image 200 wide around x = 300 starts at x = 200.
void MakeCharacterControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    Impl& d = *impl_;
    if (d.back)
        graphics->DrawImage(d.back.get(), d.back_pos.x, d.back_pos.y);
    if (d.current && d.current->created())
        if (const boost::shared_ptr<Kiln::Image>& image = d.current->create_image())
            graphics->DrawImage(image.get(), d.subject_center.x - image->GetWidth() / 2,
                                d.subject_center.y - image->GetHeight() / 2);
    if (d.head_title)
        d.head_title->spot()->on_draw(*graphics);
    if (d.hair_title)
        d.hair_title->spot()->on_draw(*graphics);
}

void MakeCharacterControl::set_name_text(const std::wstring& text)
{
    // A negative limit counts as 0, since converting it directly to size_t would give a huge
    // number and cut nothing. With a limit of 12, a text of 15 characters keeps its first 12.
    const std::size_t limit = impl_->max_chars < 0 ? 0 : static_cast<std::size_t>(impl_->max_chars);
    impl_->field->set_text(text.substr(0, limit));
}

std::wstring MakeCharacterControl::name_text() const
{
    return impl_->field->text();
}

int MakeCharacterControl::max_chars() const
{
    return impl_->max_chars;
}

// Moves one group back and keeps the hair style, wrapping at the start: with 15 part sets and a
// step of 3, index 1 becomes -2 and then 13.
void MakeCharacterControl::prev_head()
{
    Impl& d = *impl_;
    const std::int32_t count = d.current->part_set_count("head");
    if (count <= 0)
        return;
    std::int32_t index = d.current->part_set("head") - d.step;
    if (index < 0)
        index += count;
    d.choose(index);
    // Group 3 covers indexes 9 to 11, so stepping back from 13 lands on 10 and the repeated call
    // goes on to 7. The skipped head is set for a moment, but both steps finish within the same
    // call.
    if (index / d.step == skipped_girl_group && d.set == girl_set)
        prev_head();
}

// Mirrors prev_head: with 15 part sets and a step of 3, index 13 becomes 16 and wraps to 1, while
// index 7 reaches 10, is skipped and ends on 13.
void MakeCharacterControl::next_head()
{
    Impl& d = *impl_;
    const std::int32_t count = d.current->part_set_count("head");
    if (count <= 0)
        return;
    std::int32_t index = d.current->part_set("head") + d.step;
    if (index >= count)
        index -= count;
    d.choose(index);
    if (index / d.step == skipped_girl_group && d.set == girl_set)
        next_head();
}

// Cycles back within the head's group: with a step of 3, index 7 goes to 6, and 6, the first
// style, goes to 8. With a step of 1 the index stays as it is.
void MakeCharacterControl::prev_hair()
{
    Impl& d = *impl_;
    const std::int32_t index = d.current->part_set("head");
    d.choose(index % d.step == 0 ? index + d.step - 1 : index - 1);
}

void MakeCharacterControl::next_hair()
{
    Impl& d = *impl_;
    std::int32_t index = d.current->part_set("head") + 1;
    // A multiple of the step means the next group was entered, so the index returns to the start
    // of its own: 8 becomes 9 and then 6.
    if (index % d.step == 0)
        index -= d.step;
    d.choose(index);
}

const boost::shared_ptr<sun_vale::SubjectImage>& MakeCharacterControl::current_image() const
{
    return impl_->current;
}

const std::string& MakeCharacterControl::character_set() const
{
    return impl_->set;
}

int MakeCharacterControl::step() const
{
    return impl_->step;
}

bool MakeCharacterControl::has_hair_buttons() const
{
    // Relies on the constructor attaching both hair arrows or neither, so testing one is enough.
    return impl_->prev_hair->parent() == this;
}

orvel::kiln::EditBox* MakeCharacterControl::name_field() const
{
    return impl_->field.get();
}

} // namespace orvel::kiln_game::ash_hollow
