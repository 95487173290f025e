#include "platform/render/FrameFingerprint.h"

#include <cstring>

namespace engine {

// A call's kind goes in ahead of its arguments, so that different calls with the same
// bytes never hash alike.
namespace {
constexpr uint32_t kBegin = 1, kQuad = 2, kTriangles = 3, kClip = 4, kViewport = 5, kNone = 6;
}

// FNV-1a over 64-bit words: the frame's commands are a few thousand floats, all of
// them 4-byte fields without padding.
void FrameFingerprint::mix(const void* bytes, size_t size) {
    constexpr uint64_t kPrime = 0x100000001b3ull;
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (; size >= 8; p += 8, size -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        hash_ = (hash_ ^ word) * kPrime;
    }
    for (; size > 0; ++p, --size) hash_ = (hash_ ^ *p) * kPrime;
}

void FrameFingerprint::mixRect(uint32_t tag, const Rect* rect) {
    mix(&tag, sizeof tag);
    if (rect)
        mix(rect, sizeof *rect);
    else
        mix(&kNone, sizeof kNone);
}

void FrameFingerprint::begin(Color clear) {
    hash_ = 0xcbf29ce484222325ull;
    const int size[2] = {width(), height()};
    mix(&kBegin, sizeof kBegin);
    mix(size, sizeof size);
    mix(&clear, sizeof clear);
}

void FrameFingerprint::drawQuad(const Quad& quad) {
    mix(&kQuad, sizeof kQuad);
    mix(&quad, sizeof quad);
}

void FrameFingerprint::drawTriangles(TextureId texture, const ScreenVertex* vertices, int count) {
    mix(&kTriangles, sizeof kTriangles);
    mix(&texture, sizeof texture);
    mix(&count, sizeof count);
    if (vertices && count > 0) mix(vertices, sizeof *vertices * static_cast<size_t>(count));
}

void FrameFingerprint::setClip(const Rect* clip) { mixRect(kClip, clip); }
void FrameFingerprint::setViewport(const Rect* viewport) { mixRect(kViewport, viewport); }

}  // namespace engine
