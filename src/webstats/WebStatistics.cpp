/*
 * Collects usage events in a queue, stamps them with session and play-time counters and hands them
 * to an upload thread. start() restores the saved state, opens a session and begins the first
 * upload; tick() advances the clocks and starts further uploads; finish(), or the destructor in
 * its place, queues the last event, saves and waits for the thread. lock_ guards the queue and
 * counters shared with that thread. Functions ending in _locked expect it to be held, while the
 * others take it themselves and must be called without it.
 */
#include "webstats/WebStatistics.h"

#include "o/crypt/UniqueId.h"
#include "orvel/IStream.h"
#include "orvel/LogChannel.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "orvel/Paths.h"
#include "orvel/Profiler.h"
#include "windows.h"

#include <limits>
#include <sstream>

namespace {

orvel::LogChannel ws_log("orvel.ws", orvel::LogChannel::info, 0);

// Counters come from the state file: they saturate rather than wrap.
template <class T> T saturating_add(T value, T step)
{
    // Compares with the room left instead of adding first, because signed overflow is undefined. A
    // 32-bit counter at 2147483647 stays there when stepped by 1.
    if (step > 0 && value > std::numeric_limits<T>::max() - step)
        return std::numeric_limits<T>::max();
    return value + step;
}

std::int64_t ms_to_ticks(std::uint64_t ms)
{
    // The product is formed in 128 bits so that it cannot overflow before the division. At
    // 10,000,000 ticks a second, 250 ms gives 2,500,000.
    return static_cast<std::int64_t>(static_cast<unsigned __int128>(ms) *
                                     static_cast<std::uint64_t>(orvel::timer_frequency()) / 1000u);
}

// 0 when the machine does not say.
std::uint64_t installed_memory_mib()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    // Bytes to MiB: 8589934592 becomes 8192.
    return status.ullTotalPhys >> 20;
}

} // namespace

WebStatistics& WebStatistics::instance()
{
    static WebStatistics service;
    return service;
}

WebStatistics::WebStatistics() = default;

WebStatistics::~WebStatistics()
{
    // At program exit the profiler's trees may already be gone: no scope here.
    finish_unprofiled();
    // finish_unprofiled() returns early when the service was never started or is already finished,
    // so the join is made here as well. It does nothing when no thread is left.
    wait_upload();
}

void WebStatistics::set_title(const std::string& title)
{
    std::lock_guard guard(lock_);
    title_ = title;
}

void WebStatistics::set_publisher(const std::string& publisher)
{
    std::lock_guard guard(lock_);
    publisher_ = publisher;
}

void WebStatistics::set_language(const std::string& language)
{
    std::lock_guard guard(lock_);
    language_ = language;
}

void WebStatistics::set_version(const std::string& version)
{
    std::lock_guard guard(lock_);
    version_ = version;
}

void WebStatistics::set_server(const std::string& address)
{
    std::string base = address;
    // The test is case-sensitive. A refused address clears the server instead of leaving the
    // previous one in force; an empty one passes without a log line.
    if (!base.empty() && base.compare(0, 7, "http://") != 0 && base.compare(0, 8, "https://") != 0) {
        if (orvel::LogMessage m = ws_log.message(); m.stream)
            *m.stream << "Statistics server ignored: only http and https addresses are used." << std::endl;
        base.clear();
    }
    if (!base.empty() && base.back() != '/')
        base += '/';
    // Taken only after the log line has closed, so the log is not held while waiting for this
    // lock.
    std::lock_guard guard(lock_);
    server_ = base;
}

void WebStatistics::set_timeout_ms(long milliseconds)
{
    std::lock_guard guard(lock_);
    // Zero and negative values become 1, so the stored timeout is always positive.
    timeout_ms_ = milliseconds > 0 ? milliseconds : 1;
}

void WebStatistics::set_hardware_probe(boost::function<std::string()> probe)
{
    // start() calls the probe, so one set later has no effect. It is stored without the lock and
    // belongs to the thread that calls start().
    hardware_probe_ = std::move(probe);
}

void WebStatistics::start(const std::string& state_file)
{
    // A second call does nothing, even after finish(), which leaves started_ set.
    if (started_)
        return;
    finished_ = false;
    {
        std::lock_guard guard(lock_);
        state_file_ = state_file;
    }
    // Must come before the session is counted, because loading overwrites session_: a file holding
    // 6 makes this session 7, and the events below carry 7.
    load_state();
    {
        std::lock_guard guard(lock_);
        session_ = saturating_add(session_, 1);
    }
    post_event("#start");
    // The values already posted are saved with the state, so the same hardware text is not sent
    // again in later sessions. A changed machine gives a different text and is posted.
    post_once(hardware_probe_ ? hardware_probe_() : hardware_text());
    started_ = true;
    start_upload();
    // Read before the log line opens: the upload thread saves the state under
    // the statistics lock and its file open logs, so holding the log while
    // asking for the statistics lock would deadlock against it.
    const std::string id = user_id();
    if (orvel::LogMessage m = ws_log.message(); m.stream)
        *m.stream << "User id: " << id << std::endl;
}

void WebStatistics::post_event(const std::string& value)
{
    std::lock_guard guard(lock_);
    post_event_locked(value);
}

void WebStatistics::post_event_locked(const std::string& value)
{
    // The counters are written into the text now, so an event keeps the times at which it happened
    // however late it is sent. A new game may read
    // session=7&game=2&stime=40&gtime=0&value=#new_game.
    queue_.push_back("session=" + std::to_string(session_) + "&game=" + std::to_string(game_) + "&stime=" +
                     std::to_string(stime_) + "&gtime=" + std::to_string(gtime_) + "&value=" + value);
    bound_queue_locked();
}

void WebStatistics::bound_queue_locked()
{
    if (queue_.size() <= max_queued_events) {
        // Once the queue fits again, the next overflow may log a new line.
        overflow_logged_ = false;
        return;
    }
    // Usually 1, but loading the state joins two queues and can exceed the limit by many at once.
    const std::size_t excess = queue_.size() - max_queued_events;
    for (std::size_t i = 0; i < excess; ++i)
        queue_.pop_front();
    dropped_from_head_ += excess;
    // One line per overflow, not one per event dropped.
    if (!overflow_logged_) {
        overflow_logged_ = true;
        if (orvel::LogMessage m = ws_log.message(); m.stream)
            *m.stream << "Statistics queue holds " << max_queued_events
                      << " unsent events: dropping the oldest" << std::endl;
    }
}

void WebStatistics::post_once(const std::string& value)
{
    std::lock_guard guard(lock_);
    post_once_locked(value);
}

void WebStatistics::post_once_locked(const std::string& value)
{
    // insert() reports false for a value already in the set, and nothing is queued then.
    if (once_.insert(value).second)
        post_event_locked(value);
}

void WebStatistics::new_game()
{
    std::lock_guard guard(lock_);
    // Counter and clock change before the event is queued, so it carries the new game's number and
    // a gtime of 0. One lock spans all three, so no other event falls between them.
    game_ = saturating_add(game_, 1);
    gtime_ = 0;
    post_event_locked("#new_game");
}

void WebStatistics::heatmap(const std::string& group, const std::string& location, int x, int y)
{
    post_event("#heatmap&group=" + group + "&location=" + location + "&x=" + std::to_string(x) +
               "&y=" + std::to_string(y));
}

void WebStatistics::tick()
{
    if (!started_)
        return;
    {
        std::lock_guard guard(lock_);
        // True on every tick once the limit is passed; post_once_locked lets only the first one
        // through.
        if (total_ > hour_event_seconds)
            post_once_locked("#hour");
    }
    if (flush_timer_.elapsed_ms() > flush_interval_ms) {
        flush_timer_.restart(0);
        start_upload();
    }
    const std::uint64_t ms = seconds_timer_.elapsed_ms();
    // Only whole seconds are credited and the rest stays on the timer: 2350 ms adds 2 seconds and
    // restarts it at 350 ms. Restarting at zero would lose a fraction each time.
    const std::uint64_t whole = ms / 1000;
    if (whole == 0)
        return;
    const auto seconds = static_cast<std::int64_t>(whole);
    {
        std::lock_guard guard(lock_);
        stime_ = saturating_add(stime_, seconds);
        total_ = saturating_add(total_, seconds);
        // Game time stands still until a game has begun or been loaded.
        if (game_ != 0)
            gtime_ = saturating_add(gtime_, seconds);
    }
    seconds_timer_.restart(ms_to_ticks(ms - whole * 1000));
}

void WebStatistics::finish()
{
    // Tested here as well as in finish_unprofiled(), so that a call with nothing to do opens no
    // profiler scope.
    if (finished_ || !started_)
        return;
    orvel::ProfileScope scope("WebStatistics::finish()");
    finish_unprofiled();
}

void WebStatistics::finish_unprofiled()
{
    if (finished_ || !started_)
        return;
    // The order matters: the exit event is queued before the save, so the file holds it even if
    // the upload fails, and the wait comes last so that the thread has ended on return.
    finished_ = true;
    post_event("#exit");
    save_state();
    start_upload();
    wait_upload();
}

void WebStatistics::wait_upload()
{
    if (upload_thread_.joinable())
        upload_thread_.join();
}

WebStatisticsState WebStatistics::state_locked() const
{
    WebStatisticsState state;
    // Copies what must survive between runs. Session time, game number and game time are left out;
    // the latter two travel through write_ingame().
    state.queue = queue_;
    state.once = once_;
    state.user_id = user_id_;
    state.total = total_;
    state.session = session_;
    return state;
}

void WebStatistics::save_state()
{
    // Held through the write, so the file matches one moment of the state and two saves cannot
    // overlap.
    std::lock_guard guard(lock_);
    if (!state_file_.empty())
        write_state_file(state_file_, state_locked());
}

void WebStatistics::load_state()
{
    std::string path;
    {
        std::lock_guard guard(lock_);
        path = state_file_;
    }
    // Read into a local first, so a file that fails halfway leaves the members as they were.
    WebStatisticsState loaded;
    bool ok = false;
    if (!path.empty() && orvel::file_exists(path.c_str())) {
        try {
            read_state_file(path, loaded);
            ok = true;
        } catch (const std::exception& e) {
            if (orvel::LogMessage m = ws_log.message(); m.stream)
                *m.stream << "Ignoring the damaged statistics state file: " << e.what() << std::endl;
        }
    }
    {
        std::lock_guard guard(lock_);
        if (ok) {
            // Events posted before the state was loaded follow the saved ones.
            loaded.queue.splice(loaded.queue.end(), queue_);
            queue_ = std::move(loaded.queue);
            bound_queue_locked();
            once_.insert(loaded.once.begin(), loaded.once.end());
            user_id_ = loaded.user_id;
            total_ = loaded.total;
            session_ = loaded.session;
            // A state that already has an id needs no rewrite. With no file, a damaged one or one
            // without an id, a new id is made and saved at once, so that the next run finds the
            // same one.
            if (!user_id_.empty())
                return;
        }
        user_id_ = orvel::make_unique_id();
    }
    // Outside the block above because save_state() takes the lock itself.
    save_state();
}

void WebStatistics::write_ingame(orvel::io::OStream& stream) const
{
    std::lock_guard guard(lock_);
    stream.write_raw32(std::int32_t{0});
    stream.write_raw32(game_);
    stream.write_raw64(gtime_);
}

void WebStatistics::read_ingame(orvel::io::IStream& stream)
{
    orvel::io::read_version(stream, "ws_ingame_data", 0);
    std::int32_t game = 0;
    std::int64_t gtime = 0;
    stream.read_raw32(game);
    stream.read_raw64(gtime);
    // Both values are taken over together or not at all, so a short block leaves the current
    // game's counters alone.
    if (!stream.good())
        return;
    std::lock_guard guard(lock_);
    game_ = game;
    gtime_ = gtime;
}

// Gives both timers a chosen reading for tick() to act on: with seconds_ms at 2500, the next tick
// of a started service credits 2 seconds.
void WebStatistics::hold_timers(std::uint64_t flush_ms, std::uint64_t seconds_ms)
{
    flush_timer_.pause();
    flush_timer_.restart(ms_to_ticks(flush_ms));
    seconds_timer_.pause();
    seconds_timer_.restart(ms_to_ticks(seconds_ms));
}

std::vector<std::string> WebStatistics::queued_events() const
{
    std::lock_guard guard(lock_);
    // A copy, since the queue may change as soon as the lock is released.
    return {queue_.begin(), queue_.end()};
}

std::set<std::string> WebStatistics::once_events() const
{
    std::lock_guard guard(lock_);
    return once_;
}

std::string WebStatistics::user_id() const
{
    std::lock_guard guard(lock_);
    return user_id_;
}

std::int32_t WebStatistics::session() const
{
    std::lock_guard guard(lock_);
    return session_;
}

std::int32_t WebStatistics::game() const
{
    std::lock_guard guard(lock_);
    return game_;
}

std::int64_t WebStatistics::game_seconds() const
{
    std::lock_guard guard(lock_);
    return gtime_;
}

std::int64_t WebStatistics::session_seconds() const
{
    std::lock_guard guard(lock_);
    return stime_;
}

std::int64_t WebStatistics::total_seconds() const
{
    std::lock_guard guard(lock_);
    return total_;
}

std::string WebStatistics::hardware_text()
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    OSVERSIONINFOA os{};
    os.dwOSVersionInfoSize = sizeof(os);
    // A failed call may leave the structure partly filled; clearing it makes the system version
    // read 0.0.
    if (!GetVersionExA(&os))
        os = OSVERSIONINFOA{};
    std::ostringstream text;
    // The global locale could group digits and turn 16384 into 16,384; the classic one writes
    // plain digits.
    text.imbue(std::locale::classic());
    text << "#hardware&lx=" << GetSystemMetrics(SM_CXSCREEN) << "&ly=" << GetSystemMetrics(SM_CYSCREEN)
         << "&mem=" << installed_memory_mib() << "&cores=" << system.dwNumberOfProcessors
         << "&os=" << os.dwMajorVersion << "." << os.dwMinorVersion;
    return text.str();
}
