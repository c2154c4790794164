#pragma once
// What the second layer's scene and scene objects need of the screens and
// controls they open, whose classes come with the second layer's screens:
// each maker is process-wide and empty until the concern that builds the
// screen installs it. Without a maker the object opens nothing (the duel
// falls back to the first layer's screen). Tests install fakes and put the
// previous makers back. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/duel/DuelScreenView.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln_game::sun_vale {
class InventoryScreenControl;
class InventorySceneObject;
class Scene;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

// A full-screen cut-scene playing the 3D animation at a path; it raises its
// finished flag once played or skipped and never removes itself.
class CutSceneView : public orvel::kiln::Control
{
public:
    virtual bool finished() const = 0;
    // Replaces the animation's texture "@hero" (the outro's face).
    virtual void set_hero_face(const boost::shared_ptr<Kiln::Image>& face) = 0;
};

// An inventory item shown full screen, closed by the player.
class ItemScreenView : public orvel::kiln::Control
{
public:
    virtual bool closed() const = 0;
};

// The floating text that tells why a command cannot be carried out; an
// empty text clears it.
class OperationImpossibleTextView : public orvel::kiln::Control
{
public:
    virtual void show_text(const std::wstring& text) = 0;
};

using SpellsBookScreenMaker =
    boost::function<boost::shared_ptr<orvel::kiln::Control>(sun_vale::Scene* scene, const std::string& group)>;
SpellsBookScreenMaker& spells_book_screen_maker();

using TasksScreenMaker = boost::function<boost::shared_ptr<orvel::kiln::Control>(sun_vale::Scene& scene)>;
TasksScreenMaker& tasks_screen_maker();

using InventoryScreenMaker = boost::function<boost::shared_ptr<sun_vale::InventoryScreenControl>(
    sun_vale::InventorySceneObject& inventory, sun_vale::Scene* scene)>;
InventoryScreenMaker& inventory_screen_maker();

// The second layer's duel screen for a scene.
sun_vale::DuelScreenMaker& layer_duel_screen_maker();

using CutSceneMaker =
    boost::function<boost::shared_ptr<CutSceneView>(const std::string& path, bool can_skip, sun_vale::Scene& scene)>;
CutSceneMaker& cut_scene_maker();

using ItemScreenMaker =
    boost::function<boost::shared_ptr<ItemScreenView>(const std::string& path, sun_vale::Scene& scene)>;
ItemScreenMaker& item_screen_maker();

// The text control of the design path in the property manager.
using OperationImpossibleTextMaker = boost::function<boost::shared_ptr<OperationImpossibleTextView>(
    sun_vale::Scene& scene, const std::string& manager_id, const std::string& path)>;
OperationImpossibleTextMaker& operation_impossible_text_maker();

} // namespace orvel::kiln_game::ash_hollow
