/*
 * Runs the trophy room: it loads the layout and animations, plays the ceremony against one clock,
 * answers the pointer and fades out. After construction the owner adds the new trophy, if there is
 * one, before the first update. on_update moves clock_, hold_clock corrects it for a playing
 * voice, and run_ceremony compares it with the layout's times, using flags that let each step
 * start once. handle changes the same clock and the hovered name, which later updates turn into a
 * tooltip. After an exit press the updates only move the exit button and run the fade.
 */
#include "sun_vale/info/SVTrophyRoomScreenControl.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "game/gui/resources/CurrentLanguage.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln/XmlDocumentOps.h"
#include "orvel_kiln/XmlText.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/skin/AnimationLoader.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "win/debug.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/TrophyImageBox.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <cctype>
#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const trophy_room_manager = "common_property_manager_id";

SVTrophyRoomScreenControl::TaskTexts& trophy_room_texts()
{
    static SVTrophyRoomScreenControl::TaskTexts texts;
    return texts;
}

// The trailing decimal number of an element name, 1 without one.
int trophy_room_trailing_number(const std::string& name)
{
    std::size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])))
        --start;
    // "place_12" gives 12. More than nine digits also give 1, which keeps std::stoi within the
    // range of int.
    if (start == name.size() || name.size() - start > 9)
        return 1;
    return std::stoi(name.substr(start));
}

std::string trophy_room_language_file()
{
    // The skin's own text file wins; otherwise the path follows the language, so "en" gives
    // "xml_en/en.xml".
    const std::string& file = orvel::kiln::Skin::text_file();
    if (!file.empty())
        return file;
    const std::string language = current_language();
    return "xml_" + language + "/" + language + ".xml";
}

void trophy_room_read_texts(SVTrophyRoomScreenControl::TaskTexts& texts)
{
    // Emptied first, so that a file that cannot be loaded does not leave the former texts in
    // place.
    texts.place_phrases.clear();
    texts.task_talks.clear();
    ++texts.reads;
    pugi::xml_document document;
    if (!orvel::kiln::xml::load_xml_file(trophy_room_language_file(), document))
        return;
    const pugi::xml_node places = orvel::kiln::xml::find_element(document, "root/trophy_room/places");
    for (const pugi::xml_node& place : places.children()) {
        if (place.type() != pugi::node_element)
            continue;
        // Names count from 1 and keys from 0, so "place_3" fills key 2. The order of the
        // attributes matters, because a phrase's index also picks its voice file.
        std::vector<std::wstring>& phrases =
            texts.place_phrases[trophy_room_trailing_number(place.name()) - 1];
        for (const pugi::xml_attribute& attribute : place.attributes())
            phrases.push_back(orvel::kiln::xml::from_utf8(attribute.value()));
    }
    const pugi::xml_node tasks = orvel::kiln::xml::find_element(document, "root/trophy_room/tasks");
    for (const pugi::xml_attribute& attribute : tasks.attributes())
        texts.task_talks[attribute.name()] = orvel::kiln::xml::from_utf8(attribute.value());
}

} // namespace

const SVTrophyRoomScreenControl::TaskTexts& SVTrophyRoomScreenControl::task_texts()
{
    TaskTexts& texts = trophy_room_texts();
    // An empty map means not read yet or forgotten. A file that lacks one of the two parts is read
    // again at the next call.
    if (texts.place_phrases.empty() || texts.task_talks.empty())
        trophy_room_read_texts(texts);
    return texts;
}

void SVTrophyRoomScreenControl::forget_task_texts()
{
    TaskTexts& texts = trophy_room_texts();
    texts.place_phrases.clear();
    texts.task_talks.clear();
}

bool SVTrophyRoomScreenControl::plain_voice_name(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

SVTrophyRoomScreenControl::SVTrophyRoomScreenControl(
    const std::vector<Trophies::Trophy>& trophies,
    const boost::shared_ptr<orvel::kiln::AnimationLoader>& animations,
    const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
    const boost::shared_ptr<orvel::kiln::FontLoader>& fonts, const boost::shared_ptr<Kiln::Image>& hero_image,
    const std::string& hero_set)
    : trophies_(trophies), animations_(animations), images_(images), fonts_(fonts),
      path_(game_screen_path("trophies"))
{
    using orvel::properties::make_value_updater;
    exit_button_ = boost::make_shared<gui::ButtonWithSpots>();
    arrive_ = std::make_unique<MoveControlsController>("root/common/arrive_controllers/exit_button",
                                                       trophy_room_manager);
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path_, orvel::math::Point2<int>(0, 0),
        orvel::math::Dimensions2<int>(window_width(), window_height()), trophy_room_manager);
    // The defaults passed in are the values the fields start with in the class. The updaters keep
    // pointers to the fields, so the fields must outlive holder_.
    folder_ = holder_->value("folder", folder_, make_value_updater(&folder_));
    time_to_first_talk_ = holder_->float_value("time_to_first_talk", time_to_first_talk_,
                                               make_value_updater(&time_to_first_talk_));
    time_to_end_first_talk_ = holder_->float_value("time_to_end_first_talk", time_to_end_first_talk_,
                                                   make_value_updater(&time_to_end_first_talk_));
    time_to_second_talk_ = holder_->float_value("time_to_second_talk", time_to_second_talk_,
                                                make_value_updater(&time_to_second_talk_));
    time_to_end_second_talk_ = holder_->float_value("time_to_end_second_talk", time_to_end_second_talk_,
                                                    make_value_updater(&time_to_end_second_talk_));
    time_to_show_trophy_ = holder_->float_value("time_to_show_trophy", time_to_show_trophy_,
                                                make_value_updater(&time_to_show_trophy_));
    show_scale_k_ = holder_->float_value("show_scale_k", show_scale_k_, make_value_updater(&show_scale_k_));
    show_alpha_k_ = holder_->float_value("show_alpha_k", show_alpha_k_, make_value_updater(&show_alpha_k_));
    hide_scale_k_ = holder_->float_value("hide_scale_k", hide_scale_k_, make_value_updater(&hide_scale_k_));
    hide_alpha_k_ = holder_->float_value("hide_alpha_k", hide_alpha_k_, make_value_updater(&hide_alpha_k_));

    const std::string& f = folder_;
    if (images_)
        room_ = images_->load(f + "/trophyroom");
    speaker_ = load_player(f + "/dumb_speaking_anim/dumb_speaking", false);
    dust_ = load_player(f + "/dumb_speaking_anim/air_dust", false);
    if (hero_image) {
        painting_ = load_player(f + "/dumb_speaking_anim/painting", false);
        if (painting_) {
            // The hero's set prefixes the keys: with "boy_set" the scale comes from
            // "boy_set_painting_scale_k". These values have no updater, as the picture is composed
            // once, here.
            const float scale = holder_->float_value(hero_set + "_painting_scale_k", 1.0f);
            const auto offset = holder_->value(hero_set + "_painting_offset", orvel::math::Point2<int>(0, 0));
            const auto size = holder_->value("painting_dim", orvel::math::Point2<int>(128, 256));
            const boost::shared_ptr<Kiln::Image> box =
                sun_vale::make_image_box({size.x, size.y}, {offset.x, offset.y}, hero_image.get(), scale);
            painting_->set_texture_override("@character", box);
        }
    }
    // Trophies won earlier stand at the end of their animation. One whose animation does not load
    // gets no entry, so it is neither drawn nor found under the pointer.
    for (const Trophies::Trophy& trophy : trophies_)
        if (Player player = load_player(f + "/trophies_anim/" + trophy.task_set, true))
            trophy_players_.emplace_back(trophy.task_set, player);

    const std::string exit = path_ + "/exit";
    auto exit_holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        exit_button_.get(), exit, exit_button_->position(), exit_button_->dimensions(), trophy_room_manager);
    exit_button_->set_keep_alive(exit_holder);
    exit_button_->add_spot(gui::make_image_button_spot(exit + "/back", trophy_room_manager, images_), 0);
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Point2<int> corner = exit_button_->spots_bottom_right();
        exit_holder->set_dimensions({corner.x, corner.y});
    }
    exit_button_->set_callback([this] { on_exit_pressed(); });
    attach(exit_button_.get());
    // The hidden place is straight below the shown one, at the window's lower edge: a button shown
    // at (700, 520) in a window 600 high hides at (700, 600). It starts there and waits for
    // show_exit_button.
    const orvel::math::Point2<int> shown = exit_button_->position();
    const orvel::math::Point2<int> hidden(shown.x, window_height());
    arrive_->add_control("exit_button", exit_button_, shown, hidden);
    exit_button_->set_position(hidden);
}

SVTrophyRoomScreenControl::~SVTrophyRoomScreenControl()
{
    end_voice(first_voice_);
    end_voice(second_voice_);
}

SVTrophyRoomScreenControl::Player SVTrophyRoomScreenControl::load_player(const std::string& name,
                                                                         bool at_end) const
{
    if (!animations_)
        return {};
    const boost::shared_ptr<orvel::kiln::a3d::Animation> animation = animations_->load(name);
    if (!animation)
        return {};
    auto player = boost::make_shared<orvel::kiln::a3d::AnimationRender>();
    player->set_animation(animation);
    if (at_end)
        player->set_time(player->play_time());
    return player;
}

bool SVTrophyRoomScreenControl::has_painting() const
{
    return static_cast<bool>(painting_);
}

void SVTrophyRoomScreenControl::set_new_trophy(const Trophies::Trophy& trophy)
{
    // Belongs before the first on_update, which picks the exit button's text from ceremony_ and
    // does so only once.
    new_trophy_ = boost::make_shared<Trophies::Trophy>(trophy);
    ceremony_ = true;
}

void SVTrophyRoomScreenControl::enter_final_set_mode()
{
    // With the default times the clock starts at 11, past the first talk's end at 10, so that talk
    // is skipped, and the trophy shows at 5 + 11 = 16, five seconds into the second talk. Each
    // call adds to the show time again, so call it once per room.
    clock_ = time_to_second_talk_;
    final_ = true;
    time_to_show_trophy_ += time_to_second_talk_;
}

int SVTrophyRoomScreenControl::load_voice(const std::string& path)
{
    return orvel::kiln::sound::load_source(path, false);
}

int SVTrophyRoomScreenControl::play_voice(int id)
{
    return orvel::kiln::sound::play_sound(id, false);
}

bool SVTrophyRoomScreenControl::voice_playing(int handle)
{
    return orvel::kiln::sound::is_sound_playing(handle);
}

void SVTrophyRoomScreenControl::stop_voice(int handle)
{
    orvel::kiln::sound::stop_sound(handle);
}

void SVTrophyRoomScreenControl::release_voice(int id)
{
    orvel::kiln::sound::release_sound(id);
}

void SVTrophyRoomScreenControl::start_voice(Voice& voice, const std::string& path)
{
    // A fresh voice ends up with both a sound id and a handle or with neither: a sound that loads
    // but does not play is released at once. With neither, hold_clock leaves the clock alone and
    // the talk runs by its times.
    voice.id = load_voice(path);
    if (voice.id < 0)
        return;
    voice.handle = play_voice(voice.id);
    if (voice.handle == 0) {
        release_voice(voice.id);
        voice.id = -1;
    }
}

void SVTrophyRoomScreenControl::end_voice(Voice& voice)
{
    // The sound is stopped before it is released, and the reset leaves a second call, such as the
    // destructor's, nothing to do.
    if (voice.handle != 0)
        stop_voice(voice.handle);
    if (voice.id >= 0)
        release_voice(voice.id);
    voice = Voice();
}

void SVTrophyRoomScreenControl::hold_clock(const boost::shared_ptr<gui::SpotsPanel>& panel, Voice& voice,
                                           float end, float seconds)
{
    if (!panel || voice.handle == 0)
        return;
    // The caller has already added this step, so taking it off holds the clock still: with an end
    // of 10, a clock of 9.9 and a step of 0.2 give 10.1 and then 9.9 again. A voice that stops at
    // 6 moves the clock to 10, and the panel closes in the same update.
    if (voice_playing(voice.handle)) {
        // The talk's text stays until its voice has ended.
        if (clock_ >= end)
            clock_ -= seconds;
    } else if (clock_ < end) {
        clock_ = end;
    }
}

boost::shared_ptr<gui::SpotsPanel> SVTrophyRoomScreenControl::make_text_panel(const std::string& spot,
                                                                              const std::wstring& text) const
{
    auto panel = boost::make_shared<gui::SpotsPanel>();
    panel->add_spot(gui::make_spots_panel_text_spot(text, path_ + spot, trophy_room_manager, fonts_));
    return panel;
}

void SVTrophyRoomScreenControl::run_ceremony(float seconds)
{
    // Dropping appearing_ at the end of the reveal leaves the player in trophy_players_, where it
    // stands still and can be hovered.
    if (appearing_) {
        appearing_->update(seconds);
        if (appearing_->time() >= appearing_->play_time())
            appearing_.reset();
    }
    if (!trophy_shown_ && clock_ >= time_to_show_trophy_) {
        // Set even if the animation does not load, so the load is tried once. Both holders share
        // one player: appearing_ drives it and trophy_players_ draws it.
        trophy_shown_ = true;
        if (Player player = load_player(folder_ + "/trophies_anim/" + new_trophy_->task_set, false)) {
            appearing_ = player;
            trophy_players_.emplace_back(new_trophy_->task_set, player);
        }
    }
    if (!first_talk_started_ && clock_ >= time_to_first_talk_) {
        first_talk_started_ = true;
        // The final set's room starts past the first talk: it is not played.
        if (clock_ < time_to_end_first_talk_) {
            first_text_.clear();
            const auto& phrases = task_texts().place_phrases;
            const auto found = phrases.find(new_trophy_->place);
            // A place without phrases has neither text nor voice (a pick
            // modulo 0 would be undefined).
            if (found != phrases.end() && !found->second.empty()) {
                // The index counts from 0 and the files from 1: with four phrases, a draw of 10
                // gives index 2 and the voice "phrase_3".
                const std::size_t index = static_cast<std::size_t>(platform::rand()) % found->second.size();
                first_text_ = found->second[index];
                start_voice(first_voice_, "data_" + current_language() + "/voices/trophy_room/places/place_" +
                                              std::to_string(new_trophy_->place + 1) + "/phrase_" +
                                              std::to_string(index + 1));
            }
            first_panel_ = make_text_panel("/first_text", first_text_);
        }
    }
    // A press at second 5 sets the clock to 11, so the first panel and its voice must go before
    // the second talk starts below.
    if (first_panel_ && clock_ >= time_to_end_first_talk_) {
        first_panel_.reset();
        end_voice(first_voice_);
    }
    if (!second_talk_started_ && clock_ >= time_to_second_talk_) {
        second_talk_started_ = true;
        if (clock_ < time_to_end_second_talk_) {
            const auto& talks = task_texts().task_talks;
            const auto found = talks.find(new_trophy_->task_set);
            // A trophy without a talk still gets a panel, with empty text, because hold_clock and
            // the end of the talk work only with one.
            second_text_ = found == talks.end() ? std::wstring() : found->second;
            second_panel_ = make_text_panel("/second_text", second_text_);
            // The name comes from the saved game: only a plain one may name
            // a file.
            if (plain_voice_name(new_trophy_->task_set))
                start_voice(second_voice_, "data_" + current_language() + "/voices/trophy_room/tasks/" +
                                               new_trophy_->task_set);
        }
    }
    if (second_panel_ && clock_ >= time_to_end_second_talk_) {
        second_panel_.reset();
        end_voice(second_voice_);
    }
    if (speaker_)
        speaker_->update(seconds);
    // Unless a press jumps ahead, a second voice still playing holds the clock short of this time,
    // so the button waits for it.
    if (clock_ >= time_to_end_second_talk_)
        show_exit_button();
}

void SVTrophyRoomScreenControl::show_exit_button()
{
    if (!arrive_->is_showing("exit_button") && !arrive_->is_shown("exit_button"))
        arrive_->show("exit_button");
}

void SVTrophyRoomScreenControl::on_update(float seconds)
{
    // The text waits for the first update because the constructor cannot know whether a ceremony
    // will follow.
    if (!exit_text_made_) {
        exit_text_made_ = true;
        exit_button_->add_spot(boost::make_shared<gui::TextButtonSpot>(
                                   screen_text(ceremony_ ? "root/buttons/@exit_trophy_room"
                                                         : "root/buttons/@exit_trophy_room_home"),
                                   path_ + "/exit/text", trophy_room_manager, fonts_, true),
                               0);
    }
    // Runs before the closing test, since the exit button still slides away during the fade.
    arrive_->on_update(seconds);
    if (closing_) {
        // The fade starts at 1.0 and loses the seconds passed, so a step of 0.25 leaves 0.75. The
        // return below stops the clock, the ceremony and the hover work.
        fade_ -= seconds;
        if (fade_ <= 0.0f) {
            fade_ = 0.0f;
            finished_ = true;
        }
        return;
    }
    clock_ += seconds;
    hold_clock(first_panel_, first_voice_, time_to_end_first_talk_, seconds);
    hold_clock(second_panel_, second_voice_, time_to_end_second_talk_, seconds);
    if (ceremony_ && new_trophy_)
        run_ceremony(seconds);
    else
        show_exit_button();
    update_hover_and_tooltip(seconds);
}

const Trophies::Trophy* SVTrophyRoomScreenControl::find_shown_trophy(const std::string& name) const
{
    // The new trophy is looked up first, as the list was copied at construction and need not
    // contain it.
    if (new_trophy_ && new_trophy_->task_set == name)
        return new_trophy_.get();
    return find_trophy(trophies_, name);
}

void SVTrophyRoomScreenControl::update_hover_and_tooltip(float seconds)
{
    if (dust_)
        dust_->update(seconds);
    if (painting_)
        painting_->update(seconds);
    if (hovered_player_)
        hovered_player_->update(seconds);
    if (tooltip_) {
        // A tooltip for another name is told to hide, and the next is made only after it has died,
        // so there is one at a time. Off the trophies hovered_name_ is empty, which differs from
        // the tooltip's name and hides it too.
        if (tooltip_->trophy_name() != hovered_name_ && tooltip_->state() != TooltipRenderable::finished)
            tooltip_->set_state(TooltipRenderable::hiding);
        tooltip_->update(seconds);
        if (tooltip_->is_dead())
            tooltip_.reset();
    }
    if (!hovered_name_.empty() && !tooltip_)
        if (const Trophies::Trophy* trophy = find_shown_trophy(hovered_name_))
            if (const boost::shared_ptr<Kiln::Image> picture =
                    create_tooltip_info(*trophy, images_, fonts_, path_ + "/tooltip")) {
                tooltip_ = boost::make_shared<TooltipRenderable>(picture, hovered_name_, show_scale_k_,
                                                                 show_alpha_k_, hide_scale_k_, hide_alpha_k_);
                tooltip_->set_anchor(pointer_);
            }
}

bool SVTrophyRoomScreenControl::pixel_set(std::size_t entry, const orvel::math::Point2<int>& point)
{
    const Player& player = trophy_players_[entry].second;
    if (!player || !player->animation())
        return false;
    // The ceremony can add an entry, so the cache grows with the list. Entries are added only at
    // the end, which keeps the indexes of both matched.
    if (hits_.size() < trophy_players_.size())
        hits_.resize(trophy_players_.size());
    HitCache& hits = hits_[entry];
    // The cache holds for one animation time, and its start value of -1 forces the first fill. The
    // box is rounded outwards: from 10.4 to 20.2 it runs from 10 up to 21, a width of 11. An empty
    // box gives 0, and then each point falls outside.
    if (hits.time != player->time()) {
        hits.time = player->time();
        const orvel::kiln::a3d::Animation::Rect box = player->animation()->dimensions(hits.time);
        hits.left = static_cast<int>(std::floor(box.left));
        hits.top = static_cast<int>(std::floor(box.top));
        hits.width = std::max(0, static_cast<int>(std::ceil(box.right)) - hits.left);
        hits.height = std::max(0, static_cast<int>(std::ceil(box.bottom)) - hits.top);
        hits.pixels.assign(std::size_t(hits.width) * std::size_t(hits.height), 0);
    }
    const int column = point.x - hits.left;
    const int row = point.y - hits.top;
    if (column < 0 || row < 0 || column >= hits.width || row >= hits.height)
        return false;
    std::uint8_t& known = hits.pixels[std::size_t(row) * std::size_t(hits.width) + std::size_t(column)];
    // Only the pixel's top byte, its alpha, counts, so a pixel that is not fully clear is a hit.
    // Storing 1 or 2 keeps 0 for pixels not asked yet.
    if (known == 0)
        known = (player->get_pixel(point.x, point.y) >> 24) != 0 ? 2 : 1;
    return known == 2;
}

std::string SVTrophyRoomScreenControl::trophy_at(const orvel::math::Point2<int>& point)
{
    const orvel::math::Point2<int> origin = absolute_position();
    const orvel::math::Point2<int> local(point.x - origin.x, point.y - origin.y);
    // Runs against the drawing order, so where trophies overlap the upper one wins.
    for (std::size_t i = trophy_players_.size(); i-- > 0;) {
        if (appearing_ && trophy_players_[i].second == appearing_)
            continue;
        if (pixel_set(i, local))
            return trophy_players_[i].first;
    }
    return {};
}

orvel::kiln::AcceptResult SVTrophyRoomScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult SVTrophyRoomScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // A press already handled elsewhere must not move the clock as well.
    if (event.handled() != 0)
        return false;
    if (const auto* move = dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        pointer_ = move->position();
        const std::string name = trophy_at(pointer_);
        // The highlight is loaded only when the name changes, so moving about on one trophy does
        // not restart it.
        if (name != hovered_name_) {
            hovered_player_.reset();
            hovered_name_ = name;
            if (!name.empty())
                hovered_player_ = load_player(folder_ + "/trophies_anim/" + name + "_active", false);
        }
    } else if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // Goes to the first mark still ahead. With the default times a press at 1 leads to 3, at 5
        // to 11 and at 12 to 30; past 30 it does nothing. Without the break one press would run
        // through all three marks.
        for (const float mark : {time_to_first_talk_, time_to_second_talk_, time_to_end_second_talk_})
            if (clock_ < mark) {
                clock_ = mark;
                break;
            }
    }
    return true;
}

void SVTrophyRoomScreenControl::on_exit_pressed()
{
    if (closing_)
        return;
    if (exit_callback_)
        exit_callback_();
    fade_ = 1.0f;
    closing_ = true;
    // The picture is taken without the button, which would otherwise show twice during the fade:
    // in the still picture and sliding away. snapshot_ is still empty here, so on_draw paints the
    // live room into it.
    exit_button_->set_visible(false);
    snapshot_ = orvel::kiln::capture_control(*this);
    exit_button_->set_visible(true);
    arrive_->hide("exit_button");
}

void SVTrophyRoomScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // From the exit press on, the still picture stands for the room, so its parts fade as one.
    if (snapshot_) {
        if (fade_ > 0.0f)
            orvel::kiln::draw_image_alpha(snapshot_.get(), graphics, 0, 0, fade_, 0);
        return;
    }
    if (room_)
        graphics->DrawImage(room_.get(), 0, 0);
    if (painting_)
        painting_->render(*graphics);
    if (ceremony_ && speaker_)
        speaker_->render(*graphics);
    if (dust_)
        dust_->render(*graphics);
    for (const auto& [name, player] : trophy_players_)
        if (name != hovered_name_)
            player->render(*graphics);
    // Drawn after the other trophies, so the highlight lies on top of them; the loop above leaves
    // the hovered one out.
    if (hovered_player_)
        hovered_player_->render(*graphics);
    if (ceremony_) {
        if (first_panel_)
            first_panel_->draw(graphics);
        if (second_panel_)
            second_panel_->draw(graphics);
    }
    if (tooltip_)
        tooltip_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
