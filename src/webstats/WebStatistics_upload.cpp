#include "webstats/WebStatistics.h"

#include "webstats/CurlLibrary.h"

#include "orvel/LogChannel.h"

#include <algorithm>

namespace {

orvel::LogChannel upload_log("orvel.ws", orvel::LogChannel::info, 0);

const char user_agent[] = "WebStatistics 1";
const char form_path[] = "ws/ws.php";

// The reply is not read; taking it keeps libcurl from writing it to stdout.
size_t discard_reply(char*, size_t size, size_t count, void*)
{
    return size * count;
}

bool kept_byte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '~' ||
           c == '!' || c == '*' || c == '(' || c == ')' || c == '\'';
}

} // namespace

std::string WebStatistics::escape(const std::string& value)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(value.size() * 3);
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (kept_byte(c)) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

void WebStatistics::start_upload()
{
    if (uploading_ || !started_)
        return;
    {
        std::lock_guard guard(lock_);
        if (queue_.empty() || server_.empty())
            return;
    }
    // Loaded and started before the first thread, on the calling (main)
    // thread; without it the events stay queued.
    if (!webstats_detail::CurlLibrary::get()) {
        static bool told = false;
        if (!told) {
            told = true;
            if (orvel::LogMessage m = upload_log.message(); m.stream)
                *m.stream << "Statistics cannot be sent: " << webstats_detail::CurlLibrary::load_failure()
                          << std::endl;
        }
        return;
    }
    // The previous thread has cleared the flag as its last step.
    wait_upload();
    uploading_ = true;
    upload_thread_ = std::thread([this] { upload(); });
}

void WebStatistics::upload()
{
    std::string fixed;
    std::string url;
    long timeout = 0;
    {
        // Every value is escaped, so no setting can add or replace a field.
        std::lock_guard guard(lock_);
        fixed = "user=" + escape(user_id_) + "&publisher=" + escape(publisher_) + "&title=" + escape(title_) +
                "&language=" + escape(language_) + "&version=" + escape(version_);
        url = server_ + form_path;
        timeout = timeout_ms_;
    }
    const webstats_detail::CurlLibrary& lib = *webstats_detail::CurlLibrary::get();
    if (CURL* curl = lib.easy_init()) {
        lib.easy_setopt(curl, CURLOPT_URL, url.c_str());
        lib.easy_setopt(curl, CURLOPT_USERAGENT, user_agent);
        lib.easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        lib.easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
        lib.easy_setopt(curl, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
        lib.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        lib.easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeout);
        // Time-outs must not use signals on a thread of their own.
        lib.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        lib.easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard_reply);
        for (;;) {
            std::string body = fixed;
            int count = 0;
            {
                // Only this thread removes entries, and only from the head,
                // so the first `count` entries are still these when removed.
                std::lock_guard guard(lock_);
                dropped_from_head_ = 0;
                for (auto it = queue_.begin();
                     it != queue_.end() && count < batch_events && body.size() <= batch_characters; ++it) {
                    body += "&post" + std::to_string(count) + "=" + escape(*it);
                    ++count;
                }
            }
            if (count == 0 || !send(curl, body))
                break;
            std::lock_guard guard(lock_);
            // Events dropped meanwhile came off the head, where the batch was.
            const std::size_t sent = static_cast<std::size_t>(count);
            for (std::size_t i = std::min(dropped_from_head_, sent); i < sent && !queue_.empty(); ++i)
                queue_.pop_front();
            dropped_from_head_ = 0;
        }
        lib.easy_cleanup(curl);
    }
    save_state();
    uploading_ = false;
}

bool WebStatistics::send(void* handle, const std::string& body)
{
    CURL* curl = static_cast<CURL*>(handle);
    const webstats_detail::CurlLibrary& lib = *webstats_detail::CurlLibrary::get();
    // The size first: the copy then takes exactly these bytes.
    lib.easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    lib.easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    const CURLcode result = lib.easy_perform(curl);
    if (result != CURLE_OK) {
        if (orvel::LogMessage m = upload_log.message(); m.stream)
            *m.stream << "Statistics upload failed: " << lib.easy_strerror(result) << std::endl;
        return false;
    }
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // An error status means the server did not take the events: they stay
    // queued for the next try.
    if (status < 200 || status > 299) {
        if (orvel::LogMessage m = upload_log.message(); m.stream)
            *m.stream << "Statistics upload refused with status " << status << std::endl;
        return false;
    }
    return true;
}
