/*
 * Supplies do-nothing defaults, so a music interface overrides only the operations it supports and
 * callers can use the rest without a test. Queries answer as if nothing were loaded or playing.
 * FModMusicInterface, for one, inherits the unload calls from here.
 */
#include "kiln/sound/MusicInterface.h"

namespace Kiln {

bool MusicInterface::LoadMusic(int, const std::string&)
{
    return false;
}
void MusicInterface::PlayMusic(int, int, bool) {}
void MusicInterface::StopMusic(int) {}
void MusicInterface::PauseMusic(int) {}
void MusicInterface::ResumeMusic(int) {}
void MusicInterface::StopAllMusic() {}
void MusicInterface::UnloadMusic(int) {}
void MusicInterface::UnloadAllMusic() {}
void MusicInterface::PauseAllMusic() {}
void MusicInterface::ResumeAllMusic() {}
void MusicInterface::FadeIn(int, int, double, bool) {}
void MusicInterface::FadeOut(int, bool, double) {}
void MusicInterface::FadeOutAll(bool, double) {}
void MusicInterface::SetSongVolume(int, double) {}
// FModMusicInterface does not override this, so its tracks keep a maxVolume of 1.0.
void MusicInterface::SetSongMaxVolume(int, double) {}
double MusicInterface::GetMusicVolume(int)
{
    return 0;
}
bool MusicInterface::IsPlaying(int)
{
    return false;
}
void MusicInterface::SetVolume(double) {}
void MusicInterface::SetSongAttribute(int, double) {}
void MusicInterface::Update() {}

} // namespace Kiln
