/*
 * Loads libcurl at run time and fills a table of function pointers that callers use in place of
 * linked symbols. The first open() loads the library, resolves each name through find() and runs
 * curl's global start-up; later calls reuse that outcome, good or bad.
 */
#include "platform/io/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {
namespace {

// The soname every libcurl 7 and 8 build keeps.
constexpr const char* kLibrary = "libcurl.so.4";

// F is deduced from the table member passed in. The cast checks nothing, so the member's signature
// in the header must match curl's own.
template <class F>
bool find(void* library, const char* name, F& fn, std::string& error) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        error = std::string(kLibrary) + " has no " + name;
        return false;
    }
    fn = reinterpret_cast<F>(symbol);
    return true;
}

}  // namespace

const CurlLibrary* CurlLibrary::open(std::string& error) {
    static CurlLibrary curl;
    static std::string failure;
    static bool ready = false;
    static std::once_flag once;
    // Concurrent first callers wait here until one has finished loading. A failure is final too:
    // it is not retried, and later calls report the same reason.
    std::call_once(once, [] {
        // Kept for the rest of the process: transfers and their handles are its.
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // dlerror may answer null, which must not be assigned to a std::string.
            const char* why = dlerror();
            failure = why ? why : std::string("cannot open ") + kLibrary;
            return;
        }
        // The chain stops at the first missing name, so failure names that one. The table may then
        // be half filled, but ready stays false and it is not handed out.
        ready = find(library, "curl_global_init", curl.globalInit, failure) &&
                find(library, "curl_multi_init", curl.multiInit, failure) &&
                find(library, "curl_multi_cleanup", curl.multiCleanup, failure) &&
                find(library, "curl_multi_add_handle", curl.multiAddHandle, failure) &&
                find(library, "curl_multi_remove_handle", curl.multiRemoveHandle, failure) &&
                find(library, "curl_multi_perform", curl.multiPerform, failure) &&
                find(library, "curl_multi_info_read", curl.multiInfoRead, failure) &&
                find(library, "curl_easy_init", curl.easyInit, failure) &&
                find(library, "curl_easy_cleanup", curl.easyCleanup, failure) &&
                find(library, "curl_easy_setopt", curl.easySetopt, failure) &&
                find(library, "curl_easy_getinfo", curl.easyGetinfo, failure) &&
                find(library, "curl_easy_strerror", curl.easyStrerror, failure) &&
                find(library, "curl_slist_append", curl.slistAppend, failure) &&
                find(library, "curl_slist_free_all", curl.slistFreeAll, failure);
        // Global start-up comes before any other curl call, and inside call_once so that it runs a
        // single time.
        if (ready && curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            failure = std::string(kLibrary) + " could not start";
            ready = false;
        }
    });
    // On success the caller's error is left untouched.
    if (!ready) error = failure;
    return ready ? &curl : nullptr;
}

}  // namespace engine
