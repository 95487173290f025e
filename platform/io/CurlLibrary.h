#pragma once
// libcurl, opened at the first web request instead of linked: it and the TLS, LDAP
// and Kerberos libraries it pulls in hold about 5 MB, and most runs make no request.
#include <curl/curl.h>

#include <string>

namespace engine {

struct CurlLibrary {
    CURLcode (*globalInit)(long flags);
    CURLM* (*multiInit)();
    CURLMcode (*multiCleanup)(CURLM* multi);
    CURLMcode (*multiAddHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiRemoveHandle)(CURLM* multi, CURL* easy);
    CURLMcode (*multiPerform)(CURLM* multi, int* running);
    CURLMsg* (*multiInfoRead)(CURLM* multi, int* queued);
    CURL* (*easyInit)();
    void (*easyCleanup)(CURL* easy);
    CURLcode (*easySetopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL* easy, CURLINFO info, ...);
    const char* (*easyStrerror)(CURLcode code);
    curl_slist* (*slistAppend)(curl_slist* list, const char* text);
    void (*slistFreeAll)(curl_slist* list);

    // Loaded and started once per process; nullptr, with the reason in `error`, when
    // the library or one of its functions is missing.
    static const CurlLibrary* open(std::string& error);
};

}  // namespace engine
