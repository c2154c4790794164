#pragma once
// orvel::kiln_game::BaseRenderable: what a game screen, dialog page or menu
// draws besides its controls: an object with a per-frame update and a draw,
// kept in a RenderableLayers. Always held by boost::shared_ptr; the layers
// share ownership with the creator. A renderable that dies (its own choice,
// or the layers' clear) leaves its layer at the next update of that layer.
// Main thread only.

#include <cstdint>

namespace Kiln {
class Graphics;
}

namespace orvel::kiln_game {

class RenderableLayers;

class BaseRenderable
{
public:
    BaseRenderable() = default;
    virtual ~BaseRenderable() = default;
    BaseRenderable(const BaseRenderable&) = delete;
    BaseRenderable& operator=(const BaseRenderable&) = delete;

    // Calls on_update whatever the visible and dead flags say.
    void update(float seconds) { on_update(seconds); }
    // Calls on_draw only while visible.
    void draw(Kiln::Graphics* graphics);
    // The first call sets the dead flag and calls on_die; later calls do nothing.
    void die();
    // Lets a dead renderable that its layer has not removed yet live on.
    void revive() { dead_ = false; }
    bool is_dead() const { return dead_; }

    // A changed level makes the owner sort its layers at its next update.
    void set_deep_level(int32_t level);
    int32_t deep_level() const { return deep_level_; }
    // A change calls on_visibility_changed.
    void set_visible(bool visible);
    void hide() { set_visible(false); }
    bool is_visible() const { return visible_; }

    // The layers object the renderable belongs to; null when it belongs to none.
    RenderableLayers* owner() const { return owner_; }

protected:
    virtual void on_update(float) {}
    // Right after joining a layer; owner() is already set.
    virtual void on_added() {}
    // Once, from die: release what the renderable holds.
    virtual void on_die() {}
    virtual void on_visibility_changed() {}
    virtual void on_draw(Kiln::Graphics* graphics) = 0;

private:
    friend class RenderableLayers;

    RenderableLayers* owner_ = nullptr;
    int32_t deep_level_ = 0;
    bool visible_ = true;
    bool dead_ = false;
};

} // namespace orvel::kiln_game
