// The painted icons: each sprite name of the shipped scene shows what it names, in its colours, and
// every picture keeps a clear margin so that atlas neighbours never bleed into it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/sdl/Icons.h"
#include "support/support.h"

using namespace platform;
using namespace platform::sdl;

namespace {

// Reads the sprite names out of the shipped scene, turns each into a description with DescribeIcon
// and paints some of them with PaintIcon. Descriptions are compared through their Key, so two
// names that would look alike count as one picture. Painted pixels are judged by mean colour,
// coverage, empty edges and a few probed points rather than against stored images. The last test
// feeds HalfSize a made-up picture instead.
constexpr int kSize = 64;

// The mean colour of the picture's opaque pixels and the share of the picture they cover.
struct Look {
    Color mean{0, 0, 0, 0};
    // A fraction from 0 to 1 of the whole square, margin included.
    float cover = 0;
};
// Sums the colours first and divides once at the end. Pixels with alpha below 0.9 are left out, so
// soft edges do not tint the mean. With no opaque pixel the mean stays at zero and cover is 0.
Look LookOf(const IconPicture& p) {
    Look out;
    int n = 0;
    for (int y = 0; y < p.size; ++y)
        for (int x = 0; x < p.size; ++x) {
            const Color c = p.At(x, y);
            if (c.a < 0.9f) continue;
            out.mean = {out.mean.r + c.r, out.mean.g + c.g, out.mean.b + c.b, 1};
            ++n;
        }
    if (n) out.mean = {out.mean.r / n, out.mean.g / n, out.mean.b / n, 1};
    out.cover = static_cast<float>(n) / static_cast<float>(p.size * p.size);
    return out;
}

// Every sprite name the shipped scene data uses.
std::set<std::string> ShippedSprites() {
    std::ifstream in(std::string(BREWLINE_SCENES_DIR) + "/play.json");
    std::stringstream text;
    text << in.rdbuf();
    // Kept in a named string because the regex iterator walks this text in place; it has to
    // outlive the loop, as does the pattern.
    const std::string s = text.str();
    std::set<std::string> out;
    // Matches only these keys with a non-empty string value, and group 1 is that value. A sprite
    // stored under another key goes unchecked until the key is added here.
    const std::regex sprite(R"re("(?:ingredientSprite|recipeSprite|\w+Icone|moneyIcon)"\s*:\s*"([^"]+)")re");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), sprite); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

}  // namespace

TEST(Icons, EveryShippedSpriteIsAPictureAndEachIngredientItsOwn) {
    const std::set<std::string> sprites = ShippedSprites();
    // Stops here if the scene could not be read or the pattern no longer matches, as the loop
    // below would otherwise have nothing to check.
    ASSERT_GE(sprites.size(), 20u);
    std::set<std::string> ingredientPictures;
    for (const std::string& s : sprites) {
        SCOPED_TRACE(s);
        const IconDescription d = DescribeIcon(s);
        EXPECT_NE(d.art, IconArt::None);
        // Drinks and moods are set aside by name. The remaining keys go into a set, so two
        // ingredients sharing a picture would bring the count below 8.
        if (s.find("recipe") == std::string::npos && s.find("mood") == std::string::npos) ingredientPictures.insert(d.Key());
    }
    EXPECT_EQ(ingredientPictures.size(), 8u) << "seven ingredients and the banknote";
    EXPECT_EQ(DescribeIcon("rounded").art, IconArt::None) << "plain shapes stay shapes";
    EXPECT_EQ(DescribeIcon("dial-circle").art, IconArt::None);
}

TEST(Icons, ADrinkShowsWhatIsInIt) {
    struct Case {
        const char* sprite;
        bool foam, berries, sugar, ice, twoShots;
    };
    const Case cases[] = {
        {"icon_recipe_espresso", false, false, false, false, false},
        {"icon_recipe_double_espresso", false, false, false, false, true},
        {"icon_recipe_sweet_latte", true, false, true, false, false},
        {"icon_recipe_blueberry_latte", true, true, false, false, false},
        {"icon_recipe_iced_milk_coffee", false, false, false, true, false},
    };
    std::set<std::string> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const IconDescription d = DescribeIcon(c.sprite);
        ASSERT_EQ(d.art, IconArt::Drink);
        EXPECT_EQ(d.foam, c.foam);
        EXPECT_EQ(d.berries, c.berries);
        EXPECT_EQ(d.sugar, c.sugar);
        EXPECT_EQ(d.ice, c.ice);
        EXPECT_EQ(d.twoShots, c.twoShots);
        // The flags above could all be right while two drinks still shared a key; the set's size
        // catches that.
        pictures.insert(d.Key());
    }
    EXPECT_EQ(pictures.size(), std::size(cases));
    // The sugar cube of a sweet drink stands at the cup's lower right.
    const IconPicture latte = PaintIcon(DescribeIcon("icon_recipe_latte"), kSize);
    const IconPicture sweet = PaintIcon(DescribeIcon("icon_recipe_sweet_latte"), kSize);
    // Pixel (55, 49) of 64, with rows counted downwards. Multiplying before dividing matters,
    // since 87 / 100 alone is 0 in integers. The plain latte must be clear at the same pixel, so
    // what shows here is the cube and not the cup.
    const Color cube = sweet.At(kSize * 87 / 100, kSize * 77 / 100);
    EXPECT_GT(cube.a, 0.9f);
    EXPECT_GT(cube.b, 0.7f) << "white to blue-grey";
    EXPECT_LT(latte.At(kSize * 87 / 100, kSize * 77 / 100).a, 0.1f);
}

TEST(Icons, EachPictureIsInItsOwnColoursInsideAClearMargin) {
    struct Case {
        const char* sprite;
        std::function<bool(const Color&)> colour;
        const char* what;
    };
    const Case cases[] = {
        {"icon_coffee_beans", [](const Color& c) { return c.r > c.g && c.g > c.b && c.r < 0.6f; }, "brown"},
        {"icon_milk", [](const Color& c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }, "white"},
        {"icon_sugar", [](const Color& c) { return c.b > 0.8f && c.b >= c.r; }, "white to blue-grey"},
        {"icon_blueberries", [](const Color& c) { return c.b > c.r + 0.15f && c.b > c.g + 0.15f; }, "blue"},
        {"icon_espresso", [](const Color& c) { return c.r > 0.6f; }, "a light cup"},
        {"banknote", [](const Color& c) { return c.g > c.r && c.g > c.b; }, "green"},
        {"mood_happy", [](const Color& c) { return c.g > c.r && c.g > c.b; }, "green"},
        {"mood_sad", [](const Color& c) { return c.b > c.r && c.b > c.g; }, "blue"},
        {"mood_angry", [](const Color& c) { return c.r > c.g + 0.2f; }, "red"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const IconPicture p = PaintIcon(DescribeIcon(c.sprite), kSize);
        ASSERT_EQ(p.rgba.size(), size_t(kSize) * kSize * 4);
        const Look look = LookOf(p);
        EXPECT_TRUE(c.colour(look.mean)) << c.what << ": " << look.mean.r << " " << look.mean.g << " " << look.mean.b;
        // Of 4096 pixels, more than 819 and fewer than 3482 must be opaque: neither a speck nor a
        // filled square.
        EXPECT_GT(look.cover, 0.2f);
        EXPECT_LT(look.cover, 0.85f);
        // One index walks the top, bottom, left and right edges together.
        for (int i = 0; i < kSize; ++i)
            for (auto [x, y] : {std::pair{i, 0}, {i, kSize - 1}, {0, i}, {kSize - 1, i}})
                ASSERT_LT(p.At(x, y).a, 0.02f) << "at the edge " << x << "," << y;
    }
    // A happy face smiles and a sad one frowns: ink under the eyes' middle, at the mouth's corners.
    const IconPicture happy = PaintIcon(DescribeIcon("mood_happy"), kSize);
    const IconPicture sad = PaintIcon(DescribeIcon("mood_sad"), kSize);
    // The picture spans -1.15 to 1.15 on both axes, and y is flipped because rows run down. At x 0
    // the column is 32; y -0.44 falls in row 44 and y -0.32 in row 40. The smile's middle is its
    // lowest part and the frown's its highest, so the two faces are dark at different rows.
    auto ink = [](const IconPicture& p, float x, float y) {  // icon units, y up
        const int px = static_cast<int>((x + 1.15f) / 2.3f * kSize), py = static_cast<int>((1.15f - y) / 2.3f * kSize);
        const Color c = p.At(px, py);
        return c.r + c.g + c.b < 0.9f;
    };
    EXPECT_TRUE(ink(happy, 0, -0.44f));
    EXPECT_FALSE(ink(sad, 0, -0.44f));
    EXPECT_TRUE(ink(sad, 0, -0.32f));
}

TEST(Icons, TheHalfSizeCopyIsTheRoundedMeanOfEachTwoByTwo) {
    // Each channel of each pixel its own value, so that a mixed-up row, column or channel shows, and
    // sums that a truncating mean would get wrong.
    IconPicture p;
    p.size = 4;
    for (int i = 0; i < 4 * 4 * 4; ++i) p.rgba.push_back(static_cast<uint8_t>((i * 37 + i / 3) % 256));
    // The first output pixel averages pixels 0 and 1 of rows 0 and 1. Its third channel sums 74 +
    // 224 + 160 + 53 = 511, and 511 / 4 = 127.75 must become 128, where truncation would give 127.
    const IconPicture half = HalfSize(p);
    ASSERT_EQ(half.size, 2);
    const std::vector<uint8_t> expected{117, 90, 128, 101, 96, 133, 106, 144, 96, 133, 170, 80, 138, 176, 85, 122};
    EXPECT_EQ(half.rgba, expected);
}
