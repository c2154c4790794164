/*
 * Times nested scopes into one tree per thread and turns the trees into a text report. Entering a
 * scope finds or adds its node and makes it current; leaving adds the elapsed ticks and makes the
 * previously current node current again. A report first settles the scopes still running, then
 * subtracts the measured cost from the bottom up, then works out percentages and last the text,
 * each step using what the one before stored in the nodes. Resetting clears the numbers but keeps
 * the nodes, because running scopes point to them.
 */
#include "orvel/Profiler.h"

#include "orvel/Clock.h"

#include <cstdio>
#include <locale>
#include <mutex>
#include <sstream>

namespace orvel {

struct ProfileThread
{
    // The node of the innermost entered scope; null outside all scopes, where new nodes go under
    // root.
    ProfileNode* current = nullptr;
    // No scope enters this node, so its start stays 0 and the report fills in its time from its
    // children.
    ProfileNode root;
};

namespace {

std::mutex& profile_lock()
{
    // Built on first use, so a scope in another file's static initializer finds the mutex ready.
    static std::mutex lock;
    return lock;
}

// Trees live until exit, also after their threads ended.
std::vector<std::unique_ptr<ProfileThread>>& profile_threads()
{
    static std::vector<std::unique_ptr<ProfileThread>> threads;
    return threads;
}

// Not an owner: the list holds the tree through a unique_ptr, so the address stays valid when the
// vector grows.
thread_local ProfileThread* t_thread = nullptr;

ProfileThread* this_thread_tree()
{
    if (!t_thread) {
        auto tree = std::make_unique<ProfileThread>();
        std::lock_guard<std::mutex> guard(profile_lock());
        t_thread = tree.get();
        profile_threads().push_back(std::move(tree));
    }
    return t_thread;
}

ProfileNode* child_named(ProfileNode* parent, const char* name)
{
    // Searched without the lock, since only the owning thread adds children to its tree. The lock
    // below keeps the growing vector from a report running on another thread.
    for (const auto& child : parent->children)
        if (child->name == name)
            return child.get();
    auto node = std::make_unique<ProfileNode>();
    node->name = name;
    std::lock_guard<std::mutex> guard(profile_lock());
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

double seconds(uint64_t ticks)
{
    return static_cast<double>(clock_ticks_to_ms(ticks)) / 1000.0;
}

// Credits a running node with its time so far and restarts it, so that leaving adds only the rest.
// Started at 100 and brought up to date at 250, it gains 150; leaving at 300 adds 50, 200 in all.
void bring_up_to_date(ProfileNode& node)
{
    uint64_t t0 = clock_now();
    uint64_t start = node.start.load(std::memory_order_relaxed);
    if (start != 0) {
        uint64_t now = clock_now();
        node.time.fetch_add(now - start, std::memory_order_relaxed);
        node.start.store(now, std::memory_order_relaxed);
    }
    node.own_overhead.fetch_add(clock_now() - t0, std::memory_order_relaxed);
    for (const auto& child : node.children)
        if (child->start.load(std::memory_order_relaxed) != 0)
            bring_up_to_date(*child);
}

// Children come first, so each node loses the cost of its whole subtree: time 1000 with own cost
// 30 and a child's 20 becomes 950. The difference is held at 0, as the unsigned subtraction would
// wrap.
uint64_t correct_overhead(ProfileNode& node)
{
    uint64_t total = node.own_overhead.load(std::memory_order_relaxed);
    for (const auto& child : node.children)
        total += correct_overhead(*child);
    node.overhead_total = total;
    uint64_t time = node.time.load(std::memory_order_relaxed);
    node.time.store(time > total ? time - total : 0, std::memory_order_relaxed);
    return total;
}

void compute_shares(ProfileNode& node, uint64_t root_time)
{
    // A percentage of the whole thread's time, not of the parent's: 250 ticks of 1000 give 25 at
    // any depth.
    node.share = root_time == 0 ? 0
                                : static_cast<double>(node.time.load(std::memory_order_relaxed)) * 100.0 /
                                      static_cast<double>(root_time);
    for (const auto& child : node.children)
        compute_shares(*child, root_time);
}

void write_node(std::string& out, const std::string& indent, const char* name, const ProfileNode& node,
                double threshold)
{
    bool shown = node.share >= threshold;
    if (shown) {
        // Holds only the formatted numbers; the name goes straight into the string, so its length
        // cannot overflow this buffer.
        char line[512];
        uint64_t time = node.time.load(std::memory_order_relaxed);
        float share = static_cast<float>(node.share);
        float time_seconds = static_cast<float>(seconds(time));
        out += indent;
        out += name ? name : "";
        out += ": ";
        if (node.children.empty()) {
            std::snprintf(line, sizeof line, "%0.2f%%. time: %0.2f", share, time_seconds);
        } else {
            uint64_t children_time = 0;
            for (const auto& child : node.children)
                children_time += child->time.load(std::memory_order_relaxed);
            // The bracketed figure is the children's part of this node's own time, unlike the
            // share before it.
            double children_share =
                time == 0 ? 0 : static_cast<double>(children_time) * 100.0 / static_cast<double>(time);
            std::snprintf(line, sizeof line, "%0.2f%%[%0.2f]. time: %0.2f", share,
                          static_cast<float>(children_share), time_seconds);
        }
        out += line;
        int32_t entries = node.entries.load(std::memory_order_relaxed);
        // Guards the division; the root has no entries and so gets no average. The average is in
        // milliseconds: 2 seconds over 4 entries print 500.00.
        if (entries >= 1) {
            std::snprintf(line, sizeof line, ". n: %d. average: %0.2f", entries,
                          static_cast<float>(seconds(time) * 1000.0 / entries));
            out += line;
        }
        out += '\n';
    }
    if (shown || node.marked.load(std::memory_order_relaxed))
        for (const auto& child : node.children)
            write_node(out, indent + "  ", child->name, *child, threshold);
}

void reset_node(ProfileNode& node, uint64_t now)
{
    node.share = 0;
    node.time.store(0, std::memory_order_relaxed);
    node.overhead_total = 0;
    node.own_overhead.store(0, std::memory_order_relaxed);
    if (node.start.load(std::memory_order_relaxed) != 0) {
        // A running scope has already passed its entry count, so it is counted as one entry of the
        // new period.
        node.entries.store(1, std::memory_order_relaxed);
        node.start.store(now, std::memory_order_relaxed);
    } else {
        node.entries.store(0, std::memory_order_relaxed);
    }
    for (const auto& child : node.children)
        reset_node(*child, now);
}

} // namespace

ProfileScope::ProfileScope(const char* name, bool mark, bool root)
{
    enter(name, mark, root);
}

ProfileScope::~ProfileScope()
{
    leave();
}

void ProfileScope::enter(const char* name, bool mark, bool root)
{
    if (node_ && node_->start.load(std::memory_order_relaxed) != 0)
        return;
    uint64_t t0 = clock_now();
    thread_ = this_thread_tree();
    ProfileNode* parent = (thread_->current && !root) ? thread_->current : &thread_->root;
    ProfileNode* node = child_named(parent, name);
    // The caller's node, which differs from the tree parent when root is set; leaving must go back
    // to it.
    node->return_node = thread_->current;
    thread_->current = node;
    node_ = node;
    // Follows the callers through return_node, so the whole chain of entered scopes is marked.
    if (mark)
        for (ProfileNode* n = node; n; n = n->return_node)
            n->marked.store(true, std::memory_order_relaxed);
    node->entries.fetch_add(1, std::memory_order_relaxed);
    // The end of the entering is the start of the block: one read of the
    // clock for both (scopes are entered thousands of times a frame).
    uint64_t t1 = clock_now();
    node->own_overhead.fetch_add(t1 - t0, std::memory_order_relaxed);
    // A zero start means "not running"; a clock that reads 0 counts as 1.
    node->start.store(t1 != 0 ? t1 : 1, std::memory_order_relaxed);
}

uint64_t ProfileScope::leave()
{
    if (!node_)
        return 0;
    // Assumes scopes are left in the reverse order of entering; otherwise current would point at
    // the wrong node.
    thread_->current = node_->return_node;
    // The start of the leaving is the end of the block.
    uint64_t t0 = clock_now();
    uint64_t start = node_->start.load(std::memory_order_relaxed);
    if (start != 0) {
        node_->time.fetch_add(t0 - start, std::memory_order_relaxed);
        node_->start.store(0, std::memory_order_relaxed);
    }
    uint64_t t1 = clock_now();
    node_->own_overhead.fetch_add(t1 - t0, std::memory_order_relaxed);
    // Makes a second leave, or the destructor after an explicit one, do nothing, and lets the
    // scope be entered again.
    node_ = nullptr;
    return t1 - t0;
}

std::string profile_report(double threshold)
{
    // Held for the whole report. The mutex is not recursive, so nothing called from here may add a
    // profile node.
    std::lock_guard<std::mutex> guard(profile_lock());
    std::string out;
    for (const auto& tree : profile_threads()) {
        ProfileNode& root = tree->root;
        for (const auto& top : root.children)
            if (top->start.load(std::memory_order_relaxed) != 0)
                bring_up_to_date(*top);
        uint64_t root_time = 0;
        for (const auto& top : root.children)
            root_time += top->time.load(std::memory_order_relaxed);
        uint64_t overhead = 0;
        for (const auto& top : root.children)
            overhead += correct_overhead(*top);
        // The top nodes were corrected one by one; their sum, taken before that, needs the same
        // deduction.
        root_time = root_time > overhead ? root_time - overhead : 0;
        root.time.store(root_time, std::memory_order_relaxed);
        root.overhead_total = overhead;
        compute_shares(root, root_time);
        root.share = root_time == 0 ? 0 : 100;

        std::ostringstream lost;
        // Keeps the global locale's digit grouping and decimal sign out of the number.
        lost.imbue(std::locale::classic());
        lost << "Time lost on profile: " << seconds(overhead) << '\n';
        out += lost.str();
        write_node(out, "", "all", root, threshold);
    }
    return out;
}

bool write_profile(double threshold)
{
    std::string report = profile_report(threshold);
    std::FILE* file = std::fopen("profile.log", "w");
    if (!file)
        return false;
    bool ok = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    // The file is closed even after a short write, and closing can itself fail when it flushes
    // buffered text.
    return std::fclose(file) == 0 && ok;
}

void reset_profile()
{
    std::lock_guard<std::mutex> guard(profile_lock());
    uint64_t now = clock_now();
    for (const auto& tree : profile_threads())
        reset_node(tree->root, now);
}

} // namespace orvel
