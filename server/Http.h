#pragma once
// One HTTP request as the handlers see it, and the answer they fill in. The accessors
// keep the names the handlers were first written against, so handler code reads the same.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rank::http {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The value of the first field named `name` (case-insensitively), or empty.
std::string fieldValue(const Fields& fields, const std::string& name);

struct Request {
    std::string method;
    std::string path;  // the target without its query
    Fields params;     // the query, decoded
    Fields headers;
    std::string body;
    std::string remote_addr;
    // What a route's pattern captured; [0] is the whole path.
    std::vector<std::string> matches;
    // The name of the route that answered it (for the metrics), held by the router for
    // the service's life; empty for none.
    std::string_view route;
    // When it had been read whole.
    std::chrono::steady_clock::time_point received = std::chrono::steady_clock::now();

    std::string get_header_value(const std::string& name) const { return fieldValue(headers, name); }
    bool has_header(const std::string& name) const;
    bool has_param(const std::string& name) const;
    std::string get_param_value(const std::string& name) const;
};

// Splits a request target into its path and its decoded query parameters.
void parseTarget(const std::string& target, Request& req);

struct Response {
    int status = 200;
    Fields headers;
    std::string body;

    // Replaces a field of that name, if there is one.
    void set_header(const std::string& name, const std::string& value);
    void set_content(std::string content, const std::string& type);
};

// Sends a request's answer: callable from any thread, once (later calls do nothing).
using Respond = std::function<void(Response)>;

}  // namespace rank::http
