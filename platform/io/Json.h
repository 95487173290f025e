#pragma once
// JSON through nlohmann-json, without exceptions reaching the caller: text that is
// malformed or truncated, a top level of the wrong kind, a missing field or a field
// of the wrong type all come back as an error value.
//
//   auto rows = parseJsonArray<Row>(text, [](const Json& o, Row& r, std::string& err) {
//       return readInt(o, "rank", r.rank, err) && readString(o, "name", r.name, err);
//   });
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/io/Result.h"

namespace engine {

using Json = nlohmann::json;

Result<Json> parseJson(std::string_view text);

// The document as text. Strings are written as held, and bytes in them that are not UTF-8
// (a damaged name, a log line quoting bad input) become U+FFFD, where nlohmann's own dump
// would throw.
std::string dumpJson(const Json& doc);

// Each reads obj[field] into out, or sets err and answers false. Whole-number floats
// (3.0) count as integers; numbers outside the target type are errors.
bool readInt(const Json& obj, std::string_view field, int& out, std::string& err);
bool readInt(const Json& obj, std::string_view field, int64_t& out, std::string& err);
bool readFloat(const Json& obj, std::string_view field, float& out, std::string& err);
bool readDouble(const Json& obj, std::string_view field, double& out, std::string& err);
bool readString(const Json& obj, std::string_view field, std::string& out, std::string& err);
bool readBool(const Json& obj, std::string_view field, bool& out, std::string& err);

// A JSON array of objects into records; `read` fills one record from one object.
// The first record that fails names its index and the reason.
template <class T>
Result<std::vector<T>> parseJsonArray(std::string_view text,
                                      const std::function<bool(const Json&, T&, std::string&)>& read) {
    using R = Result<std::vector<T>>;
    Result<Json> doc = parseJson(text);
    if (!doc) return R::failure(doc.error());
    const Json& array = doc.value();
    if (!array.is_array())
        return R::failure(std::string("expected an array at the top level, found ") + array.type_name());
    std::vector<T> out;
    out.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        const Json& item = array[i];
        std::string prefix = "record " + std::to_string(i) + ": ";
        if (!item.is_object()) return R::failure(prefix + "expected an object, found " + item.type_name());
        T record{};
        std::string err;
        try {
            if (!read(item, record, err)) return R::failure(prefix + (err.empty() ? "unreadable" : err));
        } catch (const std::exception& e) {
            return R::failure(prefix + e.what());
        }
        out.push_back(std::move(record));
    }
    return R::success(std::move(out));
}

}  // namespace engine
