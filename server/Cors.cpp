#include "server/Cors.h"

#include <algorithm>

namespace rank::http {

void Cors::decorate(const Request& req, Response& res) const {
    if (origins_.empty()) return;
    // The answer differs by origin, so a cache must keep one per origin.
    res.set_header("Vary", "Origin");
    const std::string origin = req.get_header_value("Origin");
    if (origin.empty() || std::find(origins_.begin(), origins_.end(), origin) == origins_.end()) return;
    res.set_header("Access-Control-Allow-Origin", origin);
    if (req.method != "OPTIONS" || !req.has_header("Access-Control-Request-Method")) return;
    res.set_header("Access-Control-Allow-Methods", kMethods);
    res.set_header("Access-Control-Allow-Headers", kHeaders);
    res.set_header("Access-Control-Max-Age", std::to_string(kMaxAgeSeconds));
}

}  // namespace rank::http
