/*
 * Finds logo files, queues them and hands them to the fader screen one at a time. Opening fills
 * two things together: the pending list, which sets the playing order, and the resource group,
 * through which the files are loaded. After that, on_calculate decides on each call whether
 * skipping is allowed, and next_logo takes entries from the front of the list. Every use of the
 * resource manager is guarded, so the screen also runs without one.
 */
#include "orvel_kiln_gui/logos/DefaultLogoScreen.h"

#include <cstring>
#include <list>
#include <set>

#include "a3d/ResourceA3d.h"
#include "kiln/app/ResourceImage.h"
#include "kiln/base/PakFile.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Folders.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "win/files.h"

namespace orvel::kiln {

namespace {

const char kGroup[] = "default_logo_screen";

struct PendingLogo
{
    int kind; // 0 image, 1 animation
    std::string path;
};

} // namespace

struct DefaultLogoScreen::Impl
{
    DefaultLogoScreen* screen;
    // Being a set, it holds a group that was added twice only once.
    std::set<std::string> preload_groups;
    std::list<PendingLogo> pending;

    // Every entry of the pattern's search but "." and "..", in search order.
    template <class Visit> static void search(const std::string& pattern, Visit visit)
    {
        WIN32_FIND_DATAA data{};
        HANDLE find = Kiln::pak_find_first(pattern.c_str(), &data);
        // A search that finds nothing, as with a missing folder, ends here without a visit, and
        // there is no handle to close.
        if (find == INVALID_HANDLE_VALUE)
            return;
        do {
            // Visiting these two would make scan treat the folder itself and its parent as
            // sub-folders.
            if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0)
                visit(std::string(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
        } while (Kiln::pak_find_next(find, &data));
        Kiln::pak_find_close(find);
    }

    // The path is queued even without a manager, because next_logo works from the list and not
    // from the group.
    void add(int kind, const std::string& path)
    {
        pending.push_back(PendingLogo{kind, path});
        if (resources::GroupResourceManager* manager = app_resource_manager())
            manager->get_group(kGroup)->add_resource(kind == 0 ? image_resource_kind() : a3d_animation_type(),
                                                     path, std::string());
    }

    void scan_animations(const std::string& folder)
    {
        search(folder + "/*.a3d", [&](const std::string& name, bool is_folder) {
            if (is_folder)
                scan_animations(folder + "/" + name);
            else
                add(1, folder + "/" + name);
        });
    }

    // The pattern does not filter by picture type, so every plain file here is queued as an image.
    // A sub-folder "intro" holding "a.a3d" queues "publisher/logo/intro/a.a3d" as an animation.
    void scan(const std::string& folder)
    {
        search(folder + "/*.*", [&](const std::string& name, bool is_folder) {
            if (is_folder)
                scan_animations(folder + "/" + name);
            else
                add(0, folder + "/" + name);
        });
    }
};

DefaultLogoScreen::DefaultLogoScreen() : m_own(std::make_unique<Impl>())
{
    m_own->screen = this;
    if (resources::GroupResourceManager* manager = app_resource_manager())
        manager->request(kGroup, 3);
    set_resource_group(kGroup);
}

DefaultLogoScreen::~DefaultLogoScreen()
{
    if (resources::GroupResourceManager* manager = app_resource_manager())
        manager->request(kGroup, 0);
}

void DefaultLogoScreen::add_preload_group(const std::string& name)
{
    m_own->preload_groups.insert(name);
}

std::size_t DefaultLogoScreen::pending_count() const
{
    return m_own->pending.size();
}

void DefaultLogoScreen::on_open()
{
    resources::GroupResourceManager* manager = app_resource_manager();
    // Emptying the group first keeps entries of an earlier opening from staying beside the new
    // ones.
    if (manager)
        manager->get_group(kGroup)->clear_resources();
    m_own->scan("publisher/logo");
    orvel::create_directories("publisher/logo/");
    m_own->scan("data/logo");
    if (manager) {
        // The group was emptied and refilled since the constructor's request, so it is requested
        // again now that its list is complete.
        manager->request(kGroup, 3);
        for (const std::string& group : m_own->preload_groups)
            manager->request(group, 2);
    }
    // The base opens last, when the pending list is already filled.
    LogoFaderScreen::on_open();
}

void DefaultLogoScreen::on_calculate()
{
    // With no manager or no preload groups this stays true, and skipping is allowed at once.
    bool loaded = true;
    if (resources::GroupResourceManager* manager = app_resource_manager()) {
        // Whether a click skips the logos hangs on how fast the loads run;
        // a demo that the command line named, recorded or played, waits for
        // them instead, so that its clicks skip alike in every run. Ordinary
        // play shows the logos while the loaders work.
        if (app_demo_named())
            manager->finish_jobs();
        for (const std::string& group : m_own->preload_groups)
            loaded = loaded && manager->is_group_loaded(group);
    }
    // Set before the base step, so that step already sees the current answer.
    set_skippable(loaded);
    LogoFaderScreen::on_calculate();
}

// Adds at most one logo per call and passes over entries that yield nothing. When the list runs
// out, it returns without adding one.
void DefaultLogoScreen::next_logo()
{
    while (!m_own->pending.empty()) {
        // The entry is copied because pop_front destroys the original.
        const PendingLogo entry = m_own->pending.front();
        m_own->pending.pop_front();
        if (entry.kind == 0) {
            // The cast gives null both for a missing resource and for one of another image class,
            // and the loop then tries the next entry.
            auto image = boost::dynamic_pointer_cast<Kiln::MemoryImage>(get_image_resource(entry.path));
            if (image) {
                add_logo(image);
                return;
            }
        } else if (auto animation = load_a3d_animation(entry.path)) {
            add_logo(animation);
            return;
        }
    }
}

} // namespace orvel::kiln
