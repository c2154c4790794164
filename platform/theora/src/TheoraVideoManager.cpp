/*
 * Owns the clips and runs the worker threads that decode them. A worker picks the next clip in
 * turn under mLock, marks it in mBusy, decodes one frame with the lock released and then removes
 * the mark, so two workers do not decode the same clip at once. destroyVideoClip waits for that
 * mark to go before it deletes a clip. A manager made while none is registered becomes the one
 * that instance returns.
 */
#include "theora_kit/TheoraVideoManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

std::atomic<TheoraVideoManager*> current{nullptr};

} // namespace

TheoraVideoManager::TheoraVideoManager(int workerThreads)
{
    TheoraVideoManager* none = nullptr;
    current.compare_exchange_strong(none, this);
    for (int i = 0; i < std::max(workerThreads, 1); ++i)
        mWorkers.emplace_back([this] { work(); });
}

TheoraVideoManager::~TheoraVideoManager()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    mChanged.notify_all();
    for (std::thread& worker : mWorkers)
        worker.join();
    TheoraVideoManager* self = this;
    current.compare_exchange_strong(self, nullptr);
}

TheoraVideoManager* TheoraVideoManager::instance()
{
    return current.load();
}

TheoraVideoManager* TheoraVideoManager::obtain()
{
    if (TheoraVideoManager* manager = instance())
        return manager;
    static std::unique_ptr<TheoraVideoManager> made;
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    // Checked again under the lock, as another thread may have made the manager meanwhile.
    if (!instance())
        made = std::make_unique<TheoraVideoManager>(1);
    return instance();
}

TheoraVideoClip* TheoraVideoManager::createVideoClip(TheoraDataSource* source, int outputMode,
                                                     int queueCapacity, int)
{
    if (!source)
        return nullptr;
    // Takes over the source at once, so an invalid clip deletes it too. The constructor reads the
    // whole source, which is why it runs before mLock is taken.
    auto clip = std::make_unique<TheoraVideoClip>(std::unique_ptr<TheoraDataSource>(source), outputMode,
                                                  queueCapacity);
    if (!clip->isValid()) {
        std::fprintf(stderr, "%s\n", clip->getError().c_str());
        return nullptr;
    }
    TheoraVideoClip* made = clip.get();
    {
        std::lock_guard<std::mutex> lock(mLock);
        mClips.push_back(std::move(clip));
    }
    mChanged.notify_all();
    return made;
}

void TheoraVideoManager::destroyVideoClip(TheoraVideoClip* clip)
{
    std::unique_ptr<TheoraVideoClip> owned;
    {
        std::unique_lock<std::mutex> lock(mLock);
        auto found =
            std::find_if(mClips.begin(), mClips.end(), [&](const auto& c) { return c.get() == clip; });
        if (found == mClips.end())
            return;
        owned = std::move(*found);
        // Taken out of the list first so that no worker picks it again; the wait then lets a
        // decode under way finish. owned outlives the lock, so deleting the clip does not hold up
        // the workers.
        mClips.erase(found);
        mChanged.wait(lock, [&] { return std::find(mBusy.begin(), mBusy.end(), clip) == mBusy.end(); });
    }
}

int TheoraVideoManager::getClipCount()
{
    std::lock_guard<std::mutex> lock(mLock);
    return int(mClips.size());
}

void TheoraVideoManager::work()
{
    size_t idle = 0;
    std::unique_lock<std::mutex> lock(mLock);
    while (!mStopping) {
        if (mClips.empty() || idle >= mClips.size()) {
            // A whole round found nothing to decode: wait for a change or
            // for the clips' timers to free room in their queues.
            idle = 0;
            mChanged.wait_for(lock, std::chrono::milliseconds(2));
            continue;
        }
        TheoraVideoClip* clip = mClips[mNext++ % mClips.size()].get();
        if (std::find(mBusy.begin(), mBusy.end(), clip) != mBusy.end()) {
            ++idle;
            continue;
        }
        mBusy.push_back(clip);
        lock.unlock();
        const bool worked = clip->decodeNextFrame();
        lock.lock();
        // Searched for anew, since other workers may have changed mBusy while the lock was
        // released.
        mBusy.erase(std::find(mBusy.begin(), mBusy.end(), clip));
        mChanged.notify_all();
        idle = worked ? 0 : idle + 1;
    }
}
