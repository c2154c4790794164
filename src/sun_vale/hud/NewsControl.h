#pragma once
// The newspaper page: today's news of the town's discounts object (the
// discount or bonus of the day with its picture, and a sales sign for a
// discount), a title and a back button. The reader closes it with the back
// button or a click outside the page; the owner polls is_closed and takes
// it away. Opened by the newspaper office, the HUD's newspaper button and
// the hero's morning. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class KilnPropertyHolder;
class PropertyControlHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

class NewsControl : public orvel::kiln::Control
{
public:
    // `path`: the page's design node (the office passes its own node +
    // "/news_screen").
    NewsControl(logic::BaseScene& scene, const std::string& path, const std::string& manager_id);
    ~NewsControl() override;

    virtual bool is_closed() const { return closed_; }

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The day's news as the page shows it (empty without news).
    const std::wstring& news_text() const { return news_text_; }
    bool shows_sales() const { return sales_.spot_count() != 0; }
    const boost::shared_ptr<Kiln::Image>& news_image() const { return news_image_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& exit_button() const { return exit_; }

protected:
    // For stand-ins of tests: an empty page.
    NewsControl();

    bool closed_ = false;

private:
    void choose_news(logic::BaseScene& scene);

    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::string path_;
    boost::shared_ptr<Kiln::Image> background_;
    boost::shared_ptr<Kiln::Image> news_image_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> news_image_spot_;
    boost::shared_ptr<Kiln::Image> title_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> title_spot_;
    gui::SpotsPanel sales_;
    gui::SpotsPanel text_;
    std::wstring news_text_;
    boost::shared_ptr<gui::ButtonWithSpots> exit_;
};

} // namespace orvel::kiln_game::sun_vale
