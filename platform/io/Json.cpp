/*
 * Turns text into JSON documents and back, and reads single typed fields out of an object. Each
 * reader first looks its field up through field(), then checks the stored kind, and writes `out`
 * only once the value is accepted, so a failed read leaves the caller's variable as it was. Both
 * readInt overloads share one range-checked template, and readFloat goes through readDouble.
 */
#include "platform/io/Json.h"

#include <cmath>
#include <limits>

namespace engine {
namespace {
// The field, or nullptr with err set.
const Json* field(const Json& obj, std::string_view name, std::string& err) {
    // Checked first because find() on a non-object just gives end(), which would be reported as a
    // missing field.
    if (!obj.is_object()) {
        err = std::string("expected an object, found ") + obj.type_name();
        return nullptr;
    }
    auto it = obj.find(name);
    if (it == obj.end()) {
        err = "missing field \"" + std::string(name) + "\"";
        return nullptr;
    }
    // Points into `obj`, so it holds only while that document lives unchanged.
    return &*it;
}

// Answers false every time, so a reader can set the error and return in one statement.
bool wrongType(const Json& value, std::string_view name, const char* wanted, std::string& err) {
    err = "field \"" + std::string(name) + "\" is " + value.type_name() + ", expected " + wanted;
    return false;
}

template <class Int> bool readInteger(const Json& obj, std::string_view name, Int& out, std::string& err) {
    const Json* v = field(obj, name, err);
    if (!v) return false;
    using Limits = std::numeric_limits<Int>;
    auto outOfRange = [&] {
        err = "field \"" + std::string(name) + "\" is out of range";
        return false;
    };
    // Asked before is_number_integer(), which is true for unsigned values too: 9223372036854775808
    // read as int64_t would turn negative. With an int target, 3000000000 exceeds 2147483647 and
    // is refused here.
    if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        if (u > static_cast<uint64_t>(Limits::max())) return outOfRange();
        out = static_cast<Int>(u);
        return true;
    }
    if (v->is_number_integer()) {
        auto i = v->get<int64_t>();
        if (i < static_cast<int64_t>(Limits::min()) || i > static_cast<int64_t>(Limits::max())) return outOfRange();
        out = static_cast<Int>(i);
        return true;
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // NaN differs from its own floor and stops here; an infinity equals its floor and is
        // caught by the range check below. For int, 2147483647.0 passes and 2147483648.0 does not.
        if (std::floor(d) != d) return wrongType(*v, name, "a whole number", err);
        // The top is exclusive: -min is a power of two, exact as a double, and max is not.
        if (d < static_cast<double>(Limits::min()) || d >= -static_cast<double>(Limits::min())) return outOfRange();
        out = static_cast<Int>(d);
        return true;
    }
    return wrongType(*v, name, "an integer", err);
}
}  // namespace

Result<Json> parseJson(std::string_view text) {
    // Blank text gets a plain message of its own instead of the parser's syntax error.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return Result<Json>::failure("no JSON: the text is empty");
    try {
        return Result<Json>::success(Json::parse(text));
    } catch (const std::exception& e) {
        return Result<Json>::failure(std::string("not valid JSON: ") + e.what());
    }
}

std::string dumpJson(const Json& doc) {
    return doc.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool readInt(const Json& obj, std::string_view name, int& out, std::string& err) {
    return readInteger(obj, name, out, err);
}
bool readInt(const Json& obj, std::string_view name, int64_t& out, std::string& err) {
    return readInteger(obj, name, out, err);
}

bool readDouble(const Json& obj, std::string_view name, double& out, std::string& err) {
    const Json* v = field(obj, name, err);
    if (!v) return false;
    // Integers are numbers too, so 3 reads as 3.0.
    if (!v->is_number()) return wrongType(*v, name, "a number", err);
    out = v->get<double>();
    return true;
}

bool readFloat(const Json& obj, std::string_view name, float& out, std::string& err) {
    double d = 0;
    if (!readDouble(obj, name, d, err)) return false;
    out = static_cast<float>(d);
    return true;
}

bool readString(const Json& obj, std::string_view name, std::string& out, std::string& err) {
    const Json* v = field(obj, name, err);
    if (!v) return false;
    if (!v->is_string()) return wrongType(*v, name, "a string", err);
    out = v->get<std::string>();
    return true;
}

bool readBool(const Json& obj, std::string_view name, bool& out, std::string& err) {
    const Json* v = field(obj, name, err);
    if (!v) return false;
    if (!v->is_boolean()) return wrongType(*v, name, "a boolean", err);
    out = v->get<bool>();
    return true;
}

}  // namespace engine
