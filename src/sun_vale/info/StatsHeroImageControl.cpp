/*
 * Draws the hero's picture, centred, over a background picture. The constructor gives the control
 * the window's rectangle, builds the layout holder on it, then loads the background and places the
 * figure by the size the control has by then; on_draw only paints what was built. The two child
 * layout nodes are kept for the panel's life, because their updaters carry later changes of
 * position and offset into the record that on_draw reads.
 */
#include "sun_vale/info/StatsHeroImageControl.h"

#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/characters/SubjectImageSpot.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

using orvel::math::Point2;
using orvel::math::Vector2;

const std::string figure_manager_id = "common_property_manager_id";

// Runs inside the holder's initialiser, so the control already has the window's rectangle when the
// holder is constructed on it.
orvel::kiln::Control* seeded_figure_control(orvel::kiln::Control& control)
{
    control.set_position({0, 0});
    control.set_dimensions({window_width(), window_height()});
    return &control;
}

} // namespace

struct StatsHeroImageControl::Impl
{
    Impl(StatsHeroImageControl& control, Scene& town, const std::string& path)
        : scene(&town),
          holder(seeded_figure_control(control), path, Point2<int>(0, 0),
                 orvel::math::Dimensions2<int>(window_width(), window_height()), figure_manager_id),
          path_(path)
    {
    }

    void load_background();
    void build_figure(const orvel::math::Dimensions2<int>& panel);
    void set_figure_offset(const Vector2<int>& offset);

    Scene* scene;
    orvel::kiln::PropertyControlHolder holder;
    boost::shared_ptr<Kiln::Image> background;
    Point2<int> background_position{0, 0};
    std::unique_ptr<SubjectImageSpot> figure;
    // The figure's top-left corner at a zero offset, not the middle of the panel. Kept so that a
    // changed offset can be applied without measuring again.
    int centre_x = 0;
    int centre_y = 0;
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> child_holders;
    std::string path_;
};

// The position is followed through its updater, while the picture's name is read only once. An
// empty name or absent resources leave the background null, and on_draw skips it.
void StatsHeroImageControl::Impl::load_background()
{
    auto node = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path_ + "/background", figure_manager_id);
    background_position = node->value("position", Point2<int>(0, 0),
                                      orvel::properties::make_value_updater(&background_position));
    const std::string picture = node->value("path", std::string());
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene))
        if (!picture.empty())
            background = resources->image(picture);
    child_holders.push_back(node);
}

// Centres by half of the spare room: a 300 by 400 panel and a 100 by 200 figure give the corner
// (100, 100), and an offset of (5, -10) moves it to (105, 90). A figure larger than the panel gets
// a negative corner and hangs over on both sides. The scale is read once.
void StatsHeroImageControl::Impl::build_figure(const orvel::math::Dimensions2<int>& panel)
{
    auto node = boost::make_shared<orvel::kiln::KilnPropertyHolder>(path_ + "/subject_image", figure_manager_id);
    const float scale = node->float_value("scale", 1.0f);
    HeroSceneObject* hero = scene->hero.get();
    // Without a figure the local node is dropped here, as there is no offset to follow.
    if (!hero || !hero->image || hero->image->subject() == "default")
        return;
    figure = std::make_unique<SubjectImageSpot>(hero->image->create_image(), scale);
    const orvel::math::Dimensions2<int> size = figure->dimensions();
    centre_x = (panel.width - size.width) / 2;
    centre_y = (panel.height - size.height) / 2;
    // The centre must be known before this call, which places the figure at once. The updater
    // captures this record, so its node must not outlive it.
    set_figure_offset(node->value("offset", Vector2<int>(0, 0),
                                  orvel::properties::make_property_value_updater<Vector2<int>>(
                                      [this](const Vector2<int>& offset) { set_figure_offset(offset); })));
    child_holders.push_back(node);
}

// Counts from the stored centre, so offsets replace each other and do not add up.
void StatsHeroImageControl::Impl::set_figure_offset(const Vector2<int>& offset)
{
    if (figure)
        figure->set_position({centre_x + offset.x, centre_y + offset.y});
}

StatsHeroImageControl::StatsHeroImageControl(const std::string& path, Scene& scene)
    : impl_(std::make_unique<Impl>(*this, scene, path))
{
    impl_->load_background();
    impl_->build_figure(dimensions());
}

StatsHeroImageControl::~StatsHeroImageControl()
{
    // The property updaters point into the record: they go first.
    impl_->child_holders.clear();
}

void StatsHeroImageControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (impl_->background)
        graphics->DrawImage(impl_->background.get(), impl_->background_position.x, impl_->background_position.y);
    if (impl_->figure && impl_->figure->visible())
        impl_->figure->draw(graphics);
}

// Borrowed: the panel keeps ownership, so the pointer is good only as long as the panel.
SubjectImageSpot* StatsHeroImageControl::figure() const
{
    return impl_->figure.get();
}

Point2<int> StatsHeroImageControl::background_position() const
{
    return impl_->background_position;
}

} // namespace orvel::kiln_game::sun_vale
