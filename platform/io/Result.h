#pragma once
// A value or the reason there is none. Failures in files, the network and parsing
// come back as one of these instead of an exception.
#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T> class Result {
public:
    static Result success(T value) {
        Result r;
        r.value_ = std::move(value);
        return r;
    }
    static Result failure(std::string error) {
        Result r;
        r.error_ = error.empty() ? std::string("unknown error") : std::move(error);
        return r;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only on success.
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T valueOr(T fallback) const& { return ok() ? *value_ : std::move(fallback); }
    // Empty on success.
    const std::string& error() const { return error_; }

private:
    Result() = default;
    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine
