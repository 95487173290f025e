// The replay reader on any bytes: a replay or a reason, never a crash; what it takes
// writes back to the same replay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "play/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    for (auto replay : {volley::decodeReplay(bytes, error), volley::replayFromText(bytes, error)}) {
        if (!replay) continue;
        auto again = volley::decodeReplay(volley::encodeReplay(*replay), error);
        if (!again || !(*again == *replay)) std::abort();
    }
    return 0;
}
