#pragma once
// libcurl, loaded when statistics are first sent rather than with the
// program: the program then starts without it and the two dozen libraries
// it brings along (TLS, Kerberos, LDAP, SSH ...), which only an upload
// needs, and most runs never upload.

#include <curl/curl.h>

#include <string>

namespace webstats_detail {

struct CurlLibrary
{
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
    const char* (*easy_strerror)(CURLcode) = nullptr;

    // The library, loaded and globally initialised on the first call (which
    // must come from the main thread, before any upload thread, as
    // curl_global_init requires); null when it cannot be loaded.
    static const CurlLibrary* get();
    // Why get() gave null; empty otherwise.
    static const std::string& load_failure();
};

} // namespace webstats_detail
