#pragma once
// Music (long tracks and tracker modules) under music ids the caller picks.
// This base is the silent interface used when sound is off: every operation
// does nothing, loading and IsPlaying answer false, volumes 0. Volumes and
// fade speeds are doubles where 1.0 is full volume.

#include <string>

namespace Kiln {

class MusicInterface
{
public:
    virtual ~MusicInterface() = default;
    virtual bool LoadMusic(int id, const std::string& fileName);
    // offset: the order of a module or the byte position of a stream, -1 to
    // continue where it was.
    virtual void PlayMusic(int id, int offset = 0, bool noLoop = false);
    virtual void StopMusic(int id);
    virtual void PauseMusic(int id);
    virtual void ResumeMusic(int id);
    virtual void StopAllMusic();
    virtual void UnloadMusic(int id);
    virtual void UnloadAllMusic();
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    virtual void FadeIn(int id, int offset = -1, double speed = 0.002, bool noLoop = false);
    virtual void FadeOut(int id, bool stopWhenFaded = true, double speed = 0.004);
    virtual void FadeOutAll(bool stopWhenFaded = true, double speed = 0.004);
    virtual void SetSongVolume(int id, double volume);
    virtual void SetSongMaxVolume(int id, double maxVolume);
    virtual double GetMusicVolume(int id);
    virtual bool IsPlaying(int id);
    // The master music volume (the application's music volume, 0 while muted).
    virtual void SetVolume(double volume);
    virtual void SetSongAttribute(int id, double value);
    // Once per fixed update: steps the fades.
    virtual void Update();
};

} // namespace Kiln
