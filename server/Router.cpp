/*
 * Walks the routes in the order they were added and hands the request to the first whose pattern
 * and method both fit. On the way it gathers the methods of routes that fit the path alone, so a
 * single pass tells a wrong method from an unknown path.
 */
#include "server/Router.h"

#include <algorithm>

namespace rank::http {

void Router::add(const std::string& method, const std::string& pattern, const std::string& name, Handler handler) {
    routes_.push_back({method, std::regex(pattern), name, std::move(handler)});
}

std::vector<std::string> Router::names() const {
    std::vector<std::string> out;
    for (const Route& r : routes_)
        if (std::find(out.begin(), out.end(), r.name) == out.end()) out.push_back(r.name);
    return out;
}

void Router::dispatch(Request& req, Respond respond) const {
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    std::string allow;
    for (const Route& r : routes_) {
        std::smatch m;
        if (!std::regex_match(req.path, m, r.pattern)) continue;
        if (r.method == method) {
            req.matches.assign(m.begin(), m.end());
            req.route = r.name;
            return r.handler(req, std::move(respond));
        }
        // Routes for GET and POST on one path build "GET, HEAD, POST, "; the "OPTIONS" added after
        // the loop completes the list.
        allow += r.method + (r.method == "GET" ? ", HEAD, " : ", ");
    }
    Response res;
    if (allow.empty()) {
        res.status = 404;
        refuse_(res, 404, "no such resource");
        return respond(std::move(res));
    }
    allow += "OPTIONS";
    res.set_header("Allow", allow);
    if (req.method == "OPTIONS") {
        res.status = 204;
    } else {
        res.status = 405;
        refuse_(res, 405, req.method + " is not allowed here");
    }
    respond(std::move(res));
}

}  // namespace rank::http
