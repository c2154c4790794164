#pragma once
// The sample content packed as the build packs it, into a folder outside the
// checkout, and mounted in the program's order, so that a test reads only
// what the archives serve.
#include "sun_vale_content/SampleContentTown.h"

#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace sun_vale_test {

// Packs data/ into `folder` (emptied first) with the build's pak tool, with
// the layer folder's files over it when one is named. Empty on success, else
// the command that failed.
inline std::string pack_content(const std::filesystem::path& folder, const std::string& layer = std::string())
{
    std::filesystem::remove_all(folder);
    const std::string command = "'" + (content_folder() / "scripts" / "pack").string() + "' '" + ORVEL_PAK_TOOL +
                                "' '" + folder.string() + "'" + (layer.empty() ? "" : " '" + layer + "'") +
                                " >/dev/null";
    return std::system(command.c_str()) == 0 ? std::string() : command;
}

// Mounts the archives of `folder` on the interface the program's file
// functions use: the process's, or `own`, made when there is none yet
// (it is the process's while it lives). `pak` is set to it. Empty on
// success, else the archive that did not mount.
inline std::string mount_content(const std::filesystem::path& folder, std::unique_ptr<paklib::PakInterface>& own,
                                 paklib::PakInterface*& pak)
{
    pak = dynamic_cast<paklib::PakInterface*>(Kiln::find_pak_interface());
    if (!pak) {
        own = std::make_unique<paklib::PakInterface>();
        pak = own.get();
    }
    for (const char* archive : {"xml.pak", "xml_en.pak", "data.pak", "data_en.pak", "data_logo.pak"})
        if (!pak->MountArchive((folder / archive).string()))
            return archive;
    return std::string();
}

} // namespace sun_vale_test
