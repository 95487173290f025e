#pragma once
// Which handler answers a request: by method and a pattern the whole path must match.
// A known path asked with another method is 405 with Allow (OPTIONS: 204 with Allow),
// an unknown path 404; HEAD is answered as GET (the server leaves out the body).
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "server/Http.h"

namespace rank::http {

class Router {
public:
    using Handler = std::function<void(const Request&, Respond)>;
    // Fills in a refusal's body.
    using Refuse = std::function<void(Response&, int status, const std::string& why)>;

    explicit Router(Refuse refuse) : refuse_(std::move(refuse)) {}
    // pattern: an ECMAScript regular expression; its groups land in Request::matches.
    // name: the route as the metrics show it, e.g. "/v1/players/{id}".
    void add(const std::string& method, const std::string& pattern, const std::string& name, Handler handler);
    void dispatch(Request& req, Respond respond) const;
    // The routes' names, in the order added, once each.
    std::vector<std::string> names() const;

private:
    struct Route {
        std::string method;
        std::regex pattern;
        std::string name;
        Handler handler;
    };
    std::vector<Route> routes_;
    Refuse refuse_;
};

}  // namespace rank::http
