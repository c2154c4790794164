#pragma once
// One object of type T that a thread keeps between uses, for storage worth
// handing from one use to the next (fresh memory costs a page fault per
// page). Each T has its own spare per thread; it is deleted with the thread.
//
// The spare is reached through a plain thread-local pointer, which stays
// valid for the whole life of the thread: once the thread's thread-local
// objects are destroyed (before static destructors, for the main thread),
// get() answers null, so a use from a late destructor makes do without.

namespace orvel {

template <class T> class ThreadSpare
{
public:
    // The thread's spare, made on the first request; null once the thread
    // is ending.
    static T* get()
    {
        if (!spare_ && !gone_) {
            owner_.armed = true; // makes the owner, so that its destructor runs
            spare_ = new T();
        }
        return spare_;
    }

private:
    struct Owner
    {
        bool armed = false;
        ~Owner()
        {
            delete spare_;
            spare_ = nullptr;
            gone_ = true;
        }
    };

    static inline thread_local T* spare_ = nullptr;
    static inline thread_local bool gone_ = false;
    static inline thread_local Owner owner_;
};

} // namespace orvel
