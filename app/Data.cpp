/*
 * Reads and writes the volume settings in the engine's key-value store and maps language names to
 * short codes. For each volume, the overload without an argument reads and the one with an
 * argument writes, under the same key.
 */
#include "app/Data.h"

#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace volley {
namespace {
engine::KeyValueStore& store() { return engine::Engine::current().store(); }
// A volume that is not a number plays as the default.
float volume(const char* key) {
    // The check is made on reading, as the setters store what they get. Finite values are not
    // clamped to a range.
    const float v = store().getFloat(key, 1.0f);
    return std::isfinite(v) ? v : 1.0f;
}
}  // namespace

float Data::VolumeEffect() { return volume("VolumeEffect"); }
void Data::VolumeEffect(float value) { store().setFloat("VolumeEffect", value); }
float Data::VolumeMusic() { return volume("VolumeMusic"); }
void Data::VolumeMusic(float value) { store().setFloat("VolumeMusic", value); }

std::string Data::LanguageLetter(const std::string& name) {
    // The size must match the list: a larger one leaves empty pairs that an empty name would
    // match, a smaller one does not compile.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kCodes{{
        {"Afrikaans", "af"}, {"Arabic", "ar"},      {"Basque", "eu"},        {"Belarusian", "by"},
        {"Bulgarian", "bg"}, {"Catalan", "ca"},     {"Chinese", "zh"},       {"Czech", "cs"},
        {"Danish", "da"},    {"Dutch", "nl"},       {"English", "us"},       {"Estonian", "et"},
        {"Faroese", "fo"},   {"Finnish", "fi"},     {"French", "fr"},        {"German", "de"},
        {"Greek", "el"},     {"Hebrew", "iw"},      {"Hungarian", "hu"},     {"Icelandic", "is"},
        {"Indonesian", "in"}, {"Italian", "it"},    {"Japanese", "jp"},      {"Korean", "kr"},
        {"Latvian", "lv"},   {"Lithuanian", "lt"},  {"Norwegian", "no"},     {"Polish", "pl"},
        {"Portuguese", "pt"}, {"Romanian", "ro"},   {"Russian", "ru"},       {"SerboCroatian", "sh"},
        {"Slovak", "sk"},    {"Slovenian", "sl"},   {"Spanish", "es"},       {"Swedish", "sv"},
        {"Thai", "th"},      {"Turkish", "tr"},     {"Ukrainian", "uk"},     {"Vietnamese", "vi"},
        {"Unknown", "un"},
    }};
    // Names must match exactly, including case. "English" gives "us", while a name missing from
    // the table gives "US", so code comparing the results must mind the case.
    for (auto& [lang, code] : kCodes)
        if (lang == name) return std::string(code);
    return "US";  // Chinese Simplified, Chinese Traditional and the rest
}

std::string Data::GetSystemLanguageLetter() { return LanguageLetter(engine::Application::systemLanguage()); }

}  // namespace volley
