/*
 * Splits a request target into a path and decoded parameters, and finds or replaces named fields
 * in flat lists. Header names match whatever their case, parameter names only exactly, and the
 * first of several equal names wins. A missing name reads as an empty string, so has_header and
 * has_param tell it from an empty value.
 */
#include "server/Http.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rank::http {
namespace {

// The lengths are compared first because std::equal reads as many characters of b as a has. The
// casts keep tolower defined for bytes that are negative as char.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX and '+' as a form sends them; a broken escape stays as it was written.
std::string decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            // %2F gives 2 * 16 + 15 = 47, a slash.
            out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

std::string fieldValue(const Fields& fields, const std::string& name) {
    for (const auto& [k, v] : fields)
        if (sameName(k, name)) return v;
    return {};
}

bool Request::has_header(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& f) { return sameName(f.first, name); });
}

bool Request::has_param(const std::string& name) const {
    return std::any_of(params.begin(), params.end(), [&](const auto& p) { return p.first == name; });
}

std::string Request::get_param_value(const std::string& name) const {
    for (const auto& [k, v] : params)
        if (k == name) return v;
    return {};
}

void parseTarget(const std::string& target, Request& req) {
    const size_t q = target.find('?');
    req.path = target.substr(0, q);
    if (q == std::string::npos) return;
    std::string_view query(target);
    query.remove_prefix(q + 1);
    while (!query.empty()) {
        // With no '&' left, find gives npos and min turns it into the rest of the query.
        const size_t amp = std::min(query.find('&'), query.size());
        std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            // Splitting comes before decoding, so an escaped %26 or %3D stays inside its value.
            // The first '=' divides: a=b=c gives a and b=c.
            req.params.emplace_back(decode(pair.substr(0, eq)),
                                    eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1)));
        }
        // After the last pair amp + 1 is past the end, which remove_prefix must not be given.
        query.remove_prefix(std::min(amp + 1, query.size()));
    }
}

void Response::set_header(const std::string& name, const std::string& value) {
    for (auto& [k, v] : headers)
        if (sameName(k, name)) {
            v = value;
            return;
        }
    headers.emplace_back(name, value);
}

void Response::set_content(std::string content, const std::string& type) {
    body = std::move(content);
    set_header("Content-Type", type);
}

}  // namespace rank::http
