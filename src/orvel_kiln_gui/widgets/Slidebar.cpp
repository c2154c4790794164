/*
 * Adapts the framework slider to skin images and a callback in whole percents. Each constructor
 * registers the object while building its base, because the base slider takes the returned id and
 * the registry's shared listener. Value reports come back through on_slider_value(), and the
 * destructor gives up the same id before unbinding from the parent.
 */
#include "orvel_kiln_gui/widgets/Slidebar.h"

#include "kiln/widgets/WidgetContainer.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/controls/WidgetBindings.h"

namespace orvel::kiln {

namespace {

boost::shared_ptr<Kiln::Image> skin_thumb(const std::string& path)
{
    // Without a skin this gives an empty pointer instead of failing.
    Skin* skin = Skin::instance();
    return skin ? skin->image(path + "/thumb") : boost::shared_ptr<Kiln::Image>();
}

boost::shared_ptr<Kiln::Image> skin_track(const std::string& path)
{
    Skin* skin = Skin::instance();
    return skin ? skin->find_image(path + "/track") : boost::shared_ptr<Kiln::Image>();
}

} // namespace

struct Slidebar::Impl
{
    std::string property_path;
    Callback callback;
    Kiln::WidgetContainer* parent = nullptr;
    Slidebar* slider = nullptr;
};

Slidebar::Slidebar(Kiln::WidgetContainer* parent, const boost::shared_ptr<Kiln::Image>& track,
                   const boost::shared_ptr<Kiln::Image>& thumb)
    : Kiln::Slider(track, thumb, slidebar_registry::instance().register_bar(this),
                   &slidebar_registry::instance().listener()),
      impl_(std::make_unique<Impl>())
{
    impl_->parent = parent;
    impl_->slider = this;
    // A null parent is allowed here; the slider is then not added to a container.
    if (parent)
        parent->AddChild(this);
}

Slidebar::Slidebar(Kiln::WidgetContainer* parent, const std::string& property_path)
    : Kiln::Slider(skin_track(property_path), skin_thumb(property_path),
                   slidebar_registry::instance().register_bar(this), &slidebar_registry::instance().listener()),
      impl_(std::make_unique<Impl>())
{
    impl_->property_path = property_path;
    impl_->parent = parent;
    impl_->slider = this;
    bind_slider_widget(*this, property_path, parent);
}

Slidebar::~Slidebar()
{
    slidebar_registry::instance().unregister(mId);
    unbind_widget(*this, impl_->parent);
}

void Slidebar::Draw(Kiln::Graphics& graphics)
{
    Kiln::Slider::Draw(graphics);
}

void Slidebar::set_callback(const Callback& callback)
{
    impl_->callback = callback;
}

void Slidebar::set_value(float value)
{
    SetValue(double(value));
}

void Slidebar::set_percent(int percent)
{
    // Dividing by 100.0 keeps the fraction: 45 becomes 0.45, where an integer division would give
    // 0.
    SetValue(percent / 100.0);
}

int Slidebar::percent() const
{
    return int(mValue * 100.0);
}

void Slidebar::on_slider_value(double percent)
{
    // The test is needed because calling an empty boost::function throws. The cast drops
    // fractions, so 45.9 is reported as 45.
    if (impl_->callback)
        impl_->callback(int(percent));
}

} // namespace orvel::kiln
