// The engine application's resource manager: the group resource manager,
// started with its state file, and the engine's loaders and path localiser.

#include "orvel_kiln_app/App.h"

#include "a3d/ResourceA3d.h"
#include "kiln/base/PakFile.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln/CurrentLanguage.h"
#include "orvel_kiln/PathLocalizer.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln_app/AppConfigValues.h"
#include "orvel_kiln_gui/common/GuiApp.h"
#include "orvel_kiln_sound/ResourceSoundLoader.h"
#include "orvel_kiln_sound/SoundResources.h"
#include "resources/GroupResourceManager.h"

namespace orvel::kiln {

namespace {

// The state file is served from the pack archives first, then the disk.
bool read_pak_file(const std::string& path, std::string& bytes)
{
    // A failed open is the one case that gives false, and bytes is then left untouched.
    Kiln::PakFileHandle* file = Kiln::pak_file_open(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[65536];
    int got = 0;
    // Each chunk is appended, so text already in bytes stays in front. An empty file adds nothing
    // and still counts as a success.
    while ((got = Kiln::pak_file_read(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, static_cast<size_t>(got));
    Kiln::pak_file_close(file);
    return true;
}

} // namespace

void App::MakeResourceManager()
{
    std::unique_ptr<orvel::resources::GroupResourceManager> manager =
        orvel::resources::GroupResourceManager::create();
    // With no group manager the base class makes the resource manager instead, and none of the
    // group settings below apply.
    if (!manager) {
        if (LogMessage m = default_info_log().message(); m.stream)
            *m.stream << "The installed creator made no group resource manager; the framework's resource "
                         "manager serves"
                      << std::endl;
        KilnAppBase::MakeResourceManager();
        return;
    }
    // Taken before the move, which leaves the local pointer null; the object itself stays where it
    // is, so the reference remains valid.
    orvel::resources::GroupResourceManager& group = *manager;
    mResourceManager = std::move(manager);
    // Screens and loading screens reach it without knowing the application.
    set_app_resource_manager(&group);
    // The thread count and the file source are set before start, which is handed the state file's
    // path.
    group.set_loader_thread_count(4);
    group.set_file_source(&read_pak_file);
    const std::string state_file = "grm.dat";
    // With the switch on, start gets "data/grm.dat" and an empty second path; otherwise it gets
    // the user's own grm.dat first and "data/grm.dat" second.
    if (app_config::grm_create.get())
        group.start("data/" + state_file, std::string(), 0);
    else
        group.start(PathManager::user_file(state_file), "data/" + state_file, 0);
}

void App::DeleteResourceManagerObject()
{
    // Cleared before the base class deletes the manager, so screens can't reach a destroyed
    // object. A pointer that was set to some other manager is left alone.
    if (app_resource_manager() == group_resource_manager())
        set_app_resource_manager(nullptr);
    KilnAppBase::DeleteResourceManagerObject();
}

void App::RegisterResourceLoaders()
{
    // With nothing in mResourceManager the engine's loaders are skipped, but the framework's
    // registration at the end still runs.
    if (mResourceManager)
        mResourceManager->register_loader(
            a3d_animation_type(), boost::shared_ptr<orvel::resources::ResourceLoader>(new ResourceA3dLoader));
    if (mResourceManager)
        mResourceManager->register_loader(
            sound_resource_kind(),
            boost::shared_ptr<orvel::resources::ResourceLoader>(new ResourceSoundLoader));
    // An empty language sets no localiser.
    if (mResourceManager && !current_language().empty())
        mResourceManager->set_path_localizer(new PathLocalizer(current_language()));
    KilnAppBase::RegisterResourceLoaders();
}

} // namespace orvel::kiln
