#pragma once
// The character part of the make-character window: the preview of the
// hero's image of the chosen set over a back picture, the head arrows (and
// for "girl_set" the hair arrows and title) and the name field, a one-line
// framework edit field of at most "max_chars" characters whose looks follow
// their design through value updaters. Heads are groups of `step` part sets
// of the "head" part (1 for "boy_set", 3 otherwise: a set is group x 3 +
// hair style); the girls' head group 3 is skipped. After every change the
// body takes the head's colours. Design at the path given (common manager,
// texts from the language manager). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class EditBox;
}
namespace orvel::kiln_game {
class GameResources;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}
namespace orvel::kiln_game::sun_vale {
class SubjectImage;
}

namespace orvel::kiln_game::ash_hollow {

class MakeCharacterControl : public orvel::kiln::Control
{
public:
    MakeCharacterControl(const std::string& path, const std::string& character_set, const logic::BaseScene* scene,
                         const boost::shared_ptr<GameResources>& resources);
    ~MakeCharacterControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Cut to the field's maximum length.
    void set_name_text(const std::wstring& text);
    std::wstring name_text() const;
    int max_chars() const;

    void prev_head();
    void next_head();
    void prev_hair();
    void next_hair();

    const boost::shared_ptr<sun_vale::SubjectImage>& current_image() const;
    const std::string& character_set() const;
    int step() const;
    bool has_hair_buttons() const;
    orvel::kiln::EditBox* name_field() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
