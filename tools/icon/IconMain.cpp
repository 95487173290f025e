// Writes the app's icon at the sizes the desktop's icon theme wants, as PNG files:
//   volley_icon DIR  ->  DIR/64/volley.png ... DIR/512/volley.png, DIR/512/volley-maskable.png
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/art/AppIcon.h"
#include "platform/art/ArtCanvas.h"

static bool save(engine::ArtCanvas& icon, const std::filesystem::path& path) {
    const std::string file = path.string();
    if (icon.savePng(file.c_str())) return true;
    std::fprintf(stderr, "volley_icon: cannot write %s\n", file.c_str());
    return false;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volley_icon DIR\n");
        return 2;
    }
    for (int px : {64, 128, 256, 512}) {
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / std::to_string(px);
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        engine::ArtCanvas icon = volley::appIcon(px);
        if (!save(icon, dir / "volley.png")) return 1;
    }
    // The web page's manifest offers launchers one to cut their own shape from.
    engine::ArtCanvas maskable = volley::appIcon(512, true);
    return save(maskable, std::filesystem::path(argv[1]) / "512" / "volley-maskable.png") ? 0 : 1;
}
