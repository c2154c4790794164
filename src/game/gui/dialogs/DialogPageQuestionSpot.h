#pragma once
// orvel::kiln_game::gui::DialogPageQuestionSpot: the dialog page spot of kind
// "question", a speech balloon whose text asks a question followed by the
// answers the player can click. The page description lists the answers by
// name; an answer whose "active" conditions do not hold when the list is
// read is not offered. The answer under the cursor is highlighted (its own
// font and colour); a select press on it hands its action list to the
// page's action dispatcher. Answers are drawn over the cached balloon image
// every frame, so highlighting renders nothing. The fonts of the answer
// styles are shared with the dialog resources, so a resource that drops its
// font never leaves the spot drawing with a dead one. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "game/gui/dialogs/DialogPageBaloonSpot.h"
#include "kiln/graphics/Color.h"
#include "orvel/Math2D.h"

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game {
struct NamedProperties;
}

namespace orvel::kiln_game::gui {

class DialogPageActionDispatcher;

class DialogPageQuestionSpot : public DialogPageBaloonSpot
{
public:
    using ActionList = std::list<boost::shared_ptr<orvel::kiln_game::NamedProperties>>;
    // (list text, node path, property manager id, out list of records).
    using ActionListReader =
        boost::function<void(const std::string&, const std::string&, const std::string&, ActionList&)>;

    struct AnswerData
    {
        std::string name;
        std::wstring text;
        int state = 0; // 0 normal, 1 active; indexes the answer styles
        ActionList actions;
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> actions_holder;
    };

    struct AnswerStyle
    {
        // Shared with the dialog resources; none: answers in this state are
        // neither drawn nor hit.
        boost::shared_ptr<Kiln::Font> font;
        Kiln::Color color{255, 255, 255, 255};
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
    };

    DialogPageQuestionSpot(DialogResources* resources, DialogPageActionDispatcher* dispatcher,
                           const ActionListReader& reader, orvel::kiln::Control* dialog_control,
                           const std::string& path, const std::string& manager_id, bool editable);
    ~DialogPageQuestionSpot() override;

    bool on_position(const orvel::math::Point2<int>& point) override;
    bool on_select_press(const orvel::math::Point2<int>& point) override;

    // True without a dispatcher; otherwise whether the answer's "active"
    // conditions hold.
    virtual bool answer_available(const std::string& name);
    // Runs the named answer's action list through the dispatcher.
    virtual void on_answer_selected(const std::string& name);

    // Rebuilds the answers from a ";"-separated list of names.
    void set_answers(const std::string& list);

    // In dialog-control coordinates; empty when the answer's style has no
    // font. Answers are centred on the width of the question's own text.
    orvel::math::Box2<int> answer_rect(std::size_t index) const;
    orvel::math::Dimensions2<int> answers_extent() const;

    // "normal", "active", anything else "unknown".
    static std::string state_name(int state);

    const std::vector<boost::shared_ptr<AnswerData>>& answers() const { return answers_; }
    const AnswerData* highlighted() const { return highlighted_; }
    const AnswerStyle& answer_style(int state) const { return answer_styles_[state]; }
    const std::string& answers_text_key_base() const { return answers_text_key_base_; }
    int lines_offset() const { return lines_offset_; }
    const std::string& sound() const { return sound_; }
    const orvel::math::Dimensions2<int>& text_size() const { return text_size_; }

protected:
    void on_draw(Kiln::Graphics* graphics) override;
    void add_content(orvel::kiln::StaticTextMarkup& text_box) override;
    // The sound path with "%state%" made the event's name, played once.
    void play_answer_sound(const std::string& event);
    // Where the answer sounds go: the engine's sound player.
    virtual void play_sound_file(const std::string& path);

private:
    void highlight_(AnswerData* answer);

    DialogPageActionDispatcher* dispatcher_;
    ActionListReader reader_;
    std::string path_;
    std::string manager_id_;
    std::string answers_text_key_base_;
    int lines_offset_ = 0;
    std::string sound_;
    orvel::math::Dimensions2<int> text_size_{0, 0};
    // The spot's own node: the answers, their text base and line offset.
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> answers_holder_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> sound_holder_;
    std::vector<AnswerStyle> answer_styles_;
    AnswerData* highlighted_ = nullptr;
    std::vector<boost::shared_ptr<AnswerData>> answers_;
};

} // namespace orvel::kiln_game::gui
