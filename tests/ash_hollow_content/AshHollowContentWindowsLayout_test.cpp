// The second layer's message boxes and menu windows as a player sees them,
// in both window modes: every window's picture stands inside the game area
// and every button wholly on it,
// clear of the picture's frame, no two buttons share a pixel, a box's lone
// button stands under its middle, and the texts of a window do not run into
// each other; the options' OK reads in each of its states; and the
// library's search shows one way out, not two.

#include "ash_hollow_content/AshHollowContentScreensFixture.h"

#include "ash_hollow/home/screen/AHHomeInfoControl.h"
#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"
#include "ash_hollow/hud/AHInterfaceSceneObject.h"
#include "ash_hollow/menu/AHCreditsScreenControl.h"
#include "ash_hollow/menu/AHOptionsScreenControl.h"
#include "ash_hollow/screens/building/MakeCharacterControl.h"
#include "ash_hollow/screens/cutscene/Animation3dControl.h"
#include "ash_hollow/screens/OperationImpossibleTextControl.h"
#include "ash_hollow/screens/hidden/HOSPanelControl.h"
#include "game/gui/common/NamedProperties.h"
#include "game/logic/CustomAction.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/ImageLib.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "sun_vale/tasks/kinds/HOSTaskSceneObject.h"
#include "a3d/AnimationRender.h"
#include "orvel_kiln_gui/text/TextRenderControl.h"

#include <cctype>
#include <cmath>

using namespace ah_content_test;

namespace {

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}

bool intersect(const Rect& a, const Rect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Inside `outer` with `margin` pixels to spare on every side.
bool inside(const Rect& inner, const Rect& outer, int margin)
{
    return inner.x >= outer.x + margin && inner.y >= outer.y + margin &&
           inner.x + inner.width <= outer.x + outer.width - margin &&
           inner.y + inner.height <= outer.y + outer.height - margin;
}

// The pictures' frames are drawn a few pixels in from their edges, with
// rounded corners: a button stands at least this far inside.
constexpr int frame_margin = 6;

// The buttons of the tree a player sees: visible, with a size.
void visible_buttons(Kiln::Widget* widget, std::vector<Rect>& found)
{
    if (!widget || !widget->IsVisible())
        return;
    if (auto* button = dynamic_cast<orvel::kiln_game::gui::ButtonWithSpots*>(
            orvel::kiln::Control::control_of(widget))) {
        const orvel::math::Point2<int> at = button->absolute_position();
        const orvel::math::Dimensions2<int> size = button->dimensions();
        if (size.width > 0 && size.height > 0)
            found.push_back({at.x, at.y, size.width, size.height});
    }
    for (Kiln::Widget* child : widget->Children())
        visible_buttons(child, found);
}

// A drawn text's rectangle: its spot's corner moved by the laid-out lines.
Rect text_rect(orvel::kiln::TextSpot& spot, const orvel::math::Point2<int>& origin)
{
    const orvel::math::Dimensions2<int> extent = spot.extent();
    const orvel::math::Point2<int> first = spot.line_count() > 0 ? spot.line_offset(0) : orvel::math::Point2<int>();
    return {origin.x + spot.position().x + first.x, origin.y + spot.position().y + first.y, extent.width,
            extent.height};
}

// One window as the test lays it out: its picture's rectangle and the
// rectangles of its texts, all in screen pixels.
struct Layout
{
    Rect picture;
    std::vector<Rect> texts;
};

// The buttons stand wholly on the picture, clear of its frame and of each
// other and of the texts; the texts clear of each other; the picture and
// so its buttons inside the game area (`area_width` wide, 768 high).
void check_layout(const orvel::kiln::Control& window, const Layout& layout, int area_width)
{
    EXPECT_TRUE(inside(layout.picture, Rect{0, 0, area_width, 768}, 0))
        << "the picture " << layout.picture << " not wholly inside the " << area_width << " wide area";
    std::vector<Rect> buttons;
    visible_buttons(const_cast<orvel::kiln::Control&>(window).widget(), buttons);
    EXPECT_FALSE(buttons.empty()) << "no button shown";
    EXPECT_GT(layout.picture.width, 0) << "no picture";
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(inside(buttons[i], layout.picture, frame_margin))
            << "button " << buttons[i] << " not wholly on the picture " << layout.picture << ", clear of its frame";
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(intersect(buttons[i], buttons[j])) << "buttons " << buttons[i] << " and " << buttons[j];
        for (const Rect& text : layout.texts)
            EXPECT_FALSE(intersect(buttons[i], text)) << "button " << buttons[i] << " over the text " << text;
    }
    for (std::size_t i = 0; i < layout.texts.size(); ++i)
        for (std::size_t j = i + 1; j < layout.texts.size(); ++j)
            EXPECT_FALSE(intersect(layout.texts[i], layout.texts[j]))
                << "texts " << layout.texts[i] << " and " << layout.texts[j];
}

// A picture's rectangle at a corner, empty without the picture.
Rect picture_at(const boost::shared_ptr<Kiln::Image>& picture, const orvel::math::Point2<int>& corner)
{
    return picture ? Rect{corner.x, corner.y, picture->GetWidth(), picture->GetHeight()} : Rect{};
}

double luminance(std::uint32_t pixel)
{
    const auto channel = [](std::uint32_t value) {
        const double c = double(value & 0xff) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(pixel >> 16) + 0.7152 * channel(pixel >> 8) + 0.0722 * channel(pixel);
}

// How well a caption reads on its face within `area` of the canvas: the
// contrast ratio between the face (the commonest colour) and the pixel
// farthest from it in lightness, the caption's ink.
double caption_contrast(const Kiln::MemoryImage& canvas, const Rect& area)
{
    std::map<std::uint32_t, int> counts;
    const std::uint32_t* bits = const_cast<Kiln::MemoryImage&>(canvas).GetBits();
    const int width = const_cast<Kiln::MemoryImage&>(canvas).GetWidth();
    const int height = const_cast<Kiln::MemoryImage&>(canvas).GetHeight();
    // Clear of the face's frame and its rounded corners, within the canvas.
    for (int y = std::max(area.y + 8, 0); y < std::min(area.y + area.height - 8, height); ++y)
        for (int x = std::max(area.x + 10, 0); x < std::min(area.x + area.width - 10, width); ++x)
            ++counts[bits[y * width + x] | 0xff000000u];
    if (counts.empty())
        return 0;
    const std::uint32_t face =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    const double face_light = luminance(face);
    double best = 1;
    for (const auto& [colour, count] : counts) {
        const double light = luminance(colour);
        best = std::max(best, (std::max(light, face_light) + 0.05) / (std::min(light, face_light) + 0.05));
    }
    return best;
}

} // namespace

// Every message box the content designs and every box the layer's code
// opens (the duel's "not enough magic" notice and its result among them),
// each with the buttons it is opened with.
TEST_P(AshHollowContentScreensTest, EveryMessageBoxsButtonsStandOnItsPictureClearOfItsFrame)
{
    ASSERT_TRUE(town_ && town_->scene);
    struct BoxCase
    {
        std::string name;
        std::string buttons;
    };
    std::vector<BoxCase> boxes{
        {"cant_continue", "ok"},      // the duel's "not enough magic", and its refusals
        {"cant_continue", "yes; no"}, // the duel's "learn a spell first"
        {"duel_result", "ok"},
        {"not_enough_mana", "yes; no"},
        {"game_over_dialog", "ok"},
        {"task_help_dialog", "yes; no"},
        {"task_help_dialog", "ok"},
        {"performance_skill_gained", "ok"},
        {"furniture_bought", "ok"},
        {"inventory_item_added", "ok"},
        {"not_enough_dialog", "ok"},
        {"tutorial_buildings_desc", "ok"},
        {"special_duel", "yes; no"},
    };
    const std::set<std::string> menu_boxes{"confirm_new_game", "confirm_remove_profile", "leave_unsaved",
                                           "save_failed", "save_unreadable"};
    for (const char* name : {"confirm_new_game", "confirm_remove_profile", "leave_unsaved"})
        boxes.push_back({name, "yes; no"});
    for (const char* name : {"save_failed", "save_unreadable"})
        boxes.push_back({name, "ok"});

    const auto game_pictures = orvel::kiln_game::gui::make_game_resources_image_loader(resources_);
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    ASSERT_TRUE(skin);
    // Long enough to wrap as the game's notices do.
    const std::wstring text = skin->text("root/messages/@not_enough_mana_spells");
    for (const BoxCase& c : boxes) {
        SCOPED_TRACE(c.name + " (" + c.buttons + ")");
        boost::shared_ptr<orvel::kiln_game::gui::MessageBoxControl> box;
        const bool menu = menu_boxes.count(c.name) > 0;
        if (menu) {
            box = boost::make_shared<orvel::kiln_game::gui::MessageBoxControl>();
            box->set_parameter("text", text);
            box->build("root/gui/message_box/" + c.name, "common_property_manager_id", c.buttons, game_pictures,
                       orvel::kiln_game::gui::make_game_resources_font_loader(resources_), false);
        } else {
            box = sv::create_message_box(c.buttons, scene(), c.name, text, nullptr);
        }
        ASSERT_TRUE(box);
        shown_->control().attach(box.get());
        widget_manager()->UpdateFrame();
        const std::string panel = "root/gui/message_box/" + c.name + "/back_panel/image_1";
        orvel::kiln::KilnPropertyHolder design(panel, "common_property_manager_id");
        const std::string name = design.value("image", std::string());
        const boost::shared_ptr<Kiln::Image> picture =
            menu ? game_pictures->load(name) : scene().scene_resources->image(name);
        const orvel::math::Point2<int> corner = box->absolute_position();
        const orvel::math::Point2<int> offset = design.value("position", orvel::math::Point2<int>(0, 0));
        const Layout layout{picture_at(picture, {corner.x + offset.x, corner.y + offset.y}), {}};
        check_layout(*box, layout, GetParam());
        std::vector<Rect> buttons;
        visible_buttons(box->widget(), buttons);
        if (buttons.size() == 1) {
            const int left = buttons[0].x - layout.picture.x;
            const int right = layout.picture.x + layout.picture.width - buttons[0].x - buttons[0].width;
            EXPECT_LE(std::abs(left - right), 2) << "the lone button stands off the middle: " << left << " px left, "
                                                 << right << " px right";
        }
        box->detach();
    }
}

// The windows the main menu opens and About home: their buttons on their
// pictures, About home's headings and lines clear of each other.
TEST_P(AshHollowContentScreensTest, EveryMenuWindowsButtonsStandOnItsPictureAndItsTextsApart)
{
    ASSERT_TRUE(town_ && town_->scene);
    const auto game_picture = [this](const char* name) {
        boost::shared_ptr<Kiln::Image> found;
        resources_->get_image(found, name);
        return found;
    };
    struct WindowLayout
    {
        const char* name;
        std::function<const orvel::kiln::Control*()> open;
        std::function<Layout(const orvel::kiln::Control&)> layout;
    };
    boost::shared_ptr<orvel::kiln::Control> kept;
    const std::vector<WindowLayout> cases{
        {"the players window",
         [&] {
             add_player(L"Mira");
             kept = main_menu([](ah::AHMainMenuScreen& m) { m.on_logoff(); });
             return static_cast<const orvel::kiln::Control*>(menu_ ? menu_->profiles() : nullptr);
         },
         [&](const orvel::kiln::Control& window) {
             orvel::kiln::KilnPropertyHolder back("root/gui/profiles/background/back", "common_property_manager_id");
             const orvel::math::Point2<int> at = back.value("position", orvel::math::Point2<int>(0, 0));
             const orvel::math::Point2<int> corner = window.absolute_position();
             return Layout{picture_at(game_picture("profiles/background"), {corner.x + at.x, corner.y + at.y}), {}};
         }},
        {"the options window",
         [&] {
             kept = main_menu([](ah::AHMainMenuScreen& m) { m.on_options(); });
             return static_cast<const orvel::kiln::Control*>(menu_ ? menu_->options() : nullptr);
         },
         [&](const orvel::kiln::Control& window) {
             return Layout{picture_at(game_picture("options/background"), window.absolute_position()), {}};
         }},
        {"About home",
         [&] {
             auto info = boost::make_shared<ah::AHHomeInfoControl>(&scene());
             shown_->control().attach(info.get());
             kept = info;
             return static_cast<const orvel::kiln::Control*>(info.get());
         },
         [&](const orvel::kiln::Control& window) {
             const auto& info = dynamic_cast<const ah::AHHomeInfoControl&>(window);
             orvel::kiln::KilnPropertyHolder design(sv::game_screen_path("home-info"), "common_property_manager_id");
             Layout made{picture_at(scene().scene_resources->image(design.value("background_path", std::string())),
                                    window.absolute_position()),
                         {}};
             for (const boost::shared_ptr<orvel::kiln::TextSpot>& spot : info.text_spots())
                 if (spot && !spot->text().empty())
                     made.texts.push_back(text_rect(*spot, window.absolute_position()));
             EXPECT_GE(made.texts.size(), 7u) << "the title, two headings and four lines";
             return made;
         }},
    };
    for (const WindowLayout& c : cases) {
        SCOPED_TRACE(c.name);
        const orvel::kiln::Control* window = c.open();
        if (kept && !kept->parent())
            shown_->control().attach(kept.get());
        ASSERT_TRUE(window) << "not opened";
        // The windows slide in: a few seconds of their own frames, as a
        // player waits.
        for (int i = 0; i < 500; ++i)
            const_cast<orvel::kiln::Control*>(window)->on_update(0.01f);
        run([this] { calculate_menu(); });
        check_layout(*window, c.layout(*window), GetParam());
        if (kept && kept->parent())
            kept->detach();
        kept.reset();
        menu_.reset();
    }
}

// The home's "About home" panel: under each stat's heading (its night's
// sum) stand the two rows that make the sum up, the furniture's and the
// pets' share of that stat, and each row's words name its heading's stat.
// The rows stood by source: the furniture's magic under "Morale at night",
// the pets' morale under "Magic at night".
TEST_P(AshHollowContentScreensTest, TheHomeInfoRowsStandUnderTheirStatsHeading)
{
    ASSERT_TRUE(town_ && town_->scene);
    ah::AHHomeInfoControl info(&scene());
    const std::vector<boost::shared_ptr<orvel::kiln::TextSpot>> spots = info.text_spots();
    // The title, the morale and the magic heading, then the furniture's
    // morale and magic and the pets' morale and magic.
    ASSERT_EQ(spots.size(), 7u);
    std::vector<Rect> at;
    std::vector<std::string> words;
    for (const boost::shared_ptr<orvel::kiln::TextSpot>& spot : spots) {
        ASSERT_TRUE(spot);
        at.push_back(text_rect(*spot, {0, 0}));
        std::string lower;
        for (const wchar_t c : spot->text())
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c < 128 ? c : '?')));
        words.push_back(lower);
    }
    const std::size_t morale_heading = 1;
    const std::size_t magic_heading = 2;
    // A row stands under the nearest heading above it.
    const auto heading_of = [&](std::size_t row) {
        std::size_t found = 0;
        for (const std::size_t heading : {morale_heading, magic_heading})
            if (at[heading].y < at[row].y && (found == 0 || at[heading].y > at[found].y))
                found = heading;
        return found;
    };
    EXPECT_EQ(words[morale_heading].find("morale"), 0u) << words[morale_heading];
    EXPECT_EQ(words[magic_heading].find("magic"), 0u) << words[magic_heading];
    const std::vector<std::pair<std::size_t, std::size_t>> rows = {
        {3, morale_heading}, {4, magic_heading}, {5, morale_heading}, {6, magic_heading}};
    for (const auto& [row, heading] : rows) {
        EXPECT_EQ(heading_of(row), heading) << "\"" << words[row] << "\" at y " << at[row].y << " stands under \""
                                            << words[heading_of(row)] << "\"";
        const std::string stat = heading == morale_heading ? "morale" : "magic";
        EXPECT_NE(words[row].find(stat), std::string::npos) << words[row] << " names no " << stat;
    }
}

// The options' OK is disabled until a setting differs from the stored one:
// its caption reads on its face then as well as once it is enabled.
TEST_P(AshHollowContentScreensTest, TheOptionsOkReadsDisabledAndEnabled)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<orvel::kiln::Control> shown =
        main_menu([](ah::AHMainMenuScreen& m) { m.on_options(); });
    shown_->control().attach(shown.get());
    for (int i = 0; i < 5; ++i)
        run([this] { calculate_menu(); });
    ah::AHOptionsScreenControl* options = menu_ ? menu_->options() : nullptr;
    ASSERT_TRUE(options);
    orvel::kiln_game::gui::ButtonWithSpots& ok = options->ok_button();
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a setting changed" : "nothing changed");
        if (changed)
            options->wide_screen_check().set_checked(!options->wide_screen_check().checked());
        options->on_update(0.01f);
        EXPECT_EQ(ok.enabled(), changed);
        Kiln::MemoryImage canvas;
        canvas.Create(GetParam(), 768);
        const orvel::math::Point2<int> corner = options->absolute_position();
        {
            Kiln::Graphics graphics(&canvas);
            options->draw_to(&graphics, corner.x, corner.y);
        }
        const orvel::math::Point2<int> at = ok.absolute_position();
        const double contrast = caption_contrast(canvas, {at.x, at.y, ok.dimensions().width, ok.dimensions().height});
        // The glyphs' thin strokes are blended into the face, so the
        // measure reads below the two colours' own ratio: 3 is the least
        // for a caption to read (an enabled paper button's measures 4).
        EXPECT_GE(contrast, 3.0) << "the caption at " << Rect{at.x, at.y, ok.dimensions().width, ok.dimensions().height}
                                 << " does not read on its face";
    }
    shown->detach();
}

// A search under way in the library: the HUD's board gives its exit up
// for the panel's, so one "Leave" is drawn; the board comes back with its
// own once every thing is found. The panel rests wholly inside the area in
// the middle of its width, as the room does (in the narrow area it stood
// in the wide area's middle, right of the room's).
TEST_P(AshHollowContentScreensTest, TheLibrarysSearchShowsOneLeaveOnAPanelInTheAreasMiddle)
{
    ASSERT_TRUE(town_ && town_->scene && scene().tasks);
    ah::AHScene& town = scene();
    town.tasks->activate_task_set("set_1");
    town_->update(0.01f);
    boost::shared_ptr<sv::HOSTaskSceneObject> search;
    for (const auto& task : town.tasks->current_tasks())
        if (const auto hos = boost::dynamic_pointer_cast<sv::HOSTaskSceneObject>(task))
            search = hos;
    ASSERT_TRUE(search) << "the first set has no search";
    // The search starts once the tasks it waits for are done.
    for (const auto& task : town.tasks->current_tasks())
        if (task && search->active_after().count(task->task_name()))
            task->set_complete(true);
    town_->update(0.01f);
    ASSERT_TRUE(search->is_active());
    const auto hud = boost::dynamic_pointer_cast<ah::AHInterfaceSceneObject>(town.interface);
    ASSERT_TRUE(hud && hud->control());
    const boost::shared_ptr<orvel::kiln::Control> board = hud->control();
    const bool own = !board->parent();
    if (own)
        shown_->control().attach(board.get());
    town_->running.session->dispatcher().dispatch(
        sv::CustomAction(orvel::kiln_game::NamedProperties("visit_building")));

    // The hero in a building: the board shows its Leave.
    for (int i = 0; i < 3; ++i)
        run();
    ASSERT_EQ(hud->mode(), 3);
    ASSERT_TRUE(board->visible() && hud->control()->menu->exit_button.visible());

    const std::string building = search->target_building();
    const boost::shared_ptr<sv::BuildingSceneObject> library = town.buildings.at(building).lock();
    ASSERT_TRUE(library);
    town.current_building = building;
    ah::AHBuildingScreensFactory factory;
    const auto screen = boost::dynamic_pointer_cast<ah::AHMainBuildingScreenControl>(
        factory.create_tab_screen(library->screen_name, library->screen_group, town, *library));
    ASSERT_TRUE(screen);
    shown_->control().attach(screen.get());
    // The ways out shown: the board's Leave, and the panel's while the
    // panel stands on the screen.
    const auto leaves = [&] {
        const ah::HOSPanelControl& panel = screen->hos_panel();
        return int(board->visible() && hud->control()->menu->exit_button.visible()) +
               int(panel.visible() && panel.absolute_position().y < 768);
    };
    for (int i = 0; i < 3; ++i)
        run();
    ASSERT_TRUE(screen->hos_task()) << "the search did not start";
    EXPECT_EQ(leaves(), 1) << "the search's panel and the HUD's board each show a Leave";
    {
        const ah::HOSPanelControl& panel = screen->hos_panel();
        const Rect at{panel.absolute_position().x, panel.absolute_position().y, panel.dimensions().width,
                      panel.dimensions().height};
        EXPECT_TRUE(inside(at, Rect{0, 0, GetParam(), 768}, 0))
            << "the panel " << at << " not wholly inside the " << GetParam() << " wide area";
        const int left = at.x;
        const int right = GetParam() - at.x - at.width;
        EXPECT_LE(std::abs(left - right), 2)
            << "the panel " << at << " off the middle: " << left << " px left, " << right << " px right";
    }

    for (const std::string& item : search->items())
        if (!search->found_items().count(item)) {
            search->item_found(item);
            screen->hos_panel().take_item(item);
        }
    for (int i = 0; i < 3; ++i)
        run();
    EXPECT_EQ(leaves(), 1) << "the board's Leave is not back once the search is done";
    screen->detach();
    if (own)
        board->detach();
}

// Every screen and window a player opens in the town, in either area: each
// of its buttons wholly inside the area (the duel's menu and the rival's
// bars stood past the narrow area's 1024 pixels). The windows designed once
// for both areas stand wholly inside it and in the middle of its width,
// where they come to rest: the journal and the spells book ran past the
// narrow area's right edge, the game menu, the bag, the character making
// and About home stood right of its middle, and the cut-scenes' pictures
// lost their right part while their phrases stood right of the middle. The
// game screen itself centres the game's options.
TEST_P(AshHollowContentScreensTest, EveryWindowAPlayerOpensStandsInsideTheArea)
{
    ASSERT_TRUE(town_ && town_->scene);
    const Rect area{0, 0, GetParam(), 768};
    // A window's pictures as the player sees them, in screen pixels.
    using Pictures = std::function<std::vector<Rect>(orvel::kiln::Control&)>;
    const Pictures whole = [](orvel::kiln::Control& window) {
        const orvel::math::Point2<int> at = window.absolute_position();
        return std::vector<Rect>{{at.x, at.y, window.dimensions().width, window.dimensions().height}};
    };
    const Pictures bag = [](orvel::kiln::Control& window) {
        const auto* screen = dynamic_cast<ah::AHInventoryScreenControl*>(&window);
        if (!screen)
            return std::vector<Rect>{};
        const orvel::math::Point2<int> corner = screen->absolute_position();
        const orvel::math::Point2<int> at = screen->picture_position();
        const orvel::math::Dimensions2<int> size = screen->picture_dimensions();
        return std::vector<Rect>{{corner.x + at.x, corner.y + at.y, size.width, size.height}};
    };
    const Pictures making = [&whole](orvel::kiln::Control& window) {
        const auto* screen = dynamic_cast<ah::AHMakeCharacterScreenControl*>(&window);
        return screen && screen->character() ? whole(*screen->character()) : std::vector<Rect>{};
    };
    const Pictures about_home = [&whole](orvel::kiln::Control& window) {
        const auto* screen = dynamic_cast<ah::AHHomeScreenControl*>(&window);
        const auto* client =
            screen ? dynamic_cast<ah::AHHomeScreenCustomizeClient*>(screen->client().get()) : nullptr;
        return client && client->info() ? whole(*client->info()) : std::vector<Rect>{};
    };
    // The scene as drawn and each of its phrases' boxes. The scenes are
    // 800 pixels high, the wide area 768: only their width is asked.
    const Pictures cut_scene = [](orvel::kiln::Control& window) {
        std::vector<Rect> found;
        auto* scene = dynamic_cast<ah::Animation3dControl*>(&window);
        const auto& player = scene ? scene->text_render_control() : nullptr;
        if (!player || !player->animation())
            return found;
        const orvel::math::Point2<int> corner = player->absolute_position();
        const orvel::kiln::a3d::FloatRect drawn = player->animation()->out_box();
        // The quads' edges lie on pixel centres: the pixels they fill.
        const int left = static_cast<int>(std::ceil(drawn.left));
        found.push_back({corner.x + left, 0, static_cast<int>(std::floor(drawn.right)) - left, 768});
        for (const auto& phrase : player->phrase_spots()) {
            const orvel::math::Point2<int> at = phrase->spot()->position();
            found.push_back({corner.x + at.x, 0, phrase->spot()->dimensions().width, 768});
        }
        return found;
    };
    const std::map<std::string, Pictures> pictured{
        {"the journal's tasks", whole},
        {"the journal's statistics", whole},
        {"the spells book", whole},
        {"the game menu", whole},
        {"the bag", bag},
        {"the bag with an item's tooltip", bag},
        {"the boy's character making", making},
        {"the girl's character making", making},
        {"the home's About home", about_home},
        {"the outro", cut_scene},
        {"the garden's cut-scene", cut_scene},
    };
    std::size_t checked = 0;
    std::set<std::string> seen;
    for (const WindowCase& c : town_windows()) {
        SCOPED_TRACE(c.name);
        const boost::shared_ptr<orvel::kiln::Control> control = c.make();
        ASSERT_TRUE(control) << "not made";
        if (!control->parent())
            shown_->control().attach(control.get());
        run(c.each_frame);
        std::vector<Rect> buttons;
        visible_buttons(control->widget(), buttons);
        for (const Rect& button : buttons) {
            // Parked above or below the area, a button waits to slide in.
            if (button.y >= area.height || button.y + button.height <= 0)
                continue;
            EXPECT_TRUE(inside(button, area, 0)) << "a button " << button << " not wholly inside the "
                                                 << GetParam() << " wide area";
        }
        if (const auto found = pictured.find(c.name); found != pictured.end()) {
            seen.insert(c.name);
            const std::vector<Rect> pictures = found->second(*control);
            EXPECT_FALSE(pictures.empty()) << "no picture shown";
            for (const Rect& picture : pictures) {
                EXPECT_GT(picture.width, 0) << "an empty picture";
                EXPECT_TRUE(inside(picture, area, 0))
                    << "the picture " << picture << " not wholly inside the " << GetParam() << " wide area";
                const int left = picture.x;
                const int right = area.width - picture.x - picture.width;
                EXPECT_LE(std::abs(left - right), 2) << "the picture " << picture << " off the middle: " << left
                                                     << " px left, " << right << " px right";
            }
        }
        checked += buttons.size();
        if (control->parent() == &shown_->control())
            control->detach();
        menu_.reset();
    }
    EXPECT_GE(checked, 20u) << "too few buttons shown";
    EXPECT_EQ(seen.size(), pictured.size()) << "a window asked for is no longer made";
}

// The credits picture rolls up the whole height of the main menu in the
// middle of its width; the logo at the top right stands wholly inside the
// area, beside the picture, never over it (it lay over the picture's right
// part in the narrow area).
TEST_P(AshHollowContentScreensTest, TheCreditsLogoStandsBesideTheCreditsPicture)
{
    ASSERT_TRUE(town_ && town_->scene);
    const boost::shared_ptr<orvel::kiln::Control> shown =
        main_menu([](ah::AHMainMenuScreen& m) { m.on_credits(); });
    shown_->control().attach(shown.get());
    for (int i = 0; i < 5; ++i)
        run([this] { calculate_menu(); });
    const ah::AHCreditsScreenControl* credits = menu_ ? menu_->credits() : nullptr;
    ASSERT_TRUE(credits) << "the credits did not open";
    ASSERT_TRUE(credits->credits_image() && credits->logo_image()) << "a picture is missing";
    const Rect area{0, 0, GetParam(), 768};
    const orvel::math::Point2<int> corner = credits->absolute_position();
    const Rect picture{corner.x + credits->image_position().x, 0, credits->credits_image()->GetWidth(), 768};
    const Rect logo{corner.x + credits->logo_position().x, corner.y + credits->logo_position().y,
                    credits->logo_image()->GetWidth(), credits->logo_image()->GetHeight()};
    EXPECT_TRUE(inside(picture, area, 0)) << "the credits picture " << picture;
    EXPECT_LE(std::abs(picture.x - (area.width - picture.x - picture.width)), 2)
        << "the credits picture " << picture << " off the middle";
    EXPECT_TRUE(inside(logo, area, 0)) << "the logo " << logo << " not wholly inside the " << GetParam()
                                       << " wide area";
    EXPECT_FALSE(intersect(logo, picture)) << "the logo " << logo << " over the credits picture " << picture;
    shown->detach();
}

// The menu's background is drawn at the area's corner in both areas: its
// town (the lit windows) stands near the middle of the area, its moon wholly
// inside it, and the smoke animation rises from a point over the town. In
// the narrow area the town stood well right of the middle and the moon was
// cut at its edge.
TEST_P(AshHollowContentScreensTest, TheMenusSceneStandsInTheAreaWithItsSmokeOverTheTown)
{
    const ImageLib::ImagePtr back = ImageLib::LoadImageFile(
        (fs::path(ASH_HOLLOW_CONTENT_DIR) / "data/gui/main_menu/background.png").string(), false);
    ASSERT_TRUE(back && back->mBits);
    const int width = GetParam();
    ASSERT_GE(back->mWidth, width);
    const auto near = [](std::uint32_t c, std::uint32_t want) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(c >> shift & 0xff) - int(want >> shift & 0xff)) > 6)
                return false;
        return true;
    };
    int lit_left = width, lit_right = -1, moon_right = -1;
    for (int y = 0; y < back->mHeight; ++y)
        for (int x = 0; x < back->mWidth; ++x) {
            const std::uint32_t c = back->mBits[std::size_t(y) * std::size_t(back->mWidth) + std::size_t(x)];
            if (near(c, 0xf0b050)) {
                lit_left = std::min(lit_left, x);
                lit_right = std::max(lit_right, x);
            } else if (near(c, 0xf4d49a)) {
                moon_right = std::max(moon_right, x);
            }
        }
    ASSERT_GE(lit_right, 0) << "no lit window drawn";
    ASSERT_GE(moon_right, 0) << "no moon drawn";
    EXPECT_LT(lit_right, width) << "a lit window beyond the area";
    EXPECT_LT(moon_right, width) << "the moon cut at the area's edge";
    const int middle = (lit_left + lit_right) / 2;
    EXPECT_LE(std::abs(middle - width / 2), width / 10)
        << "the town's middle at x " << middle << " in the " << width << " wide area";
    const std::string design = width > 1024 ? "root/gui/main_menu_wide" : "root/gui/main_menu";
    const auto smoke =
        orvel::kiln::KilnPropertyHolder(design + "/additional_animation2", "common_property_manager_id")
            .value<orvel::math::Point2<int>>("position", {0, 0});
    // The smoke's frames are 48 pixels wide, drawn from their corner.
    EXPECT_GE(smoke.x + 24, lit_left);
    EXPECT_LE(smoke.x + 24, lit_right) << "the smoke at x " << smoke.x + 24 << " beside the town";
}

// The message a finished lesson floats ("You learned the spell!", and the
// others a counter shows) stands clear of every button of the spells book,
// which a player opens next to cast what was learned: the message stood on
// the book's OK.
TEST_P(AshHollowContentScreensTest, ALessonsMessageStandsClearOfTheSpellsBooksButtons)
{
    ASSERT_TRUE(town_ && town_->scene && scene().spells);
    ah::AHScene& town = scene();
    ah::OperationImpossibleTextControl message(&town, "root/gui/game_screens/operation_impossible",
                                               "common_property_manager_id");
    message.set_dimensions({GetParam(), 768});
    const orvel::math::Point2<int> centre =
        orvel::kiln::KilnPropertyHolder("root/gui/game_screens/operation_impossible/text", "common_property_manager_id")
            .value<orvel::math::Point2<int>>("position", {0, 0});
    std::vector<std::pair<std::string, Rect>> plates;
    for (const char* path : {"root/common/@spell_complete", "root/common/@spell_complete_prc",
                             "root/common/@already_learned", "root/common/@not_enough_mana"}) {
        message.show_text(orvel::kiln::Skin::instance()->text(path));
        const boost::shared_ptr<Kiln::MemoryImage>& plate = message.plate_image();
        ASSERT_TRUE(plate) << path << ": no plate";
        const orvel::math::Point2<int> at = message.absolute_position();
        plates.push_back({path, {at.x + centre.x - plate->GetWidth() / 2, at.y + centre.y - plate->GetHeight() / 2,
                                 plate->GetWidth(), plate->GetHeight()}});
    }
    const boost::shared_ptr<orvel::kiln::Control> book = town.spells->create_screen_control(&town, "global");
    ASSERT_TRUE(book);
    shown_->control().attach(book.get());
    for (int i = 0; i < 5; ++i)
        run();
    std::vector<Rect> buttons;
    visible_buttons(book->widget(), buttons);
    EXPECT_FALSE(buttons.empty()) << "the book shows no button";
    for (const Rect& button : buttons)
        for (const auto& [path, plate] : plates)
            EXPECT_FALSE(intersect(button, plate))
                << "the message " << path << " " << plate << " over the book's button " << button;
    book->detach();
}
