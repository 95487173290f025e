// The label markup reader on any bytes: runs only ever hold text from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto runs = engine::parseRichText(text, 40.0f, engine::Color{1, 1, 1, 1});
    size_t shown = 0;
    for (const engine::TextRun& r : runs) {
        if (r.text.empty()) std::abort();
        shown += r.text.size();
    }
    if (shown > size) std::abort();
    return 0;
}
