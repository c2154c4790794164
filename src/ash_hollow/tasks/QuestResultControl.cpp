/*
 * Draws a bar that shrinks as the current quest's time runs out, with a mark for each whole day
 * and an icon at each result's time limit. on_update compares the current quest with the last one
 * seen, lays marks and icons out when it changes, and works out which result can still be reached.
 * on_draw only uses what the update stored, so nothing appears before the first update. Images and
 * positions come from property holders, and the elapsed time from a function that can be replaced.
 */
#include "ash_hollow/tasks/QuestResultControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/AnyValueUpdater.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/tasks/QuestResultKind.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <list>
#include <map>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string quest_result_path = "root/gui/quest-result-control";

// Days since the current task set began. A scene that is not a town counts as no time passed.
float quest_task_set_days(const logic::BaseScene& scene)
{
    const auto* town = dynamic_cast<const sun_vale::Scene*>(&scene);
    if (!town)
        return 0.0f;
    const sun_vale::TaskSetStanding standing = sun_vale::task_set_standing(*town);
    return standing.now - standing.start;
}

} // namespace

// Equal neighbours pass: {2, 2, 5} is ascending, {5, 2, 7} is not.
bool quest_limits_ascending(const std::array<float, 3>& limits)
{
    std::array<float, 3> sorted = limits;
    std::sort(sorted.begin(), sorted.end());
    return sorted == limits;
}

struct QuestResultControl::Impl
{
    // The position comes from the layout and the offset from a property. They are stored apart and
    // added when drawing, so a changed offset needs no new layout.
    struct Icon
    {
        boost::shared_ptr<Kiln::Image> image;
        orvel::math::Vector2<float> position{0.0f, 0.0f};
        orvel::math::Vector2<float> offset{0.0f, 0.0f};
        // Made at the first layout and kept: its offset is followed live.
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> holder;
    };

    Impl(QuestResultControl* owner, const std::string& path, const logic::BaseScene* owner_scene)
        : scene(owner_scene), layout_holder(owner, path, texts::common_property_manager_id)
    {
        // A local holder: bar size and start are read once here. The border and progress holders
        // are kept in the holders list instead, because their positions are bound to updaters that
        // write into this object.
        orvel::kiln::KilnPropertyHolder stick(quest_result_path + "/stick",
                                              texts::common_property_manager_id);
        bar_size = stick.value<orvel::math::Dimensions2<int>>("dimensions", {0, 0});
        bar_start = stick.value<orvel::math::Point2<int>>("start_position", {0, 0});

        auto border = boost::make_shared<orvel::kiln::KilnPropertyHolder>(quest_result_path + "/border",
                                                                          texts::common_property_manager_id);
        if (const boost::shared_ptr<Kiln::Image> image = resource(*border)) {
            border->value<orvel::math::Point2<int>>(
                "position", {0, 0},
                orvel::properties::make_property_value_updater<orvel::math::Point2<int>>(
                    [this](const orvel::math::Point2<int>& at) { frame.set_position(at); }));
            frame.set_image(image);
            frame.set_dimensions({image->GetWidth(), image->GetHeight()});
            holders.push_back(border);
        }
        day_mark = resource(stick);
        auto progress = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
            quest_result_path + "/progress", texts::common_property_manager_id);
        progress_image = resource(*progress);
        progress->value<orvel::math::Point2<int>>("position", {0, 0},
                                                  orvel::properties::make_value_updater(&progress_position));
        holders.push_back(progress);
    }

    boost::shared_ptr<Kiln::Image> resource(orvel::kiln::KilnPropertyHolder& holder) const
    {
        return scene_image(scene, holder.value("path", std::string()));
    }

    // Without a scene or a function no time has passed, which gives a full bar.
    float elapsed() const { return scene && elapsed_days ? elapsed_days(*scene) : 0.0f; }

    void update()
    {
        const auto* table = dynamic_cast<const sun_vale::SceneObjectTable*>(scene);
        const boost::shared_ptr<sun_vale::QuestsSceneObject::QuestData> quest =
            table && table->quests ? table->quests->current_quest()
                                   : boost::shared_ptr<sun_vale::QuestsSceneObject::QuestData>();
        // Quests are compared by pointer, so the layout is made once for each quest object, and
        // limits altered inside the same object later do not move anything. current must be set
        // before layout, which reads it. The last limit must be above zero because the layout
        // divides by it.
        if (quest != current) {
            current = quest;
            laid_out = quest && quest->result_time[2] > 0.0f && quest_limits_ascending(quest->result_time);
            if (laid_out)
                layout();
        }
        reached = 3;
        if (current) {
            const float days = elapsed();
            // Finds the first limit that has not passed. With limits 2, 4 and 6, day 3 gives 1,
            // day 4 still gives 1 because an equal time counts, and day 7 leaves 3, meaning that
            // no result can be reached and the control is hidden.
            for (int i = 0; i < 3; ++i)
                if (current->result_time[static_cast<std::size_t>(i)] >= days) {
                    reached = i;
                    break;
                }
        }
        shown = laid_out && reached != 3;
    }

    void layout()
    {
        total = current->result_time[2];
        place_day_marks(bar_start, bar_size.width, day_mark ? day_mark->GetWidth() : 0);
        place_icons(frame.rectangle().mX, frame.dimensions().width);
    }

    void place_day_marks(const orvel::math::Point2<int>& start, int width, int mark_width)
    {
        // The number of whole days marked, leaving out one that would fall less than half a day
        // before the end. A total of 5 gives 4, a total of 4.2 gives 3, and a total below 1.5
        // gives none.
        const int n = static_cast<int>(total - 0.5f);
        day_marks.clear();
        if (n <= 0)
            return;
        // One step is one day's width. With total 5, width 100, start 10 and a mark 4 wide, t is
        // 80, step 20 and first 30. Half the mark's width is then taken off to centre it, so the
        // marks land at 28, 48, 68 and 88. From right to left they stand for one, two, three and
        // four days elapsed.
        const float t = static_cast<float>(n) / total * static_cast<float>(width);
        const float step = t / static_cast<float>(n);
        const float first = static_cast<float>(start.x) + (static_cast<float>(width) - t);
        for (int i = 0; i < n; ++i)
            day_marks.emplace_back(first + static_cast<float>(i) * step -
                                       static_cast<float>(mark_width) * 0.5f,
                                   static_cast<float>(start.y));
    }

    void place_icons(int left, int frame_width)
    {
        // The loop has no condition because it must leave after bronze, before stepping past the
        // last kind. It relies on the kinds having consecutive values that also serve as indices
        // into result_time.
        for (auto kind = sun_vale::QuestResultKind::gold;;) {
            Icon& icon = icons[kind];
            const std::size_t index = static_cast<std::size_t>(kind);
            // Done once for each kind. Later layouts reuse the holder and only move the icon, so
            // the holders list does not grow with each quest.
            if (!icon.holder) {
                icon.holder = boost::make_shared<orvel::kiln::KilnPropertyHolder>(
                    quest_result_path + "/icons/" + sun_vale::name_of(kind),
                    texts::common_property_manager_id);
                icon.image = resource(*icon.holder);
                auto follower = sun_vale::make_any_value_updater(kind);
                follower->function = [this](sun_vale::QuestResultKind which, const std::string& text) {
                    set_icon_offset(which, text);
                };
                icon.holder->value("offset", "0; 0", follower);
                holders.push_back(icon.holder);
            }
            // Places the icon where the bar's end will be when that limit is reached. With a frame
            // 200 wide at 0 and a total of 5, a limit of 2 goes to 120, and a limit equal to the
            // total goes to the left edge.
            icon.position = {static_cast<float>(left) + static_cast<float>(frame_width) *
                                                            (1.0f - current->result_time[index] / total),
                             0.0f};
            if (kind == sun_vale::QuestResultKind::bronze)
                break;
            kind = static_cast<sun_vale::QuestResultKind>(static_cast<int>(kind) + 1);
        }
    }

    void set_icon_offset(sun_vale::QuestResultKind kind, const std::string& text)
    {
        orvel::math::Point2<int> at{0, 0};
        // Text that cannot be parsed leaves the previous offset in place.
        if (orvel::kiln::from_property_text(text, at))
            icons[kind].offset = {static_cast<float>(at.x), static_cast<float>(at.y)};
    }

    // The share of time left, 1 at the start and 0 at the last limit. It turns negative past that
    // limit, and -1 stands for a total that is not set.
    float fraction() const { return total > 0.0f ? 1.0f - elapsed() / total : -1.0f; }

    int progress_width() const
    {
        // An image 200 wide with 1 of 4 days elapsed gives 150. Negative shares become -1, which
        // draw takes as no bar, whereas 0 is a valid, empty bar.
        const float part = fraction();
        if (!progress_image || part < 0.0f)
            return -1;
        return static_cast<int>(static_cast<float>(progress_image->GetWidth()) * part);
    }

    void draw(Kiln::Graphics& graphics)
    {
        // The order decides what covers what: the bar lies at the bottom, then the day marks, the
        // frame above them and the icons on top.
        const int width = progress_width();
        if (width >= 0)
            graphics.DrawImage_src(progress_image.get(), progress_position.x, progress_position.y,
                                   Kiln::Rect(0, 0, width, progress_image->GetHeight()));
        if (day_mark)
            for (const auto& mark : day_marks)
                graphics.DrawImage(day_mark.get(), static_cast<int>(mark.x), static_cast<int>(mark.y));
        frame.draw(graphics);
        for (const auto& [kind, icon] : icons)
            if (static_cast<int>(kind) >= reached && icon.image)
                graphics.DrawImage(icon.image.get(), static_cast<int>(icon.position.x + icon.offset.x),
                                   static_cast<int>(icon.position.y + icon.offset.y));
    }

    // Not owned, and read on each update, so the scene has to outlive the control.
    const logic::BaseScene* scene;
    orvel::kiln::PropertyControlHolder layout_holder;
    orvel::kiln::ImageSpot frame;
    boost::shared_ptr<Kiln::Image> day_mark;
    boost::shared_ptr<Kiln::Image> progress_image;
    orvel::math::Point2<int> progress_position{0, 0};
    std::vector<orvel::math::Vector2<float>> day_marks;
    float total = 0.0f;
    boost::shared_ptr<sun_vale::QuestsSceneObject::QuestData> current;
    bool laid_out = false;
    std::map<sun_vale::QuestResultKind, Icon> icons;
    // Keeps the holders with bound updaters alive as long as this object, since those updaters
    // write into its members.
    std::list<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> holders;
    orvel::math::Dimensions2<int> bar_size{0, 0};
    orvel::math::Point2<int> bar_start{0, 0};
    bool shown = false;
    // 0 to 2 is an index into the quest's limits; 3 means that none can be reached or that there
    // is no quest.
    int reached = 3;
    ElapsedDays elapsed_days = quest_task_set_days;
};

QuestResultControl::QuestResultControl(const std::string& property_path, const logic::BaseScene* scene)
    : impl_(new Impl(this, property_path, scene))
{
}

QuestResultControl::~QuestResultControl()
{
    delete impl_;
}

void QuestResultControl::on_update(float)
{
    impl_->update();
}

void QuestResultControl::on_draw(Kiln::Graphics* graphics)
{
    if (graphics && impl_->shown)
        impl_->draw(*graphics);
}

void QuestResultControl::set_elapsed_days(const ElapsedDays& elapsed)
{
    impl_->elapsed_days = elapsed;
}

bool QuestResultControl::shown() const
{
    return impl_->shown;
}

bool QuestResultControl::laid_out() const
{
    return impl_->laid_out;
}

int QuestResultControl::reached() const
{
    return impl_->reached;
}

const std::vector<orvel::math::Vector2<float>>& QuestResultControl::day_marks() const
{
    return impl_->day_marks;
}

orvel::math::Vector2<float> QuestResultControl::icon_place(int kind) const
{
    // Looked up with find so that asking does not create an entry. A kind that has not been laid
    // out yet gives the origin.
    const auto found = impl_->icons.find(static_cast<sun_vale::QuestResultKind>(kind));
    if (found == impl_->icons.end())
        return {0.0f, 0.0f};
    return {found->second.position.x + found->second.offset.x,
            found->second.position.y + found->second.offset.y};
}

std::size_t QuestResultControl::holder_count() const
{
    return impl_->holders.size();
}

int QuestResultControl::progress_width() const
{
    return impl_->progress_width();
}

} // namespace orvel::kiln_game::ash_hollow
