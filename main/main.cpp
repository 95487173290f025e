// volley: the game's entry point.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "main/Runtime.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Large blocks (art pages, clips being made, textures in a CPU renderer) are mapped
    // and handed back when freed. glibc's own threshold grows with each such block
    // freed, and later ones would then stay in the heap at the size of start-up.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Every thread's first allocation would give it a heap of its own, whose pages stay
    // (Mesa's llvmpipe starts a rasteriser a core, the sounds a worker each: some forty
    // heaps on a 15-core machine). They allocate little, and share one heap beside the main
    // thread's: about half a megabyte less at the peak under llvmpipe.
    mallopt(M_ARENA_MAX, 2);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    volley::ParseResult parsed = volley::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "volley: %s\n%s", parsed.error.c_str(), volley::usageText());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(volley::usageText(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::puts("volley " VOLLEY_VERSION);
        return 0;
    }
    return volley::runVolley(parsed.options);
}
