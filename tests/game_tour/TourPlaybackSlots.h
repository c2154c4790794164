#pragma once
// Playbacks of the recorded tours in child processes, as many at once as the
// test may use processors: each takes a slot for the whole of its run, and
// the slots go to the waiting runs in the order of their rank (lowest
// first), so that the longest runs start first and the rest fill in behind.
// What a playback shows does not depend on how fast it runs, only how long
// the whole takes; more runs than processors would only compete.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace game_tours {

// How one child process went: ended by itself with exit code 0, the real
// and processor time it took (its threads' user and system time), and of
// its main thread the time it ran and the time it was ready to run but
// waited for a processor (both as last seen while it ran), which tell a
// wait of its own from a busy machine.
struct ChildRun
{
    bool clean = false;
    double wall_seconds = 0;
    double cpu_seconds = 0;
    double main_running_seconds = 0;
    double main_queued_seconds = 0;
};

// The main thread's times of `child` from the scheduler's statistics.
inline void read_main_thread_times(pid_t child, ChildRun& run)
{
    std::ifstream file("/proc/" + std::to_string(child) + "/schedstat");
    unsigned long long running = 0;
    unsigned long long queued = 0;
    if (file >> running >> queued) {
        run.main_running_seconds = double(running) / 1e9;
        run.main_queued_seconds = double(queued) / 1e9;
    }
}

// The processors this process may run on (a run pinned to some of them
// counts those), at least one.
inline int usable_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

// Runs `program` with `arguments`, the environment of this process changed
// by `environment` ("NAME=value"; a bare "NAME" removes it) and its error
// output into `log`, and waits for it. posix_spawn rather than fork: the
// playbacks start from several threads.
inline ChildRun run_child(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& environment, const std::string& log)
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        const bool changed = std::any_of(environment.begin(), environment.end(), [&](const std::string& change) {
            return change.substr(0, change.find('=')) == name;
        });
        if (!changed)
            variables.push_back(variable);
    }
    for (const std::string& change : environment)
        if (change.find('=') != std::string::npos)
            variables.push_back(change);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return run;
    int status = 0;
    struct rusage usage = {};
    for (;;) {
        const pid_t ended = ::wait4(child, &status, WNOHANG, &usage);
        if (ended == child)
            break;
        if (ended != 0)
            return run;
        read_main_thread_times(child, run);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu_seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Slots shared by every test program of the machine that plays tours: both
// layers' tours play at once (CTest runs their tests side by side), and
// twice as many playbacks as processors took longer than the same
// playbacks with as many as processors, since a playback spends much of its
// time in page faults, which slow each other down on these virtual machines.
// A slot is an exclusive lock on one of `count` files in `folder`; the
// kernel lets go of it when its holder ends, however it ends. Where the
// folder cannot be made every take succeeds at once.
class MachineSlots
{
public:
    MachineSlots(std::filesystem::path folder, int count) : folder_(std::move(folder)), count_(std::max(1, count))
    {
        std::error_code error;
        std::filesystem::create_directories(folder_, error);
        usable_ = std::filesystem::is_directory(folder_, error);
    }

    // Waits for a free slot; gives the descriptor that holds it (-1 when
    // the slots are not usable), for give_back.
    int take() const
    {
        if (!usable_)
            return -1;
        for (;;) {
            for (int i = 0; i < count_; ++i) {
                const std::string path = (folder_ / ("slot" + std::to_string(i))).string();
                const int held = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
                if (held < 0)
                    return -1;
                if (::flock(held, LOCK_EX | LOCK_NB) == 0)
                    return held;
                ::close(held);
            }
            // Which program's playback goes next does not change what any
            // of them shows; a short poll keeps the processors busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    static void give_back(int held)
    {
        if (held >= 0)
            ::close(held);
    }

private:
    std::filesystem::path folder_;
    int count_;
    bool usable_ = false;
};

class PlaybackSlots
{
public:
    // `machine`: the machine-wide slots each playback also takes, once it
    // has one of this program's; none when null.
    explicit PlaybackSlots(int slots, std::shared_ptr<const MachineSlots> machine = nullptr)
        : free_(std::max(1, slots)), machine_(std::move(machine))
    {
    }

    // Waits for a slot, handed out lowest rank first, then for a machine
    // slot. Gives what release takes back.
    int acquire(int rank)
    {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const std::pair<int, long> ticket{rank, next_++};
            waiting_.insert(ticket);
            changed_.wait(lock, [&] { return free_ > 0 && *waiting_.begin() == ticket; });
            waiting_.erase(waiting_.begin());
            --free_;
            changed_.notify_all();
        }
        return machine_ ? machine_->take() : -1;
    }
    void release(int held)
    {
        MachineSlots::give_back(held);
        std::lock_guard<std::mutex> lock(mutex_);
        ++free_;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int free_;
    long next_ = 0;
    std::set<std::pair<int, long>> waiting_;
    std::shared_ptr<const MachineSlots> machine_;
};

} // namespace game_tours
