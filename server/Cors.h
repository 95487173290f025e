#pragma once
// Lets pages from the listed origins call the service from a browser: their answers
// name the origin, and a preflight (OPTIONS with Access-Control-Request-Method) is told
// the methods and headers the service takes. Other origins get no CORS field at all, so
// the browser keeps the answer from the page.
#include <string>
#include <vector>

#include "server/Http.h"

namespace rank::http {

class Cors {
public:
    // Origins as a browser sends them: scheme://host[:port]. None: CORS stays off.
    explicit Cors(std::vector<std::string> origins) : origins_(std::move(origins)) {}
    // Any answer, after it is made.
    void decorate(const Request& req, Response& res) const;

    static constexpr const char* kMethods = "GET, POST, PUT";
    static constexpr const char* kHeaders = "Authorization, Content-Type";
    static constexpr int kMaxAgeSeconds = 600;

private:
    std::vector<std::string> origins_;
};

}  // namespace rank::http
