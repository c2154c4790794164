/*
 * Adds a column of selectable answers below the text of a balloon spot. The constructor reads the
 * sound, text key base and styles, then binds the answer list, from which set_answers() builds one
 * entry per available name. add_content() enlarges the text box to make room, and answer_rect() is
 * the one layout that measuring, drawing and pointer tests share. Pointer moves choose the
 * highlighted answer; a press acts on that answer, not on its own point, and hands its actions to
 * the dispatcher. So on_position() has to run before on_select_press() can select anything.
 */
#include "game/gui/dialogs/DialogPageQuestionSpot.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

#include "game/gui/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/dialogs/DialogSpotNames.h"
#include "kiln/graphics/Font.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/ListText.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/StaticTextMarkup.h"
#include "orvel_kiln_sound/SoundFunctions.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::kiln::KilnPropertyHolder;
using orvel::math::Box2;
using orvel::math::Dimensions2;
using orvel::math::Point2;

namespace {

// play_answer_sound() replaces %state% with "activated", "deactivated" or "selected", not with the
// names from state_name().
const char kDefaultButtonSound[] = "data/sounds/dialog_button_%state%";

// Puts the answers beside the question's own text: "a/b/@hello" gives "a/b/answers", as the slash
// before the @ is kept. A key without @ uses the shared base.
std::string default_answers_base(const std::string& text_key)
{
    const std::string::size_type at = text_key.find('@');
    if (at == std::string::npos)
        return "root/dialogs/answers";
    return text_key.substr(0, at) + "answers";
}

} // namespace

DialogPageQuestionSpot::DialogPageQuestionSpot(DialogResources* resources, DialogPageActionDispatcher* dispatcher,
                                               const ActionListReader& reader, orvel::kiln::Control* dialog_control,
                                               const std::string& path, const std::string& manager_id, bool editable)
    : DialogPageBaloonSpot(resources, dialog_control, path, manager_id, editable), dispatcher_(dispatcher),
      reader_(reader), path_(path), manager_id_(manager_id)
{
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    const std::string common = orvel::kiln::kCommonPropertyManagerId;
    if (editable) {
        // Puts the shared default where the designer sees and saves it.
        KilnPropertyHolder defaults(kDialogButtonDefaults, common);
        defaults.value(std::string("sound"), std::string(kDefaultButtonSound));
    }
    sound_holder_ = boost::make_shared<KilnPropertyHolder>(path, manager_id);
    // Linked before the read below, so that a spot without a sound of its own can take the shared
    // one. If the result is still empty, the answers are silent.
    KilnPropertyHolder::inherit_from(*sound_holder_, kDialogButtonDefaults, common);
    sound_ = sound_holder_->value(std::string("sound"), std::string());

    answers_holder_ = std::make_unique<KilnPropertyHolder>(path, manager_id);
    // Both values are bound before "answers" at the end of the constructor, since set_answers()
    // composes the text keys from this base. Texts are looked up only there, so a later change of
    // the base does not alter existing answers.
    answers_holder_->value(std::string("answers_text_key_base"), default_answers_base(text_key()),
                           make_value_updater(&answers_text_key_base_));
    answers_holder_->int_value("lines_offset", 0, make_value_updater(&lines_offset_));

    // Indexed by an answer's state: 0 is normal, 1 is highlighted. Code that uses a state checks
    // it against this size first.
    answer_styles_.resize(2);
    for (int state = 0; state < 2; ++state) {
        AnswerStyle& style = answer_styles_[state];
        style.holder = boost::make_shared<KilnPropertyHolder>(path + "/answer_states/" + state_name(state),
                                                              std::string(orvel::kiln::kLangPropertyManagerId));
        const std::string font = style.holder->value(std::string("font"), std::string());
        if (resources)
            resources->font(style.font, font, true);
        style.color = style.holder->value(std::string("color"), Kiln::Color(255, 255, 255, 255));
    }
    const boost::function<void(const std::string&)> answers = [this](const std::string& v) { set_answers(v); };
    answers_holder_->value(std::string("answers"), std::string(), make_property_value_updater(answers));
}

DialogPageQuestionSpot::~DialogPageQuestionSpot()
{
    // Goes first because its updater calls set_answers(), which works on the members cleared
    // below. highlighted_ is reset before the answers it points into.
    answers_holder_.reset();
    highlighted_ = nullptr;
    answers_.clear();
    answer_styles_.clear();
    sound_holder_.reset();
}

// The names are part of the property path, as in "/answer_states/active", so changing one cuts off
// the font and colour stored under it.
std::string DialogPageQuestionSpot::state_name(int state)
{
    switch (state) {
    case 0:
        return "normal";
    case 1:
        return "active";
    default:
        return "unknown";
    }
}

bool DialogPageQuestionSpot::answer_available(const std::string& name)
{
    if (!dispatcher_)
        return true;
    // Asked only while the list is being built, so an answer stays offered, or left out, until the
    // list is set again. Without a dispatcher every answer is offered.
    return dispatcher_->check_conditions(path_ + "/actions/" + name + "/active");
}

void DialogPageQuestionSpot::on_answer_selected(const std::string& name)
{
    if (!dispatcher_)
        return;
    // The first entry with the name wins, so of two equal names only the first one's actions can
    // run. The loop is left right after the dispatch, since the actions may have changed answers_.
    for (const auto& answer : answers_)
        if (answer->name == name) {
            dispatcher_->dispatch_actions(answer->actions);
            return;
        }
}

void DialogPageQuestionSpot::set_answers(const std::string& list)
{
    // Points into answers_, so it is cleared before the entries are released.
    highlighted_ = nullptr;
    answers_.clear();
    std::vector<std::string> names;
    orvel::split_list(list, names);
    const boost::shared_ptr<orvel::kiln::LanguageText> texts = orvel::kiln::Skin::language_text();
    for (const std::string& name : names) {
        if (name.empty() || !answer_available(name))
            continue;
        auto answer = boost::make_shared<AnswerData>();
        answer->name = name;
        // Base "root/dialogs/answers" and name "yes" look up "root/dialogs/answers/@yes".
        if (texts)
            answer->text = texts->text(answers_text_key_base_ + "/@" + name);
        const std::string actions_path = path_ + "/actions/" + name;
        answer->actions_holder = boost::make_shared<KilnPropertyHolder>(actions_path, manager_id_);
        // A raw pointer, because the answer owns the holder that receives this updater; a shared
        // one kept there would make the answer own itself and never be freed.
        AnswerData* raw = answer.get();
        KilnPropertyHolder* holder = answer->actions_holder.get();
        const boost::function<void(const std::string&)> read = [this, raw, actions_path](const std::string& text) {
            if (reader_)
                reader_(text, actions_path, manager_id_, raw->actions);
        };
        answers_.push_back(answer);
        holder->value(std::string("actions"), std::string(), properties::make_property_value_updater(read));
    }
}

void DialogPageQuestionSpot::add_content(orvel::kiln::StaticTextMarkup& text_box)
{
    // The text's own size has to be saved before the box grows, as answer_rect() centres and
    // stacks the answers by it. Text of 200x60 with answers of 240x50 makes a box of 240x110.
    text_size_ = text_box.dimensions();
    const Dimensions2<int> extent = answers_extent();
    text_box.set_dimensions({std::max(text_size_.width, extent.width), text_size_.height + extent.height});
    text_box.set_rect_align_ver(0);
}

Box2<int> DialogPageQuestionSpot::answer_rect(std::size_t index) const
{
    if (index >= answers_.size())
        return {};
    const AnswerData& answer = *answers_[index];
    // A state without a style, or a style without a font, gives an empty box, as does an index
    // past the end.
    if (answer.state < 0 || answer.state >= int(answer_styles_.size()))
        return {};
    const boost::shared_ptr<Kiln::Font>& font = answer_styles_[answer.state].font;
    if (!font)
        return {};
    const int w = font->StringWidth(answer.text);
    const int h = font->GetHeight();
    // Centred on the text's width, so an answer 80 wide under text 200 wide starts 60 further
    // right. For the row, a text height of 60, font height 20 and lines_offset_ 4 put index 2 at
    // 60 + 2 * 24 = 108. The font is that of the answer's current state, so highlighting can
    // change the box.
    const int left = position().x + content_position().x + (text_size_.width - w) / 2;
    const int top = position().y + content_position().y + text_size_.height + int(index) * (h + lines_offset_);
    return {left, top, left + w, top + h};
}

Dimensions2<int> DialogPageQuestionSpot::answers_extent() const
{
    int width = 0;
    for (const auto& answer : answers_) {
        if (answer->state < 0 || answer->state >= int(answer_styles_.size()))
            continue;
        if (const boost::shared_ptr<Kiln::Font>& font = answer_styles_[answer->state].font)
            width = std::max(width, font->StringWidth(answer->text));
    }
    // Returns early because size() - 1 would wrap around on an empty list.
    if (answers_.empty())
        return {width, 0};
    // Position and text height cancel out in the difference, so this works before the balloon is
    // placed. Three rows of height 20 with offset 4 give 68: the offset counts between rows, not
    // after the last.
    return {width, answer_rect(answers_.size() - 1).y2 - answer_rect(0).y1};
}

void DialogPageQuestionSpot::on_draw(Kiln::Graphics* graphics)
{
    DialogPageBaloonSpot::on_draw(graphics);
    if (!graphics || alpha() <= 0.0f)
        return;
    const Kiln::Color saved_color = graphics->GetColor();
    for (std::size_t i = 0; i < answers_.size(); ++i) {
        const AnswerData& answer = *answers_[i];
        if (answer.state < 0 || answer.state >= int(answer_styles_.size()))
            continue;
        const AnswerStyle& style = answer_styles_[answer.state];
        if (!style.font)
            continue;
        Kiln::Color color = style.color;
        if (alpha() < 1.0f)
            color.mAlpha = int(std::lround(color.mAlpha * alpha()));
        // Rounded to the nearest: 255 at a spot alpha of 0.5 gives 128.
        const Box2<int> rect = answer_rect(i);
        // DrawString takes the baseline, so the ascent is added to the top of the box. The clip is
        // the whole application area, not the balloon.
        style.font->DrawString(graphics, rect.x1, rect.y1 + style.font->GetAscent(), answer.text, color,
                               Kiln::Rect(0, 0, orvel::kiln::app_width(), orvel::kiln::app_height()));
    }
    graphics->SetColor(saved_color);
}

bool DialogPageQuestionSpot::on_position(const Point2<int>& point)
{
    AnswerData* found = nullptr;
    // Runs backwards so that where boxes overlap, as with a negative lines_offset_, the answer
    // drawn last wins. The decrement inside the test ends the loop after index 0 without wrapping.
    // With no hit, found stays null and the highlight is removed.
    for (std::size_t i = answers_.size(); i-- > 0;)
        if (answer_rect(i).contains(point.x, point.y)) {
            found = answers_[i].get();
            break;
        }
    highlight_(found);
    return false;
}

void DialogPageQuestionSpot::highlight_(AnswerData* answer)
{
    // Repeated moves over the same answer stop here, so a sound marks only a change. Going
    // straight from one answer to another plays "deactivated", then "activated".
    if (answer == highlighted_)
        return;
    if (highlighted_) {
        highlighted_->state = 0;
        play_answer_sound("deactivated");
    }
    highlighted_ = answer;
    if (highlighted_) {
        highlighted_->state = 1;
        play_answer_sound("activated");
    }
}

bool DialogPageQuestionSpot::on_select_press(const Point2<int>&)
{
    // With nothing highlighted the press is reported as not taken. Once actions have run,
    // highlighted_ may belong to a new list, so it is not read again.
    if (!highlighted_)
        return false;
    play_answer_sound("selected");
    // Copied: the actions may change the answer list.
    const std::string name = highlighted_->name;
    on_answer_selected(name);
    return true;
}

void DialogPageQuestionSpot::play_answer_sound(const std::string& event)
{
    if (sound_.empty())
        return;
    std::string path = sound_;
    const std::string key = "%state%";
    // Steps past the inserted text, so the search never rescans it and ends even if the event held
    // the marker. A path without the marker plays the same file for each event.
    for (std::string::size_type at = 0; (at = path.find(key, at)) != std::string::npos; at += event.size())
        path.replace(at, key.size(), event);
    play_sound_file(path);
}

void DialogPageQuestionSpot::play_sound_file(const std::string& path)
{
    orvel::kiln::sound::play_sound_file(path, false, false);
}

} // namespace orvel::kiln_game::gui
