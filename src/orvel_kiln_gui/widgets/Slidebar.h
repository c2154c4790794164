#pragma once
// orvel::kiln::Slidebar: the framework's slider with skin images and bounds
// and a value callback that hears whole percents (0 to 100). It is a
// framework widget placed in a parent widget container, not a control.
// Every slide bar registers with the slide-bar registry, whose one listener
// passes the slider's value reports to it by id. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "kiln/widgets/Slider.h"
#include "orvel_kiln_gui/controls/WidgetRegistries.h"

namespace Kiln {
class WidgetContainer;
} // namespace Kiln

namespace orvel::kiln {

class Slidebar : public Kiln::Slider, private impl::SlideBarTarget
{
public:
    using Callback = boost::function<void(int)>;

    Slidebar(Kiln::WidgetContainer* parent, const boost::shared_ptr<Kiln::Image>& track,
             const boost::shared_ptr<Kiln::Image>& thumb);
    // Thumb from path + "/thumb" (a missing one throws), track from
    // path + "/track", bounds from the path.
    Slidebar(Kiln::WidgetContainer* parent, const std::string& property_path);
    ~Slidebar() override;

    void Draw(Kiln::Graphics& graphics) override;
    void set_callback(const Callback& callback);
    void set_value(float value);
    void set_percent(int percent);
    // The value x 100, truncated.
    int percent() const;
    int id() const { return mId; }

private:
    void on_slider_value(double percent) override;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
