#pragma once
// The usage statistics service. Every layer posts short event texts (starts,
// hardware, new games, screen locations, clicks ...) into one queue; an
// upload thread sends them in batches by HTTP POST to the statistics server's
// "ws/ws.php", and a state file keeps the user id, the play time, the
// session count, the unsent events and the one-time events between runs.
//
// The server address is a setting with no default: until set_server gives
// one nothing leaves the machine, and events stay queued in the state file.
//
// Events may be posted from any thread; configuration, start, tick and
// finish belong to the main thread. One lock guards the queue, the counters
// and the writing of the state file; the HTTP request runs without it.

#include "webstats/WebStatisticsState.h"

#include "orvel/Timer.h"

#include <boost/function.hpp>

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace orvel::io {
class IStream;
class OStream;
} // namespace orvel::io

class WebStatistics
{
public:
    // Requests carry at most this many events, and stop growing once their
    // body is longer than batch_characters (the event that crossed it is kept).
    static constexpr int batch_events = 250;
    static constexpr std::size_t batch_characters = 10000;
    // The upload flushes this often while the game runs.
    static constexpr std::uint64_t flush_interval_ms = 300000;
    // Events kept while the server does not take them: past this the oldest
    // are dropped (with a log line), so that a server that keeps refusing
    // cannot grow the queue and the state file without end.
    static constexpr std::size_t max_queued_events = 5000;
    // Play time after which "#hour" is posted, once per user.
    static constexpr std::int64_t hour_event_seconds = 4200;

    // The process's service, made on first use and finished at program exit.
    static WebStatistics& instance();

    // The program uses instance(); separate objects serve tests.
    WebStatistics();
    // Runs finish when the service was started.
    ~WebStatistics();
    WebStatistics(const WebStatistics&) = delete;
    WebStatistics& operator=(const WebStatistics&) = delete;

    // Sent with every request; set before start.
    void set_title(const std::string& title);
    void set_publisher(const std::string& publisher);
    void set_language(const std::string& language);
    void set_version(const std::string& version);
    // The server's base address, "http://host[:port]/" (http or https only);
    // requests go to its "ws/ws.php". Empty, the default, sends nothing.
    void set_server(const std::string& address);
    // The longest one request may take, connecting included, so that a
    // stalled server cannot hold up finish; 10000 ms unless set.
    void set_timeout_ms(long milliseconds);
    // Gives the "#hardware" event value in place of asking the system.
    void set_hardware_probe(boost::function<std::string()> probe);

    // Loads the state file (a missing or damaged one gives a new user id and
    // is rewritten), counts the session, posts "#start" and the hardware
    // once, and starts an upload when events are waiting. Once per object.
    void start(const std::string& state_file);

    // Queues "session=" .. "&game=" .. "&stime=" .. "&gtime=" .. "&value="
    // value, the counters as they are now. Nothing is sent here.
    void post_event(const std::string& value);
    // post_event, but only the first time this value is met for this user.
    void post_once(const std::string& value);
    // Begins the next game: its play time restarts at zero.
    void new_game();
    void heatmap(const std::string& group, const std::string& location, int x, int y);

    // Every frame, once started: the one-time "#hour", the periodic flush and
    // the play time.
    void tick();
    // Starts the upload thread when none runs, the service is started, a
    // server is set and events are queued.
    void start_upload();
    // Waits for the upload thread started last, if any.
    void wait_upload();
    // Once, after start: posts "#exit", saves, uploads and waits for the
    // upload (each request bounded by the time-out).
    void finish();

    // Writes the state file now; failures are ignored (the events stay queued).
    void save_state();
    void load_state();

    // The in-game block "ws_ingame_data" of a saved game: the game number and
    // its play time. A newer block throws orvel::io::IOVersionException.
    void write_ingame(orvel::io::OStream& stream) const;
    void read_ingame(orvel::io::IStream& stream);

    // Stops both timers at the given readings; lets tests drive the clock.
    void hold_timers(std::uint64_t flush_ms, std::uint64_t seconds_ms);

    std::vector<std::string> queued_events() const;
    std::set<std::string> once_events() const;
    std::string user_id() const;
    std::int32_t session() const;
    std::int32_t game() const;
    std::int64_t game_seconds() const;
    std::int64_t session_seconds() const;
    std::int64_t total_seconds() const;
    bool uploading() const { return uploading_; }

    // Form escaping of a value: 0-9, A-Z, a-z and ~ ! * ( ) ' stay, every
    // other byte becomes "%" and two lower-case hexadecimal digits, so no
    // value can add or end a field.
    static std::string escape(const std::string& value);
    // "#hardware&lx=..&ly=..&mem=..&cores=..&os=major.minor" from the system.
    static std::string hardware_text();

private:
    void finish_unprofiled();
    void post_event_locked(const std::string& value);
    void post_once_locked(const std::string& value);
    // Drops the oldest events past max_queued_events.
    void bound_queue_locked();
    WebStatisticsState state_locked() const;
    void upload();
    // Sends one body; true only for a reply with a 2xx status.
    bool send(void* curl, const std::string& body);

    mutable std::mutex lock_;
    std::list<std::string> queue_;
    // Events dropped from the head since the upload thread took its batch:
    // they were the batch's first, so fewer remain to be removed.
    std::size_t dropped_from_head_ = 0;
    bool overflow_logged_ = false;
    std::set<std::string> once_;
    std::string user_id_;
    std::int32_t session_ = 0;
    std::int32_t game_ = 0;
    std::int64_t gtime_ = 0;
    std::int64_t stime_ = 0;
    std::int64_t total_ = 0;
    std::string title_;
    std::string publisher_;
    std::string language_;
    std::string version_;
    std::string state_file_;
    std::string server_;
    long timeout_ms_ = 10000;
    boost::function<std::string()> hardware_probe_;
    orvel::Timer flush_timer_;
    std::atomic<bool> uploading_{false};
    bool finished_ = true;
    std::thread upload_thread_;
    orvel::Timer seconds_timer_;
    bool started_ = false;
};
