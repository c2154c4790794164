/*
 * Draws a button's caption from four text markups, one per state, and answers for their place,
 * size and hits. A static table of fields ties property names to setters; the constructor runs the
 * table over the spot, either through a design shared by path or through two holders of its own.
 * Setters store their value, drop the cached scaled images it makes stale and, where the place may
 * change, go through relayout_. That method writes the final top left corner into the markup,
 * which is where position, draw and inside read it.
 */
#include "game/gui/spots/TextButtonSpot.h"

#include "game/gui/spots/TextMarkup_FontLoader.h"

#include "kiln/graphics/Color.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

#include <cmath>

namespace orvel::kiln_game::gui {

namespace {

// The order must match the values of State, because the loops below use the index both to pick the
// word and as the state.
const char* const state_words[4] = {"normal", "active", "selected", "disabled"};

// Gives empty text when no skin exists yet.
std::wstring skin_text(const std::string& path)
{
    orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin ? skin->text(path) : std::wstring();
}

} // namespace

// Builds both tables on the first call and hands out references to them, so they live as long as
// the program and can be shared between spots. The first argument of each field picks the holder,
// 0 or 1, in the order the constructor lists them.
const orvel::kiln::DesignFields<TextButtonSpot>& TextButtonSpot::design_fields(bool text_given)
{
    using Fields = orvel::kiln::DesignFields<TextButtonSpot>;
    using Spot = TextButtonSpot;
    using Word = const std::string&;
    static const auto make = [](bool with_key) {
        Fields fields;
        // The key has to stay the first field: the constructor reads the range from 0 to 1 on its
        // own, before the markups get their font loader.
        if (with_key)
            fields.add<std::string>(0, "text_key", "", [](Spot& spot, int, Word p) { spot.set_text_key(p); });
        // The last argument is handed back to the setter as its state. With i = 2 the field is
        // "selected_font", and its setter receives state 2.
        for (int i = 0; i < 4; ++i)
            fields.add<std::string>(
                1, std::string(state_words[i]) + "_font", "",
                [](Spot& spot, int state, Word n) { spot.set_font(n, static_cast<State>(state)); }, i);
        for (int i = 0; i < 4; ++i)
            fields.add_typed<Kiln::Color>(
                1, std::string(state_words[i]) + "_color", Kiln::Color(255, 255, 255, 255),
                [](Spot& spot, int state, const Kiln::Color& c) {
                    spot.set_color(c, static_cast<State>(state));
                },
                i);
        for (int i = 0; i < 4; ++i)
            fields.add_typed<orvel::math::Point2<int>>(
                0, std::string(state_words[i]) + "_position", orvel::math::Point2<int>(0, 0),
                [](Spot& spot, int state, const orvel::math::Point2<int>& p) {
                    spot.set_position(p, static_cast<State>(state));
                },
                i);
        for (int i = 0; i < 4; ++i)
            fields.add<float>(
                0, std::string(state_words[i]) + "_scale", "1",
                [](Spot& spot, int state, const float& s) { spot.set_scale(s, static_cast<State>(state)); },
                i);
        fields.add<std::string>(0, "h_align", "left", [](Spot& spot, int, Word w) { spot.set_h_align(w); });
        fields.add<std::string>(0, "v_align", "top", [](Spot& spot, int, Word w) { spot.set_v_align(w); });
        fields.add<std::string>(0, "rect_h_align", "left",
                                [](Spot& spot, int, Word w) { spot.set_rect_h_align(w); });
        fields.add<std::string>(0, "rect_v_align", "top",
                                [](Spot& spot, int, Word w) { spot.set_rect_v_align(w); });
        fields.add<std::string>(0, "lines_h_align", "left",
                                [](Spot& spot, int, Word w) { spot.set_lines_h_align(w); });
        fields.add<int>(0, "line_offset", "0",
                        [](Spot& spot, int, const int& v) { spot.set_line_offset(v); });
        fields.add<int>(0, "max_width", "1024", [](Spot& spot, int, const int& v) { spot.set_max_width(v); });
        fields.add<int>(0, "deep_level", "0", [](Spot& spot, int, const int& l) { spot.set_deep_level(l); });
        // Sets the flag directly, since only inside looks at it and no layout depends on it.
        fields.add<bool>(0, "input_enabled", "true",
                         [](Spot& spot, int, const bool& on) { spot.input_enabled_ = on; });
        return fields;
    };
    static const Fields keyed = make(true);
    static const Fields given = make(false);
    return text_given ? given : keyed;
}

// Reads in a fixed order: given text or text key, then the font loader, then the remaining fields,
// and only then one layout for all states. The text argument is used only when text_given is true;
// otherwise the text comes from "text_key".
TextButtonSpot::TextButtonSpot(const std::wstring& text, const std::string& path, std::string manager_id,
                               const boost::shared_ptr<orvel::kiln::FontLoader>& fonts, bool text_given)
    : fonts_(fonts)
{
    orvel::ProfileScope scope("TextButtonSpot::ctor");
    // Tags the node so the property window knows what edits it.
    const char* const kind = "orvel/kiln_game/gui/TextButtonSpot";
    const char* const lang_id = "lang_property_manager_id";
    const orvel::kiln::DesignFields<TextButtonSpot>& fields = design_fields(text_given);
    // The text key is heard before the markups get their font loader.
    const std::size_t key_fields = text_given ? 0 : 1;
    std::vector<orvel::kiln::KilnPropertyHolder*> holders;
    if (orvel::kiln::shared_designs_enabled()) {
        // The ids stand in the order of the holder numbers in the table: the spot's own set is 0,
        // the language set is 1. The list of lone holders below keeps the same order.
        design_ = orvel::kiln::SharedDesign<TextButtonSpot>::of(fields, path, {manager_id.c_str(), lang_id});
        design_->holder(0).set_kind(kind);
    } else {
        holder_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(path, manager_id);
        lang_holder_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(path, lang_id);
        holder_->set_kind(kind);
        holders = {holder_.get(), lang_holder_.get()};
    }
    // Reads the fields from begin up to but not including end, by whichever of the two sources was
    // set up above.
    const auto read = [&](std::size_t begin, std::size_t end) {
        if (design_)
            design_->apply(*this, begin, end);
        else
            fields.read(holders, *this, begin, end);
    };
    if (text_given) {
        for (auto& markup : markups_)
            markup.set_text(text);
    }
    // With given text this range is empty, so a "text_key" in the node cannot replace the text.
    read(0, key_fields);
    const auto markup_fonts = boost::make_shared<TextMarkup_FontLoader>(fonts_);
    for (auto& markup : markups_)
        markup.set_font_loader(markup_fonts);
    read(key_fields, fields.size());
    // Comes after the first read, and is paired with forget in the destructor.
    if (design_)
        design_->listen(this);

    // Offers the alignment words as choices for these properties; skipped when there is no
    // registry of selecters.
    if (orvel::properties::ValueSelecters* selecters = orvel::properties::value_selecters()) {
        for (const char* key : {"h_align", "rect_h_align", "lines_h_align"})
            orvel::properties::value_selecters_register(
                *selecters, path, key,
                orvel::properties::make_strings_selecter("left; center; right", false, false, false));
        for (const char* key : {"v_align", "rect_v_align"})
            orvel::properties::value_selecters_register(
                *selecters, path, key,
                orvel::properties::make_strings_selecter("top; center; bottom", false, false, false));
    }
    // Until this point relayout_ returned at once. The flag must fall before the call below, or
    // the text would never get its first place.
    reading_properties_ = false;
    relayout_all_();
}

TextButtonSpot::~TextButtonSpot()
{
    // The design was given a plain pointer to this spot and may be shared with others, so the
    // pointer has to be taken out before the spot goes away.
    if (design_)
        design_->forget(this);
}

void TextButtonSpot::update(float, State) {}

// Dropping is enough: draw renders a missing image again when it next needs it.
void TextButtonSpot::drop_scaled_all_()
{
    for (auto& image : scaled_images_)
        image.reset();
}

void TextButtonSpot::relayout_all_()
{
    for (int i = 0; i < 4; ++i)
        relayout_(static_cast<State>(i));
}

// Starts from anchor plus offset, then shifts by the text's own alignment and by the box
// alignment. For an anchor x of 10, offset 2, h_align "left", text 40 wide and a box from 100 to
// 200 with rect_h_align "center", x is 12 + 100 + (100 - 40) / 2 = 142. The middle of the text is
// then at 162, the box's middle plus 12.
void TextButtonSpot::relayout_(State state)
{
    if (reading_properties_)
        return;
    const std::size_t i = index_(state);
    int x = positions_[i].x + offset_.x;
    int y = positions_[i].y + offset_.y;
    // Placed by its top left corner the text needs no size: its layout waits
    // for the first draw or size query (most spots of a grid never draw all
    // four states).
    const bool h_free = h_align_ != "right" && h_align_ != "center";
    const bool v_free = v_align_ != "bottom" && v_align_ != "center";
    const bool rect_free = !rect_ || (rect_h_align_ != "center" && rect_h_align_ != "right" &&
                                      rect_v_align_ != "center" && rect_v_align_ != "bottom");
    if (h_free && v_free && rect_free) {
        markups_[i].set_position({x, y});
        return;
    }
    // This is the size after scaling, so the text is aligned by the size it has on screen.
    const auto d = dimensions(state);
    const int w = d.width;
    const int h = d.height;
    if (h_align_ == "right")
        x -= w;
    else if (h_align_ == "center")
        x -= w / 2;
    if (v_align_ == "bottom")
        y -= h;
    else if (v_align_ == "center")
        y -= h / 2;
    if (rect_) {
        const int width = rect_->x2 - rect_->x1;
        const int height = rect_->y2 - rect_->y1;
        if (rect_h_align_ == "center")
            x += rect_->x1 + (width - w) / 2;
        else if (rect_h_align_ == "right")
            x += rect_->x1 + width - w;
        if (rect_v_align_ == "center")
            y += rect_->y1 + (height - h) / 2;
        else if (rect_v_align_ == "bottom")
            y += rect_->y1 + height - h;
    }
    markups_[i].set_position({x, y});
}

void TextButtonSpot::set_text(const std::wstring& text)
{
    // The states differ in look but share one text.
    for (auto& markup : markups_)
        markup.set_text(text);
    drop_scaled_all_();
    relayout_all_();
}

void TextButtonSpot::set_offset(const orvel::math::Point2<int>& offset)
{
    // Cached images stay valid, because they are rendered at the origin and placed only when
    // drawn.
    offset_ = {offset.x, offset.y};
    relayout_all_();
}

void TextButtonSpot::set_text_key(const std::string& path)
{
    drop_scaled_all_();
    const std::wstring text = skin_text(path);
    for (auto& markup : markups_)
        markup.set_text(text);
}

// Only the given state is touched. A new font can change the size of its text, so that state is
// laid out again; without a loader the markup gets a null font.
void TextButtonSpot::set_font(const std::string& name, State state)
{
    const std::size_t i = index_(state);
    scaled_images_[i].reset();
    boost::shared_ptr<Kiln::Font> font;
    if (fonts_)
        fonts_->load_font(font, name);
    markups_[i].set_font(font);
    relayout_(state);
}

// Colour does not affect the size, so the image is dropped but the layout is kept.
void TextButtonSpot::set_color(const Kiln::Color& color, State state)
{
    const std::size_t i = index_(state);
    scaled_images_[i].reset();
    markups_[i].set_color(color);
}

void TextButtonSpot::set_position(const orvel::math::Point2<int>& position, State state)
{
    positions_[index_(state)] = position;
    relayout_(state);
}

void TextButtonSpot::set_scale(float scale, State state)
{
    const std::size_t i = index_(state);
    scaled_images_[i].reset();
    scales_[i] = scale;
}

// The word is stored unchecked; relayout_ tests only for "center" and "right", so anything else
// acts as "left". The vertical and box setters work alike, with "top" as the fallback.
void TextButtonSpot::set_h_align(const std::string& word)
{
    h_align_ = word;
    relayout_all_();
}

void TextButtonSpot::set_v_align(const std::string& word)
{
    v_align_ = word;
    relayout_all_();
}

void TextButtonSpot::set_rect_h_align(const std::string& word)
{
    rect_h_align_ = word;
    relayout_all_();
}

void TextButtonSpot::set_rect_v_align(const std::string& word)
{
    rect_v_align_ = word;
    relayout_all_();
}

void TextButtonSpot::set_lines_h_align(const std::string& word)
{
    drop_scaled_all_();
    // The markup takes a number here: 0 for left, 1 for center, 2 for right. An unknown word
    // becomes 0.
    const int code = word == "center" ? 1 : word == "right" ? 2 : 0;
    for (auto& markup : markups_)
        markup.set_lines_h_align(code);
}

void TextButtonSpot::set_line_offset(int offset)
{
    drop_scaled_all_();
    for (auto& markup : markups_)
        markup.set_line_offset(offset);
    // The spacing changes the height of the text, which bottom and center alignment depend on.
    relayout_all_();
}

void TextButtonSpot::set_max_width(int width)
{
    drop_scaled_all_();
    for (auto& markup : markups_)
        markup.set_max_width(width);
    relayout_all_();
}

// Keeps its own copy of the box. Until the first call rect_ is null and relayout_ skips the box
// alignment.
void TextButtonSpot::set_rect(const orvel::math::Box2<int>& rect)
{
    rect_ = boost::make_shared<orvel::math::Box2<int>>(rect);
    relayout_all_();
}

orvel::math::Point2<int> TextButtonSpot::position(State state)
{
    orvel::ProfileScope scope("TextButtonSpot::position");
    return markups_[index_(state)].position();
}

// Scales the markup's natural size and rounds to the nearest pixel, with halves going away from
// zero: a width of 33 at scale 0.5 is 16.5 and becomes 17.
orvel::math::Dimensions2<int> TextButtonSpot::dimensions(State state)
{
    const std::size_t i = index_(state);
    orvel::math::Dimensions2<int> d = markups_[i].dimensions();
    const float scale = scales_[i];
    if (scale != 1.0f) {
        d.width = static_cast<int>(std::lround(static_cast<double>(d.width) * scale));
        d.height = static_cast<int>(std::lround(static_cast<double>(d.height) * scale));
    }
    return d;
}

// At scale 1 the markup draws itself. At other scales its text is rendered once into an image of
// the natural size, and later calls only stretch that image at the current place.
void TextButtonSpot::draw(Kiln::Graphics* graphics, State state)
{
    orvel::ProfileScope scope("TextButtonSpot::draw");
    const std::size_t i = index_(state);
    orvel::kiln::TextMarkup& markup = markups_[i];
    if (scales_[i] == 1.0f) {
        markup.draw(graphics);
        return;
    }
    // The place is saved because rendering moves the markup to the origin. It must be put back
    // afterwards, or position and inside would answer for the wrong spot.
    const orvel::math::Point2<int> at = markup.position();
    if (!scaled_images_[i]) {
        const orvel::math::Dimensions2<int> size = markup.dimensions();
        auto image = boost::make_shared<Kiln::MemoryImage>();
        image->Create(size.width, size.height);
        image->ClearBits();
        Kiln::Graphics image_graphics(image.get());
        markup.set_position({0, 0});
        markup.draw(&image_graphics);
        markup.set_position(at);
        scaled_images_[i] = image;
    }
    orvel::kiln::draw_image_scaled_alpha(scaled_images_[i].get(), graphics, at.x, at.y, 1.0f, scales_[i], 0);
}

bool TextButtonSpot::inside(const orvel::math::Point2<int>& point, State state)
{
    orvel::ProfileScope scope("TextButtonSpot::inside");
    if (!input_enabled_)
        return false;
    const auto p = position(state);
    const auto d = dimensions(state);
    // The right and bottom edges are outside: text at x 10 and 40 wide is hit from 10 to 49. Text
    // of zero size is never hit.
    return p.x <= point.x && point.x < p.x + d.width && p.y <= point.y && point.y < p.y + d.height;
}

boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_text_button_spot(const std::wstring& text, const std::string& path, std::string manager_id,
                      const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    // The last argument marks the text as given, so the constructor leaves "text_key" out of its
    // fields.
    return boost::make_shared<TextButtonSpot>(text, path, std::move(manager_id), fonts, true);
}

boost::shared_ptr<ButtonWithSpots::BaseSpot>
make_text_button_spot(const std::string& path, std::string manager_id,
                      const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    // The empty text is only a filler: with false as the last argument the constructor takes the
    // text from "text_key".
    return boost::make_shared<TextButtonSpot>(std::wstring(), path, std::move(manager_id), fonts, false);
}

} // namespace orvel::kiln_game::gui
