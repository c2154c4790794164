#pragma once
// The Theora playback kit's manager: owns the clips and the worker threads
// that decode them. One manager exists per process at a time; instance()
// finds it. The workers stop by a flag when the manager is destroyed, after
// the frame each is decoding.

#include "theora_kit/TheoraVideoClip.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TheoraVideoManager
{
public:
    explicit TheoraVideoManager(int workerThreads = 1);
    ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // The process's manager, or null.
    static TheoraVideoManager* instance();
    // The process's manager, made with one worker thread when there is none;
    // one made here lives until the process ends.
    static TheoraVideoManager* obtain();

    // Takes the source. queueCapacity 0 gives the default of 8 frames; the
    // last argument is accepted for callers that pass it and changes nothing.
    // Null, with the source deleted and the reason on the error stream, when
    // the source is no Theora clip.
    TheoraVideoClip* createVideoClip(TheoraDataSource* source, int outputMode = TH_OUTPUT_ARGB,
                                     int queueCapacity = 0, int reserved = 0);
    // Waits for a worker decoding the clip, then deletes it.
    void destroyVideoClip(TheoraVideoClip* clip);
    int getClipCount();
    int getWorkerCount() const { return int(mWorkers.size()); }

private:
    void work();

    std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<std::unique_ptr<TheoraVideoClip>> mClips;
    std::vector<TheoraVideoClip*> mBusy;
    size_t mNext = 0;
    std::atomic<bool> mStopping{false};
    std::vector<std::thread> mWorkers;
};
