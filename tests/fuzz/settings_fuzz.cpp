// The settings file's reader on any bytes: every address it keeps is one the system may
// be handed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "home/ExternalPages.h"
#include "platform/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const volley::ExternalPages pages = volley::ExternalPages::Parse(text, "settings.txt");
    for (const std::string* address : {&pages.review, &pages.otherGames, &pages.social})
        if (!volley::ExternalPages::IsWebAddress(*address)) std::abort();
    if (!pages.ranking.empty() && !volley::ExternalPages::IsWebAddress(pages.ranking)) std::abort();
    return 0;
}
