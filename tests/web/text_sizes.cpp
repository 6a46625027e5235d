// Prints the size of a text picture and its line height for a table of texts
// and styles. Built for the desktop and for node, so scripts/web-test.sh can
// check that the browser's text has the desktop's sizes.
#include <cstdio>

#include "engine/gl/TextRaster.h"

int main() {
    engine::gl::TextRaster raster;
    if (!raster.available()) {
        std::fprintf(stderr, "text_sizes: no interface font\n");
        return 1;
    }
    const char* texts[] = {"START",   "Aim the beam. Build your crew.", "STAGE 1", "Lv. 1",
                           "93.1%",   "x2\nline two, longer",           "\u2699",  "No thanks",
                           "+1 ×2 ÷3"};
    for (int size : {18, 24, 32, 48, 60, 96})
        for (bool bold : {false, true})
            for (bool outline : {false, true})
                for (const char* text : texts) {
                    engine::gl::TextStyle style;
                    style.pixelSize = size;
                    style.bold = bold;
                    if (outline) style.outline = engine::Color{0, 0, 0, 1};
                    const engine::gl::TextImage* image = raster.Render(text, style);
                    if (!image) return 1;
                    std::printf("%d %d %d %d %d %.0f\n", size, int(bold), int(outline),
                                image->texture->width(), image->texture->height(),
                                double(image->lineHeight));
                }
    return 0;
}
