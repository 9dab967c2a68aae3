// The game's icons, painted by code: what each sprite name shows (a coffee bean, a milk drop, a sugar
// cube, blueberries, a cup of the drink with what is in it, a face of a mood, a banknote) and the
// painter that draws it into an RGBA picture, once, for the renderer's icon atlas. No GL here: the
// pictures are plain pixels, so they can be checked without a window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform::sdl {

/// What an icon shows.
enum class IconArt {
    None,  // not a picture: the renderer's plain shapes
    CoffeeBeans,
    Milk,
    WarmMilk,
    Sugar,
    Blueberries,
    Espresso,
    Smoothie,
    Banknote,
    Face,   // a mood: its colour and expression
    Drink,  // a recipe: a cup of the drink with what is in it
};

enum class Mood { Happy, Normal, Sad, Angry };

/// Everything that decides an icon's picture; two sprite names with the same description share
/// one picture.
struct IconDescription {
    IconArt art = IconArt::None;
    Mood mood = Mood::Normal;
    Color liquid{0.72f, 0.52f, 0.36f, 1};  // a drink's colour
    bool foam = false;     // milk foam on top (latte, cappuccino, cream, shakes)
    bool berries = false;  // blueberries on top
    bool sugar = false;    // a sugar cube beside the cup
    bool ice = false;      // ice cubes in the drink
    bool twoShots = false; // a double: two small cups
    /// A key naming the picture (equal for equal pictures).
    std::string Key() const;
};

/// The picture a sprite name asks for, by the keywords in it ("icon_coffee_beans", "mood_happy",
/// "icon_recipe_sweet_latte", "banknote"); art None for the plain shapes ("rounded", "circle").
IconDescription DescribeIcon(const std::string& sprite);

/// A square RGBA picture, top row first, straight (not premultiplied) alpha.
struct IconPicture {
    int size = 0;
    std::vector<uint8_t> rgba;
    /// The colour at pixel (x, y), y counted from the top.
    Color At(int x, int y) const;
};

/// The picture at half its size (an even size), each pixel the mean of the two by two it covers:
/// the atlas's smaller copies of a cell, made here so the driver never has to make them.
IconPicture HalfSize(const IconPicture& picture);

/// Paints `icon` at `size` pixels square (at least 8), with a clear margin so that neighbours in an
/// atlas never bleed into each other when it is drawn small.
IconPicture PaintIcon(const IconDescription& icon, int size);

}  // namespace platform::sdl
