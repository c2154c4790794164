#pragma once
// orvel::kiln_game::ash_hollow::AHMessagesSceneObject ("messages"): keeps
// the floating text that tells the player why a command of the HUD or a
// screen cannot be carried out. Once the scene's resources are ready it
// makes the text control (design "root/gui/game_screens/operation_impossible"
// of "common_property_manager_id", through operation_impossible_text_maker),
// sizes it to the application and attaches it (layer 2, order 0);
// deactivation releases it.
//
// Saved block: two int32 0 (its version and the scene object's), read and
// not examined. Main thread only.
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class OperationImpossibleTextView;

class AHMessagesSceneObject : public sun_vale::SceneObject
{
public:
    AHMessagesSceneObject();
    AHMessagesSceneObject(const AHMessagesSceneObject& other);
    AHMessagesSceneObject& operator=(const AHMessagesSceneObject&) = delete;
    ~AHMessagesSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void deactivate() override;
    void on_ready() override;

    // The scene's messages object, empty when it holds none.
    static boost::shared_ptr<AHMessagesSceneObject> find(const logic::BaseScene* scene);

    // Present from the scene's readiness to deactivation (and while a maker
    // is installed).
    const boost::shared_ptr<OperationImpossibleTextView>& text_control() const;
    // Shows the text on the control, when there is one; empty clears it.
    void show_text(const std::wstring& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::ash_hollow
