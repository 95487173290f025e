// Bakes the game's art for the browser build, which cannot draw it (tools/bake/ArtBake.h):
//   volley_bake DIR  ->  DIR/art.json and DIR/page_NN.png
// Every set is drawn as the game draws it at start.
#include <cstdio>
#include <memory>
#include <string>

#include "app/Services.h"
#include "assets/GameAssets.h"
#include "assets/art/ArtQueue.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "tools/bake/ArtBake.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volley_bake DIR\n");
        return 2;
    }
    engine::Engine eng(1);
    auto owned = std::make_unique<volley::KeepingRenderer>(1080, 1920);
    volley::KeepingRenderer& renderer = *owned;
    eng.addSubsystem<engine::RenderSystem>(std::move(owned));
    volley::addEngineServices(eng, {false, ""});
    volley::registerGame(eng);
    volley::drawPendingArt(eng);

    const engine::SpriteLibrary& library = engine::SpriteLibrary::shared();
    std::string error;
    if (!volley::writeBakedArt(renderer, library, argv[1], error)) {
        std::fprintf(stderr, "volley_bake: %s\n", error.c_str());
        return 1;
    }
    std::printf("volley_bake: %zu sprites, %zu numbers\n", library.size(), library.numbers().size());
    return 0;
}
