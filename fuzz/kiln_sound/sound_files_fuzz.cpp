// Loads the input as a WAV file and as an AU file into the sound manager (on
// the mixer's virtual clock) and plays what loaded. A refusal is fine; a
// crash, a read outside the file or a huge allocation is a fault.

#include "kiln/sound/DSoundManager.h"

#include "win/audio_mixer.h"
#include "windows.h"

#include <cstdio>
#include <utility>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_sound_" + std::to_string(GetCurrentProcessId()));
    return path;
}

Kiln::DSoundManager& manager()
{
    static std::unique_ptr<Kiln::DSoundManager> instance = [] {
        std::filesystem::create_directories(folder());
        platform::audio::use_virtual_clock(true);
        auto made = std::make_unique<Kiln::DSoundManager>(reinterpret_cast<HWND>(uintptr_t(1)), false);
        made->SetCacheFolder((folder() / "cached").string());
        return made;
    }();
    return *instance;
}

void write(const std::string& name, const uint8_t* data, size_t size)
{
    if (std::FILE* out = std::fopen(name.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiln::DSoundManager& sounds = manager();
    // Absolute names: read directly, never through the cache.
    const std::string input = (folder() / "input").string();
    const std::string other = (folder() / "other").string();
    write(input + ".wav", data, size);
    write(other + ".au", data, size);
    int16_t out[2 * 256];
    for (auto [id, name] : {std::pair<int, std::string>{0, input}, {1, other}}) {
        if (!sounds.LoadSoundAt(id, name))
            continue;
        if (Kiln::SoundInstance* instance = sounds.GetSoundInstance(id)) {
            instance->Play(false, false);
            platform::audio::pull(out, 256);
            instance->Release();
        }
    }
    sounds.ReleaseChannels();
    sounds.ReleaseSounds();
    return 0;
}
