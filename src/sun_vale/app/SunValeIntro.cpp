/*
 * Plays the intro as a row of timed pages while their animations may still be loading.
 * load_animations stores each animation in the shared Data block and then raises a count; the main
 * thread reads the block only below those counts. update() adds up the page's time and next_page()
 * turns to the next one, where show_page() builds controls that fetch their animations by name
 * through AnimLoader. skip() and the destructor set the stop flag that ends the loading early.
 */
#include "sun_vale/app/SunValeIntro.h"

#include "a3d/AnimationLoader.h"
#include "game/gui/screens/AppSize.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/base/PakFile.h"
#include "kiln/fonts/FontHost.h"
#include "kiln/fonts/ImageFont.h"
#include "orvel/LogChannel.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

orvel::LogChannel intro_log("SunVale.Intro", orvel::LogChannel::info, 0);

// (frame, talker) of each page; -1 is none.
constexpr std::int32_t page_table[SunValeIntro::page_count][2] = {{0, 0}, {0, 1}, {0, 2}, {1, -1}, {0, 3},
                                                                  {2, -1}, {3, -1}, {4, -1}, {0, 4}};

std::string frame_file(int index)
{
    const std::string n = std::to_string(index + 1);
    return language_data_folder() + "/intro/frame_" + n + "/part_" + n + ".a3d";
}

std::string talker_file(int index)
{
    return language_data_folder() + "/intro/talker/dumb_" + std::to_string(index + 1) + ".a3d";
}

} // namespace

// The key under which a control asks for its animation, not the path it is loaded from
// (frame_file). AnimLoader's map and show_page both build it here, so the spelling has to agree
// only between those two; index 0 gives "frame_1/part_1.A3D".
std::string SunValeIntro::frame_name(int index)
{
    const std::string n = std::to_string(index + 1);
    return language_data_folder() + "/intro/frame_" + n + "/part_" + n + ".A3D";
}

std::string SunValeIntro::talker_name(int index)
{
    return language_data_folder() + "/intro/talker/Dumb_" + std::to_string(index + 1) + ".A3D";
}

SunValeIntro::AnimLoader::AnimLoader(const boost::shared_ptr<Data>& data) : data_(data)
{
    for (int i = 0; i < animation_count; ++i) {
        frames_[frame_name(i)] = i;
        talkers_[talker_name(i)] = i;
    }
}

// A count of 2 means that indices 0 and 1 are stored, so index 2 still gives null. An unknown name
// gives null too.
boost::shared_ptr<kiln::a3d::Animation> SunValeIntro::AnimLoader::load(const std::string& name)
{
    // Only what the counts say is stored may be read while the thread runs.
    if (auto found = frames_.find(name); found != frames_.end())
        return found->second < data_->frames_loaded.load() ? data_->frames[found->second] : nullptr;
    if (auto found = talkers_.find(name); found != talkers_.end())
        return found->second < data_->talkers_loaded.load() ? data_->talkers[found->second] : nullptr;
    return {};
}

void SunValeIntro::IntroFontLoader::load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    // Once a font is found, later names are not looked at. While none is found, font_ stays empty,
    // the caller's font is set to empty and the next name is tried afresh.
    if (!font_) {
        const std::string path = language_data_folder() + "/intro/" + name;
        if (Kiln::pak_file_exists(path.c_str()))
            font_ = boost::make_shared<Kiln::ImageFont>(Kiln::FontHost::Get(), path);
    }
    font = font_;
}

SunValeIntro::SunValeIntro(kiln::Control& parent, const Loader& loader, bool load_at_once)
    : parent_(parent), data_(boost::make_shared<Data>()), font_loader_(boost::make_shared<IntroFontLoader>())
{
    const Loader load = loader ? loader : Loader([](const std::string& path) {
        return kiln::a3d::load_animation(path);
    });
    // The thread holds its own pointer to the block: it never writes into
    // the intro, which a click may end while it loads.
    if (load_at_once)
        load_animations(data_, load);
    else
        thread_ = std::thread([data = data_, load] { load_animations(data, load); });
    for (const auto& entry : page_table)
        pages_.push_back(Page{entry[0], entry[1], 0.0f});
    // The property names count from 1 while timings_ counts from 0: "page_time_1" belongs to
    // pages_[0].
    kiln::KilnPropertyHolder holder("root/common/intro", kiln::kCommonPropertyManagerId);
    for (int n = 1; n <= page_count; ++n) {
        PageTiming timing;
        timing.page_time = holder.float_value("page_time_" + std::to_string(n), 5.0f);
        timing.smart_skip_time = holder.float_value("smart_skip_time_" + std::to_string(n), 1.0f);
        timings_.push_back(timing);
    }
    anim_loader_ = boost::make_shared<AnimLoader>(data_);
}

SunValeIntro::~SunValeIntro()
{
    // Set before the join, so that the wait lasts for at most the load in progress and not for all
    // that remain.
    data_->stop = true;
    if (thread_.joinable())
        thread_.join();
    // The controls were given anim_loader_ as a raw pointer, so they are let go while it still
    // exists.
    frame_control_.reset();
    talker_control_.reset();
}

// Runs on the loader thread, or on the caller's when loading at once, and touches only the data
// block. Within the frames and within the talkers the indices must rise by one from 0, because
// index + 1 is stored as the count of all loaded so far.
void SunValeIntro::load_animations(const boost::shared_ptr<Data>& data, const Loader& loader)
{
    // Page order, so that each page is ready as early as it can be.
    const std::pair<bool, int> order[] = {{true, 0},  {false, 0}, {false, 1}, {false, 2}, {true, 1},
                                          {false, 3}, {true, 2},  {true, 3},  {true, 4},  {false, 4}};
    for (const auto& [frame, index] : order) {
        if (data->stop)
            return;
        const std::string path = frame ? frame_file(index) : talker_file(index);
        boost::shared_ptr<kiln::a3d::Animation> animation;
        // An exception leaves animation null, which is then stored and counted like a missing
        // file, so the pages after it are not held up.
        try {
            animation = loader(path);
        } catch (const std::exception& e) {
            if (LogMessage m = intro_log.message(); m.stream)
                *m.stream << "The intro animation " << path << " cannot be loaded: " << e.what() << std::endl;
        }
        if (!animation)
            if (LogMessage m = intro_log.message(); m.stream)
                *m.stream << "The intro animation " << path << " is missing: its page shows nothing" << std::endl;
        if (frame) {
            // The pointer is stored before the count is raised: a reader that sees the new count
            // also sees the animation.
            data->frames[index] = animation;
            data->frames_loaded = index + 1;
        } else {
            data->talkers[index] = animation;
            data->talkers_loaded = index + 1;
        }
        if (data->frames_loaded >= 1 && data->talkers_loaded >= 1)
            data->first_page_ready = true;
    }
}

boost::shared_ptr<kiln::TextRenderControl> SunValeIntro::make_control(const std::string& name)
{
    auto control = boost::make_shared<kiln::TextRenderControl>(&parent_, font_loader_, name, anim_loader_.get());
    control->set_dimensions(gui::app_effective_size());
    return control;
}

// A control is kept when its index does not change: from page 1 (0, 0) to page 2 (0, 1) the frame
// stays and only the talker is made anew. No step in page_table changes the frame while keeping a
// talker, so a new frame does not come to lie over an old talker.
void SunValeIntro::show_page(const Page& page, const Page* previous)
{
    if (page.frame < 0)
        frame_control_.reset();
    else if (!previous || previous->frame != page.frame || !frame_control_)
        frame_control_ = make_control(frame_name(page.frame));
    // Made after the frame, so that the talker lies above it.
    if (page.talker < 0)
        talker_control_.reset();
    else if (!previous || previous->talker != page.talker || !talker_control_)
        talker_control_ = make_control(talker_name(page.talker));
}

void SunValeIntro::update(float seconds)
{
    if (!data_->first_page_ready)
        return;
    if (!first_page_shown_) {
        show_page(pages_[current_], nullptr);
        first_page_shown_ = true;
    }
    if (current_ < 0 || current_ >= static_cast<std::int32_t>(pages_.size()))
        return;
    Page& page = pages_[current_];
    // Time starts only after the first page is ready. It keeps growing on a page whose successor
    // is not loaded, so the turn is tried again at every update, and on the last page, where
    // finished() reads it.
    page.time += seconds;
    if (timings_[current_].page_time <= page.time)
        next_page();
}

void SunValeIntro::next_page()
{
    if (current_ + 1 >= static_cast<std::int32_t>(pages_.size()))
        return;
    const Page& next = pages_[current_ + 1];
    // An index of -1 is below any count, so a page without a talker waits for its frame alone.
    // Page 4 (1, -1) needs frames_loaded to be at least 2.
    if (next.frame >= data_->frames_loaded || next.talker >= data_->talkers_loaded)
        return;
    show_page(next, &pages_[current_]);
    ++current_;
}

bool SunValeIntro::finished(float* overshoot)
{
    if (pages_.empty() || current_ != static_cast<std::int32_t>(pages_.size()) - 1)
        return false;
    // With a page time of 5 and 5.2 seconds spent on the last page, the overshoot is 0.2. It is
    // written only when the result is true.
    const float over = pages_[current_].time - timings_[current_].page_time;
    if (over < 0)
        return false;
    if (overshoot)
        *overshoot = over;
    return true;
}

bool SunValeIntro::skip(bool)
{
    // On the last page any click ends the intro. Elsewhere, with a skip time of 1, a click at 0.8
    // seconds ends it and one at 1.5 turns the page.
    if (current_ + 1 >= static_cast<std::int32_t>(pages_.size()) ||
        pages_[current_].time <= timings_[current_].smart_skip_time) {
        // The intro ends here: the pages still to come are not loaded.
        data_->stop = true;
        return true;
    }
    // If the next page is not loaded yet, the click changes nothing and the present page stays.
    next_page();
    return false;
}

} // namespace orvel::kiln_game::sun_vale
