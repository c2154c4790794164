#include "ash_hollow/menu/AHCreditsScreenControl.h"

#include "game/gui/resources/GameResources.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Image.h"
#include "orvel/LogChannel.h"
#include "orvel/MathUtils.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const credits_path = "root/common/credits";
const char* const credits_manager = "common_property_manager_id";
constexpr int credits_escape_key = 27;
constexpr float default_scroll_speed = 50.0f;
// Pixels per second; far more than any screen, far less than the loop's top
// could take past the int range in a frame.
constexpr float max_scroll_speed = 1.0e5f;

} // namespace

struct AHCreditsScreenControl::Impl
{
    explicit Impl(const std::string& path)
        : holder(path, credits_manager), logo_holder(path + "/logo", credits_manager)
    {
    }

    orvel::kiln::KilnPropertyHolder holder;
    float opacity = 0.0f;
    bool finished = false;
    bool closing = false;
    boost::shared_ptr<Kiln::Image> credits_image;
    boost::shared_ptr<Kiln::Image> logo_image;
    orvel::math::Point2<int> logo_position{0, 0};
    orvel::kiln::KilnPropertyHolder logo_holder;
    float top = 0.0f;
    float scroll_speed = default_scroll_speed;
    int x_offset = 0;
};

AHCreditsScreenControl::AHCreditsScreenControl(const boost::shared_ptr<GameResources>& resources)
    : impl_(std::make_unique<Impl>(sun_vale::wide_resource_name(credits_path)))
{
    Impl& d = *impl_;
    // The updaters write into the record, which lives as long as the holders.
    d.scroll_speed = d.holder.float_value("scroll_speed", d.scroll_speed,
                                          orvel::properties::make_value_updater<float>(&d.scroll_speed));
    d.x_offset = d.holder.int_value("credits_image_x_offset", d.x_offset,
                                    orvel::properties::make_value_updater<int>(&d.x_offset));
    if (resources) {
        resources->get_image(d.credits_image, "credits/credits_image");
        resources->get_image(d.logo_image, d.logo_holder.value("image", std::string("credits/logo")));
    }
    if (!d.credits_image)
        if (orvel::LogMessage m = orvel::default_warning_log().message(); m.stream)
            // The window still fades and ends on a press, so it never stays modal and unseen for long.
            *m.stream << "The credits picture \"credits/credits_image\" is missing" << std::endl;
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        set_dimensions({app->EffectiveWidth(), app->EffectiveHeight()});
    d.top = static_cast<float>(dimensions().height);
    d.logo_position = d.logo_holder.value(
        "position", orvel::math::Point2<int>(0, 0),
        orvel::properties::make_value_updater<orvel::math::Point2<int>>(&d.logo_position));
}

AHCreditsScreenControl::~AHCreditsScreenControl() = default;

bool AHCreditsScreenControl::finished() const
{
    return impl_->finished;
}
bool AHCreditsScreenControl::closing() const
{
    return impl_->closing;
}
float AHCreditsScreenControl::opacity() const
{
    return impl_->opacity;
}
float AHCreditsScreenControl::top() const
{
    return impl_->top;
}
float AHCreditsScreenControl::scroll_speed() const
{
    return impl_->scroll_speed;
}
int AHCreditsScreenControl::x_offset() const
{
    return impl_->x_offset;
}
const orvel::math::Point2<int>& AHCreditsScreenControl::logo_position() const
{
    return impl_->logo_position;
}

const boost::shared_ptr<Kiln::Image>& AHCreditsScreenControl::credits_image() const
{
    return impl_->credits_image;
}
const boost::shared_ptr<Kiln::Image>& AHCreditsScreenControl::logo_image() const
{
    return impl_->logo_image;
}

orvel::math::Point2<int> AHCreditsScreenControl::image_position() const
{
    const int image_width = impl_->credits_image ? impl_->credits_image->GetWidth() : 0;
    // Integer division rounds toward zero for a picture wider than the window too.
    return {(dimensions().width - image_width) / 2 + impl_->x_offset, static_cast<int>(impl_->top)};
}

orvel::kiln::AcceptResult AHCreditsScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHCreditsScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // A press or Escape leaves, as every window of the menu is left.
    const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event);
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event) || (key && key->key() == credits_escape_key))
        impl_->closing = true;
    // Modal: nothing under the credits gets input.
    return true;
}

void AHCreditsScreenControl::on_update(float seconds)
{
    Impl& d = *impl_;
    // The design's speed, which its updater may change at any time, is read
    // as the layer reads saved numbers: a NaN scrolls at the default speed, and
    // the picture only ever moves up, so that its top stays between the window's
    // height and the loop point and never leaves the int range it is drawn at.
    const float speed = orvel::math::clamp_number(d.scroll_speed, 0.0f, max_scroll_speed, default_scroll_speed);
    d.top -= speed * seconds;
    // Without a picture the top loops as a picture of no height would, so it
    // stays in range there too.
    const float picture_height = d.credits_image ? static_cast<float>(d.credits_image->GetHeight()) : 0.0f;
    if (picture_height + d.top <= 0.0f)
        d.top = static_cast<float>(dimensions().height);
    if (d.closing) {
        d.opacity -= seconds;
        if (d.opacity <= 0.0f) {
            d.opacity = 0.0f;
            d.finished = true;
        }
    } else {
        d.opacity += seconds;
    }
    d.opacity = std::clamp(d.opacity, 0.0f, 1.0f);
}

void AHCreditsScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    Impl& d = *impl_;
    if (d.credits_image) {
        const orvel::math::Point2<int> at = image_position();
        orvel::kiln::draw_image_alpha(d.credits_image.get(), graphics, at.x, at.y, d.opacity, 0);
    }
    if (d.logo_image)
        orvel::kiln::draw_image(d.logo_image, graphics, d.logo_position.x, d.logo_position.y);
}

} // namespace orvel::kiln_game::ash_hollow
