// Writes the application icon at each size the desktop looks for, as
// OUT/<size>x<size>/apps/beamrun.png (the hicolor theme's layout).
#include <cstdio>
#include <filesystem>
#include <string>

#include "content/art/Canvas.h"
#include "content/art/IconArt.h"
#include "engine/platform/desktop/gl/Png.h"

// Sizes are handled in argument order, each checked just before it is drawn, so a bad third size
// ends the run with 2 after the first two icons are written. A failed write returns 1 and skips
// the remaining sizes.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icongen OUT SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        // Text with no leading number gives 0, which the range check below rejects; "64px" reads
        // as 64.
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "icongen: size %s is not from 16 to 1024\n", argv[i]);
            return 2;
        }
        content::Canvas canvas(size, size);
        content::DrawAppIcon(canvas);
        const std::string dims = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path dir = out / dims / "apps";
        // With an error_code, create_directories reports a filesystem error here instead of
        // throwing; the exit status depends on WritePng's result.
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        const engine::TexturePtr texture = canvas.ToTexture("beamrun");
        if (!engine::gl::WritePng(*texture, (dir / "beamrun.png").string(), &error)) {
            std::fprintf(stderr, "icongen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
