#pragma once
// The work side's information panel of a main building screen: the hero's
// job, its wage, the progress to expert and the jobs that being an expert
// here opens. Rebuilt from the catalogues on refresh. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class PropertyControlHolder;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class WorkStatControl : public orvel::kiln::Control
{
public:
    // `path`: the main screen's node; the panel's own is path + "/work_info".
    WorkStatControl(Scene* scene, const std::string& path);
    ~WorkStatControl() override;

    void refresh();
    void on_draw(Kiln::Graphics* graphics) override;

    // What refresh put in, by spot name (for the screen's readers).
    const std::vector<std::pair<std::string, std::wstring>>& texts() const { return texts_; }
    float progress() const { return progress_; }

private:
    void add_text(const std::string& spot, const std::wstring& text);

    Scene* scene_;
    std::string path_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    gui::SpotsPanel info_;
    gui::SpotsPanel title_;
    std::vector<std::pair<std::string, std::wstring>> texts_;
    float progress_ = 0;
};

} // namespace orvel::kiln_game::sun_vale
