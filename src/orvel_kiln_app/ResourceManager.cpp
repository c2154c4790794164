/*
 * Drives the framework's group loading one resource at a time and redirects sounds to their
 * localised files. A caller runs start for a group, then calls load_next repeatedly while reading
 * the two counters. Images and fonts go straight to the framework; a sound's path is checked on
 * disk and in the archives first.
 */
#include "orvel_kiln_app/ResourceManager.h"

#include "kiln/base/PakFile.h"
#include "orvel/ExceptionHook.h"
#include "orvel/Folders.h"
#include "orvel/Profiler.h"
#include "orvel_kiln/PathManager.h"
#include "orvel_kiln/StartupConfigValues.h"

namespace orvel::kiln {

namespace {

// Whether a file of the localised path exists: by name, or by any extension
// when the name has none.
bool local_file_exists(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "v1.2/click" has no extension and is
    // searched as "v1.2/click.*".
    const bool no_extension = dot == std::string::npos || (slash != std::string::npos && dot < slash);
    {
        FileFinder finder(no_extension ? path + ".*" : path, FileFinder::files);
        if (finder.begin() != finder.end())
            return true;
    }
    // This check uses the path exactly as given, without the wildcard.
    if (::Kiln::PakFileHandle* file = ::Kiln::pak_file_open(path.c_str(), "rb")) {
        ::Kiln::pak_file_close(file);
        return true;
    }
    return false;
}

} // namespace

ResourceManager::ResourceManager(::Kiln::KilnAppBase* app) : ::Kiln::ResourceManager(app) {}

int ResourceManager::start(const std::string& group)
{
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    loaded_ = 0;
    total_ = CountGroupResources(group);
    return total_;
}

bool ResourceManager::load_next()
{
    ProfileScope scope("ResourceManager::load_next()");
    // The counters are made equal so that progress reads as complete. On this path the result
    // stays true and the group is not marked loaded, so a caller can't wait for false.
    if (startup_config::resource_delay_load.get()) {
        loaded_ = total_;
        return true;
    }
    if (LoadNextResource()) {
        ++loaded_;
        return true;
    }
    // LoadNextResource returns false both at the end of the group and on an error; Failed tells
    // the two apart.
    if (Failed()) {
        const std::string text = "Can't load resources" + ErrorText();
        throw_runtime_error(SourceLocation{"..\\src\\orvel\\kiln\\ResourceManager", 73,
                                           "orvel::kiln::ResourceManager::load_next"},
                            text.c_str());
    }
    MarkGroupLoaded(mCurResGroup);
    return false;
}

bool ResourceManager::DoLoadImage(ImageRes* res)
{
    return ::Kiln::ResourceManager::DoLoadImage(res);
}

bool ResourceManager::DoLoadFont(FontRes* res)
{
    return ::Kiln::ResourceManager::DoLoadFont(res);
}

bool ResourceManager::DoLoadSound(SoundRes* res)
{
    const std::string local = PathManager::resource_local_path(res->mPath);
    if (local_file_exists(local))
        res->mPath = local;
    return ::Kiln::ResourceManager::DoLoadSound(res);
}

} // namespace orvel::kiln
