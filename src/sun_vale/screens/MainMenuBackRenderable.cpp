/*
 * Shows a backdrop found under one resource name, which may belong to a still image or an
 * animation. build() looks it up and keeps one renderable; updating and drawing pass to that and
 * do nothing until it exists.
 */
#include "sun_vale/screens/MainMenuBackRenderable.h"

#include "a3d/Animation.h"
#include "game/gui/renderables/Animation3DRenderable.h"
#include "game/gui/renderables/ImageRenderable.h"
#include "game/gui/resources/GameResources.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

MainMenuBackRenderable::MainMenuBackRenderable(const boost::shared_ptr<GameResources>& resources,
                                               const std::string& name)
    : resources_(resources), name_(name)
{
}

MainMenuBackRenderable::~MainMenuBackRenderable() = default;

void MainMenuBackRenderable::build()
{
    // Once something was found, later calls return here; after a failed lookup build() can be
    // tried again.
    if (content_ || !resources_)
        return;
    boost::shared_ptr<Kiln::Image> image;
    resources_->get_image(image, name_);
    if (image)
        content_ = boost::make_shared<ImageRenderable>(image, 0);
    boost::shared_ptr<kiln::a3d::Animation> animation;
    resources_->get_animation(animation, name_);
    // Checked second, so an animation replaces an image of the same name.
    if (animation) {
        auto played = boost::make_shared<Animation3DRenderable>();
        played->set_animation(animation);
        content_ = played;
    }
}

void MainMenuBackRenderable::on_update(float seconds)
{
    if (content_)
        content_->update(seconds);
}

void MainMenuBackRenderable::on_draw(Kiln::Graphics* graphics)
{
    if (content_)
        content_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
