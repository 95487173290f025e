/*
 * Draws tokens from the kernel, checks their shape and hashes text; one helper writes tokens and
 * digests alike in lower case, the form isToken accepts.
 */
#include "server/Secrets.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace rank {
namespace {
constexpr size_t kTokenBytes = 16;
constexpr char kHex[] = "0123456789abcdef";

std::string hex(const unsigned char* bytes, size_t n) {
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        // The high four bits come first: byte 0xaf becomes "af".
        out[2 * i] = kHex[bytes[i] >> 4];
        out[2 * i + 1] = kHex[bytes[i] & 15];
    }
    return out;
}
}  // namespace

std::optional<std::string> randomToken() {
    unsigned char bytes[kTokenBytes];
    size_t got = 0;
    // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop carries
    // on from what it has.
    while (got < kTokenBytes) {
        ssize_t n = ::getrandom(bytes + got, kTokenBytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return hex(bytes, kTokenBytes);
}

bool isToken(std::string_view s) {
    if (s.size() != kTokenBytes * 2) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string sha256Hex(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return hex(digest, sizeof digest);
}

}  // namespace rank
