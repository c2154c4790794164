#pragma once
// The engine's profiler. A ProfileScope on the stack adds its block's time to
// a node of the calling thread's call tree; write_profile writes every
// thread's tree to "profile.log", corrected for the profiler's own cost.
//
// Nodes are told apart by the address of their name, never by its characters:
// every scope site names its node with one constant text.
//
// Entering and leaving touch only the calling thread's tree; creating a node
// and the report take the profiler lock, so a report never walks a children
// list that another thread is growing. Times read from other threads' running
// scopes are approximate.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvel {

struct ProfileThread;

struct ProfileNode
{
    std::vector<std::unique_ptr<ProfileNode>> children;
    const char* name = nullptr;
    std::atomic<uint64_t> time{0};
    uint64_t overhead_total = 0;
    std::atomic<uint64_t> own_overhead{0};
    // 0 while the node is not running.
    std::atomic<uint64_t> start{0};
    double share = 0;
    std::atomic<int32_t> entries{0};
    std::atomic<bool> marked{false};
    ProfileNode* return_node = nullptr;
};

class ProfileScope
{
public:
    // mark: the report descends to this node whatever the shares on the way.
    // root: the node hangs under the thread's root, so the scope is summed in
    // one top-level node wherever it is entered from.
    explicit ProfileScope(const char* name, bool mark = false, bool root = false);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

    // Does nothing while the scope is entered.
    void enter(const char* name, bool mark = false, bool root = false);
    // The ticks leaving cost; 0 when the scope is not entered.
    uint64_t leave();

private:
    ProfileNode* node_ = nullptr;
    ProfileThread* thread_ = nullptr;
};

// Writes "profile.log" in the current folder; nodes below threshold percent of
// their thread's time are left out with their subtrees unless marked. False
// when the file cannot be written.
bool write_profile(double threshold);
// Zeroes every tree's statistics; running nodes start again from now.
void reset_profile();

// The report's text, as write_profile writes it (for tests and tools).
std::string profile_report(double threshold);

} // namespace orvel
