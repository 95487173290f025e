// The ranking file's reader on any bytes: records or an error, never an exception.
#include <cstddef>
#include <cstdint>
#include <string>

#include "home/RankingData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto rows = volley::ParseRanking(text, 100);
    (void)rows;
    return 0;
}
