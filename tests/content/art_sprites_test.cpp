/*
 * Checks the art that is drawn in code and handed out as sprites: its look, its names and its
 * lifetime. Requests go through typed calls or through a name, and both routes must reach the same
 * cached sprite. The cache does not own what it hands out, so a sprite lives as long as someone
 * holds it, and its pixels are drawn on first reading. Comparing pointers therefore tests sharing,
 * while comparing pixel bytes tests the picture. The cache is common to the whole process, so
 * tests that count live sprites clear it first.
 */
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/art/Art.h"
#include "content/art/InterfaceArt.h"
#include "engine/core/Log.h"

namespace content {
namespace {

using engine::SpritePtr;

float AlphaAt(const SpritePtr& s, int x, int y) {
    return s->texture()->GetPixel(x, y).a;
}

// Compares bytes only, not width and height, so use it for sprites of the same size.
bool SamePixels(const SpritePtr& a, const SpritePtr& b) {
    return a->texture()->pixels() == b->texture()->pixels();
}

// Share of opaque pixels; a sprite that is "drawn" covers a fair part of itself.
float Coverage(const SpritePtr& s) {
    // Pixels are four bytes each with alpha last, hence the start at 3 and the step of 4. Above
    // 200 of 255 counts as opaque, so soft edges and glows are left out.
    const auto& px = s->texture()->pixels();
    std::size_t opaque = 0;
    for (std::size_t i = 3; i < px.size(); i += 4) opaque += px[i] > 200;
    return float(opaque) / float(px.size() / 4);
}

// Share of pixels with any real paint, translucent pieces included.
float Inked(const SpritePtr& s) {
    const auto& px = s->texture()->pixels();
    std::size_t inked = 0;
    // The low bar of 25, about a tenth of full alpha, lets faint pieces such as glows count as
    // drawn while near-invisible traces do not.
    for (std::size_t i = 3; i < px.size(); i += 4) inked += px[i] > 25;
    return float(inked) / float(px.size() / 4);
}

// Alpha must be exactly 0 here: even a faint corner would show the sprite's rectangle against the
// background.
void ExpectTransparentCorners(const SpritePtr& s) {
    int w = s->texture()->width(), h = s->texture()->height();
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
        EXPECT_EQ(AlphaAt(s, x, y), 0) << s->name() << " corner " << x << "," << y;
}

TEST(ArtFigures, CharactersStandOnTransparentGroundWithOpaqueBodies) {
    for (int id = 0; id < Art::kCharacterCount; ++id) {
        for (bool hit : {false, true}) {
            SpritePtr s = Art::CharacterSprite(id, hit);
            ASSERT_TRUE(s);
            EXPECT_EQ(s->texture()->width(), 256);
            EXPECT_EQ(s->texture()->height(), 512);
            EXPECT_EQ(s->pivot(), glm::vec2(0.5f, 0.0f)) << "feet on the pivot";
            // The picture is 512 pixels tall and stands 2 units high, so 256 pixels make one unit.
            EXPECT_FLOAT_EQ(s->boundsSize().y, 2.0f);
            ExpectTransparentCorners(s);
            // Rows count down from the top, so the head has the small y and the legs the large
            // one. The three probes catch a figure with a missing part, which a test for mere
            // paint would let pass.
            EXPECT_EQ(AlphaAt(s, 128, 100), 1.0f) << s->name() << " head";
            EXPECT_EQ(AlphaAt(s, 128, 230), 1.0f) << s->name() << " body";
            EXPECT_EQ(AlphaAt(s, 112, 470), 1.0f) << s->name() << " legs";
            EXPECT_EQ(s->name(), "character_" + std::to_string(id) + (hit ? "_hit" : ""));
        }
    }
}

TEST(ArtFigures, EveryCharacterAndLookIsDistinct) {
    std::vector<SpritePtr> all;
    for (int id = 0; id < Art::kCharacterCount; ++id) {
        all.push_back(Art::CharacterSprite(id, false));
        EXPECT_FALSE(SamePixels(Art::CharacterSprite(id, false), Art::CharacterSprite(id, true)))
            << "hit look of " << id;
    }
    // Starting j at i + 1 compares each pair once and never a sprite with itself; 20 characters
    // make 190 pairs.
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(SamePixels(all[i], all[j])) << i << " vs " << j;
}

TEST(ArtFigures, HitLookGlowsAroundTheFigure) {
    // The plain look leaves the air beside her clear; the hit look fills it
    // with a soft glow, but stays see-through there.
    SpritePtr plain = Art::CharacterSprite(0, false);
    // Both probes use the same spot, 88 pixels left of the middle column, so the difference comes
    // from the hit look alone.
    SpritePtr hit = Art::CharacterSprite(0, true);
    EXPECT_EQ(AlphaAt(plain, 40, 300), 0);
    EXPECT_GT(AlphaAt(hit, 40, 300), 0.05f);
    EXPECT_LT(AlphaAt(hit, 40, 300), 0.9f);
}

TEST(ArtFigures, PlayerLooksGrowAndClamp) {
    std::vector<SpritePtr> looks;
    for (int i = 0; i < Art::kPlayerLookCount; ++i) {
        SpritePtr s = Art::PlayerSprite(i);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pivot(), glm::vec2(0.5f, 0.0f));
        ExpectTransparentCorners(s);
        EXPECT_EQ(AlphaAt(s, 128, 100), 1.0f);
        // Compares with all earlier looks, not just the previous one, so a look that returns after
        // a gap is caught too.
        for (const SpritePtr& earlier : looks) EXPECT_FALSE(SamePixels(s, earlier)) << i;
        looks.push_back(s);
    }
    // The top looks carry more: gear, cape and glow cover more of the sprite.
    EXPECT_GT(Coverage(looks.back()), Coverage(looks.front()));
    // The capture starts after the valid looks were fetched, so the two warnings counted below
    // belong to the two calls outside the range.
    engine::LogCapture log;
    // Pointer equality is meaningful because the vector still holds the looks: a clamped index
    // must lead to the cached sprite, not to a copy of it.
    EXPECT_EQ(Art::PlayerSprite(99), looks.back());
    EXPECT_EQ(Art::PlayerSprite(-1), looks.front());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "player look"), 2);
}

TEST(ArtCache, SameCallSamePointerAndRedrawIsIdentical) {
    SpritePtr a = Art::CharacterSprite(7, true);
    EXPECT_EQ(Art::CharacterSprite(7, true), a);
    // The name and the typed call must share one cache entry, or the same picture would be drawn
    // and stored twice.
    EXPECT_EQ(Art::Sprite("character_7_hit"), a);
    SpritePtr album = Art::AlbumSprite(3, 2);
    SpritePtr coin = Art::Sprite("coin");
    SpritePtr portrait = Art::RepresentativeSprite(5);

    // Clearing forgets the entries but does not destroy held sprites, so the old pictures remain
    // available for comparison with the new ones.
    Art::ClearCache();
    SpritePtr b = Art::CharacterSprite(7, true);
    EXPECT_NE(b, a) << "a cleared cache draws afresh";
    EXPECT_TRUE(SamePixels(a, b)) << "drawing is deterministic";
    EXPECT_TRUE(SamePixels(album, Art::AlbumSprite(3, 2)));
    EXPECT_TRUE(SamePixels(coin, Art::Sprite("coin")));
    EXPECT_TRUE(SamePixels(portrait, Art::RepresentativeSprite(5)));
}

TEST(ArtCache, HeldArtIsSharedAndDrawnOnceAndFreedWithItsLastHolder) {
    // One name from each of four kinds of art, so the lifetime rules are not checked for figures
    // alone.
    for (const char* name : {"character_3_hit", "profile_4", "album_2_1", "coin"}) {
        SCOPED_TRACE(name);
        Art::ClearCache();
        SpritePtr a = Art::Sprite(name);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->texture()->drawn()) << "nothing is drawn before it is read";
        // A copy, not a reference, because the texture is destroyed further down and its pixels
        // are compared again after that. This read is also what triggers the one drawing.
        const std::vector<std::uint8_t> pixels = a->texture()->pixels();
        EXPECT_EQ(Art::Sprite(name), a);
        EXPECT_EQ(Art::Sprite(name)->texture()->pixels(), pixels);
        EXPECT_EQ(a->texture()->drawCount(), 1) << "the same key is never drawn twice";

        // Weak pointers watch the sprite and its texture without keeping them alive; a shared
        // pointer here would make the expiry checks fail.
        std::weak_ptr<engine::Sprite> sprite = a;
        std::weak_ptr<engine::Texture> texture = a->texture();
        EXPECT_EQ(Art::LiveCount(), 1u);
        a.reset();
        EXPECT_TRUE(sprite.expired());
        EXPECT_TRUE(texture.expired()) << "the pixels go with the last holder";
        EXPECT_EQ(Art::LiveCount(), 0u);
        SpritePtr again = Art::Sprite(name);
        // A count of 0 shows that this is a new texture, still undrawn, and not the old one
        // brought back.
        EXPECT_EQ(again->texture()->drawCount(), 0);
        EXPECT_EQ(again->texture()->pixels(), pixels) << "drawn afresh, the same picture";
    }
}

TEST(ArtCache, HeldAheadUntilReleased) {
    Art::ClearCache();
    // The sprite from the lookup is a temporary, so without Hold it would be gone by the end of
    // the statement.
    for (const std::string& name : Art::HomeScreenNames()) Art::Hold(Art::Sprite(name));
    std::weak_ptr<engine::Sprite> panel = Art::Sprite("panel");
    SpritePtr taken = Art::Sprite("coin");  // a screen took this one
    // The coin is among the held names, so taking it as well adds no live sprite.
    EXPECT_EQ(Art::LiveCount(), Art::HomeScreenNames().size());
    Art::ReleaseHeld();
    EXPECT_TRUE(panel.expired());
    // Release gives up only the cache's own hold. The coin survives because this test still has
    // it, and the next lookup must find that same one.
    EXPECT_EQ(Art::LiveCount(), 1u);
    EXPECT_EQ(Art::Sprite("coin"), taken);
}

TEST(ArtCache, OutOfRangeIdsWrapWithAWarning) {
    engine::LogCapture log;
    // With 20 characters, 23 wraps to 3 and -1 to 19; with 3 pictures, 5 wraps to 2. Nothing
    // stores these sprites, but both temporaries live until the comparison is done, so they can
    // share a cache entry.
    EXPECT_EQ(Art::CharacterSprite(23, false), Art::CharacterSprite(3, false));
    EXPECT_EQ(Art::CharacterSprite(-1, true), Art::CharacterSprite(19, true));
    EXPECT_EQ(Art::AlbumSprite(0, 5), Art::AlbumSprite(0, 2));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "out of range"), 3);
}

TEST(ArtPortraits, BustsAndAlbumPictures) {
    for (int id : {0, 9, 19}) {
        SpritePtr rep = Art::RepresentativeSprite(id);
        SpritePtr profile = Art::ProfileSprite(id);
        EXPECT_EQ(rep->texture()->width(), 256);
        ExpectTransparentCorners(rep);      // rounded card
        ExpectTransparentCorners(profile);  // round avatar
        EXPECT_EQ(AlphaAt(rep, 128, 128), 1.0f);
        EXPECT_EQ(AlphaAt(profile, 128, 128), 1.0f);
        EXPECT_FALSE(SamePixels(rep, profile));
        std::vector<SpritePtr> pictures;
        for (int k = 0; k < Art::kAlbumPictures; ++k) {
            SpritePtr p = Art::AlbumSprite(id, k);
            EXPECT_EQ(p->texture()->width(), 270);
            EXPECT_EQ(p->texture()->height(), 360);
            ExpectTransparentCorners(p);
            // A picture has 270 * 360 = 97200 pixels, so the rounded corners may leave fewer than
            // about 2900 of them short of opaque.
            EXPECT_GT(Coverage(p), 0.97f) << "a picture fills its card";
            for (const SpritePtr& q : pictures) EXPECT_FALSE(SamePixels(p, q));
            pictures.push_back(p);
        }
    }
    EXPECT_FALSE(SamePixels(Art::RepresentativeSprite(1), Art::RepresentativeSprite(2)));
    EXPECT_FALSE(SamePixels(Art::AlbumSprite(1, 0), Art::AlbumSprite(2, 0)));
    SpritePtr locked = Art::LockedAlbumSprite();
    EXPECT_EQ(locked, Art::Sprite("album_locked"));
    EXPECT_GT(Coverage(locked), 0.97f);
}

TEST(ArtRegistry, EveryListedNameResolvesToItsSprite) {
    std::vector<std::string> names = Art::Names();
    std::set<std::string> unique(names.begin(), names.end());
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(unique.size(), names.size());
    for (const char* expected : {"coin", "heart", "button_green", "button_grey", "roulette_scale",
                                 "roulette_pointer", "lane_floor", "gate_bad", "sky", "player_4",
                                 "album_19_2", "profile_0", "character_19_hit"})
        EXPECT_TRUE(unique.count(expected)) << expected;
    engine::LogCapture log;
    for (const std::string& name : names) {
        SpritePtr s = Art::Sprite(name);
        ASSERT_TRUE(s) << name;
        EXPECT_EQ(s->name(), name);
        EXPECT_EQ(s->texture()->name(), name);
        EXPECT_GT(Inked(s), 0.01f) << name << " is blank";
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
}

TEST(ArtRegistry, UnknownNamesAreLoggedAndEmpty) {
    engine::LogCapture log;
    // The names go wrong in different ways: an unknown word, a missing id, a letter after the
    // number, a missing picture number, a trailing space. Parsing has to match the whole name, or
    // "character_3x" would pass as character 3.
    for (const char* name : {"", "dragon", "character_", "character_3x", "album_2", "coin "}) {
        EXPECT_EQ(Art::Sprite(name), nullptr) << name;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no sprite is named"), 6);
}

TEST(ArtInterface, TilesRepeatAndPiecesKeepTheirSizes) {
    EXPECT_EQ(Art::Sprite("lane_floor")->texture()->wrap(), engine::TextureWrap::Repeat);
    EXPECT_EQ(Art::Sprite("finish_checker")->texture()->wrap(), engine::TextureWrap::Repeat);
    EXPECT_EQ(Art::Sprite("coin")->texture()->wrap(), engine::TextureWrap::Clamp);
    // The recipe table gives the intended sizes, so a new piece is covered here without touching
    // the test.
    for (const PieceRecipe& r : PieceRecipes()) {
        SpritePtr s = Art::Sprite(r.name);
        EXPECT_EQ(s->texture()->width(), r.width) << r.name;
        EXPECT_EQ(s->texture()->height(), r.height) << r.name;
    }
    // A seamless tile: its left and right columns meet without a seam.
    SpritePtr floor = Art::Sprite("lane_floor");
    int w = floor->texture()->width();
    // Every 17th row is enough of a sample; only alpha is compared between the two edge columns.
    for (int y = 0; y < floor->texture()->height(); y += 17)
        EXPECT_EQ(floor->texture()->GetPixel(0, y).a, floor->texture()->GetPixel(w - 1, y).a);
    EXPECT_FALSE(SamePixels(Art::Sprite("gate_good"), Art::Sprite("gate_bad")));
    EXPECT_FALSE(SamePixels(Art::Sprite("button_green"), Art::Sprite("button_grey")));
}

TEST(ArtInterface, RouletteScaleFollowsItsMultipliers) {
    SpritePtr standard = Art::RouletteScaleSprite({2.0f, 2.5f, 3.0f, 2.5f, 2.0f});
    // The named scale and the standard multipliers must share one sprite. If the default list
    // changes in one place only, this check fails.
    EXPECT_EQ(standard, Art::Sprite("roulette_scale"));
    SpritePtr other = Art::RouletteScaleSprite({2, 3, 4, 5, 4, 3, 2});
    EXPECT_NE(other, standard);
    EXPECT_FALSE(SamePixels(other, standard));
    // The list of values acts as the cache key: an equal list, built anew, finds the sprite that
    // is still held above.
    EXPECT_EQ(other, Art::RouletteScaleSprite({2, 3, 4, 5, 4, 3, 2}));

    struct Case {
        float value;
        const char* label;
    };
    // Labels keep at most one decimal and drop a trailing zero: 3.04 becomes 3.0 and then "x3".
    // 1.25 lies exactly half way and comes out as "x1.2", not "x1.3".
    for (const Case& c : {Case{2, "x2"}, Case{2.5f, "x2.5"}, Case{3.04f, "x3"}, Case{10, "x10"},
                          Case{1.25f, "x1.2"}})
        EXPECT_EQ(MultiplierLabel(c.value), c.label) << c.value;
}

}  // namespace
}  // namespace content
