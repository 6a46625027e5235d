/*
 * Checks that a texture with a source callback is drawn when its pixels are read, can drop them
 * and be drawn again, and loses its source once edited by hand. Drawn joins such a texture to a
 * call counter, which the tests compare with the version before and after Release and edits.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Texture.h"

namespace {

using engine::Color;
using engine::Texture;

// A 2 x 1 texture drawn by a source that counts its calls.
struct Drawn {
    std::shared_ptr<Texture> texture = std::make_shared<Texture>(2, 1, "drawn");
    int calls = 0;
    Drawn() {
        // The callback holds this, so a copied Drawn would share the texture but leave it counting
        // into the first object.
        texture->SetSource([this](Texture& t) {
            ++calls;
            t.SetPixel(0, 0, Color::Red());
            // With four bytes a pixel, byte 7 is 1 * 4 + 3, the alpha of pixel 1.
            t.MutablePixels()[7] = 255;  // the second pixel: opaque black
        });
    }
};

TEST(TextureSource, DrawsOnFirstReadAndAgainOnlyAfterARelease) {
    Drawn d;
    // Taken before the first read, so that a version raised by the source's own writes would show
    // at the end.
    const std::uint64_t version = d.texture->version();
    EXPECT_FALSE(d.texture->drawn());
    EXPECT_EQ(d.calls, 0);
    EXPECT_EQ(d.texture->GetPixel(0, 0), Color::Red());
    EXPECT_EQ(d.texture->pixels()[7], 255);
    EXPECT_EQ(d.calls, 1);
    EXPECT_TRUE(d.texture->drawn());
    // Drawing and dropping leave the picture, and so the version, as it was.
    EXPECT_TRUE(d.texture->Release());
    EXPECT_FALSE(d.texture->drawn());
    EXPECT_TRUE(d.texture->pixels().size() == 8 && d.texture->GetPixel(0, 0) == Color::Red());
    EXPECT_EQ(d.calls, 2);
    EXPECT_EQ(d.texture->drawCount(), 2);
    EXPECT_EQ(d.texture->version(), version);
}

TEST(TextureSource, EditingByHandEndsTheSourceAndKeepsTheEdit) {
    for (bool bySetPixel : {true, false}) {
        Drawn d;
        const std::uint64_t version = d.texture->version();
        if (bySetPixel)
            d.texture->SetPixel(1, 0, Color::Blue());
        else
            d.texture->MutablePixels()[6] = 255;  // the second pixel's blue
        EXPECT_EQ(d.calls, 1) << "the picture is drawn before the edit";
        EXPECT_FALSE(d.texture->hasSource());
        EXPECT_GT(d.texture->version(), version);
        EXPECT_FALSE(d.texture->Release()) << "an edited texture cannot be drawn again";
        EXPECT_EQ(d.texture->GetPixel(0, 0), Color::Red());
        EXPECT_EQ(d.texture->GetPixel(1, 0).b, 1.0f);
    }
}

TEST(TextureSource, PlainTexturesAreAlwaysDrawnAndNeverReleased) {
    Texture plain(1, 1);
    EXPECT_TRUE(plain.drawn());
    // Without a source the pixels could not be made again, so Release refuses.
    EXPECT_FALSE(plain.Release());
    EXPECT_EQ(plain.pixels().size(), 4u);
}

}  // namespace
