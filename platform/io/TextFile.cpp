/*
 * Reads a whole file into a string, checking the path first so that common mistakes get a clear
 * message. The bytes are kept as they are, and an empty file succeeds with empty text.
 */
#include "platform/io/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace engine {
namespace {
// Closes the file on each return path; unique_ptr skips it for a null pointer.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
}  // namespace

Result<std::string> readTextFile(std::string_view path) {
    namespace fs = std::filesystem;
    std::string p(path);
    if (p.empty()) return Result<std::string>::failure("no file name given");
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    // Tested before ec, since a missing path may set ec too.
    if (st.type() == fs::file_type::not_found) return Result<std::string>::failure("no such file: " + p);
    if (ec) return Result<std::string>::failure("cannot read " + p + ": " + ec.message());
    // On Linux fopen can open a directory for reading, and only the read would fail.
    if (st.type() == fs::file_type::directory) return Result<std::string>::failure(p + " is a directory, not a file");

    std::unique_ptr<FILE, FileCloser> f(std::fopen(p.c_str(), "rb"));
    if (!f) return Result<std::string>::failure("cannot open " + p + ": " + std::strerror(errno));
    std::string text;
    char buffer[16384];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) text.append(buffer, n);
    // fread answers 0 both at the end and on an error; ferror tells them apart.
    if (std::ferror(f.get())) return Result<std::string>::failure("cannot read " + p + ": " + std::strerror(errno));
    return Result<std::string>::success(std::move(text));
}

}  // namespace engine
