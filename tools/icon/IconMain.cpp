// Writes the app's icon at the sizes the desktop's icon theme wants, as PNG files:
//   volley_icon DIR  ->  DIR/64/volley.png ... DIR/512/volley.png
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/art/AppIcon.h"
#include "platform/art/ArtCanvas.h"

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
        const std::string file = (dir / "volley.png").string();
        if (!icon.savePng(file.c_str())) {
            std::fprintf(stderr, "volley_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
