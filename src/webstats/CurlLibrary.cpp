/*
 * Opens libcurl at run time and fills a table of function pointers for callers. get() runs load()
 * once and keeps its outcome, and a failed load leaves its reason in the string load_failure()
 * returns.
 */
#include "webstats/CurlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace webstats_detail {

namespace {

std::string failure;

// The library of the interface version the headers describe.
const char library_name[] = "libcurl.so.4";

template <class Function> bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

const CurlLibrary* load()
{
    static CurlLibrary curl;
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of an upload;
    // RTLD_LOCAL keeps the library's symbols from serving later loads.
    void* library = ::dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
    CURLcode (*global_init)(long) = nullptr;
    // The chain stops at the first missing piece, so global_init is set whenever the test below
    // calls it.
    const bool complete = library && resolve(library, "curl_global_init", global_init) &&
                          resolve(library, "curl_easy_init", curl.easy_init) &&
                          resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                          resolve(library, "curl_easy_perform", curl.easy_perform) &&
                          resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                          resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                          resolve(library, "curl_easy_strerror", curl.easy_strerror);
    if (!complete || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // dlerror() describes only a failed open here, and may itself return null.
        const char* why = library ? "incomplete, or its start failed" : ::dlerror();
        failure = std::string(library_name) + ": " + (why ? why : "not loaded");
        // Kept loaded: a library that started its global state is never unloaded.
        return nullptr;
    }
    return &curl;
}

} // namespace

const CurlLibrary* CurlLibrary::get()
{
    // A failure is remembered too: later calls return null without trying again.
    static const CurlLibrary* const loaded = load();
    return loaded;
}

const std::string& CurlLibrary::load_failure()
{
    return failure;
}

} // namespace webstats_detail
