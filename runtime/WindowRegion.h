#pragma once

// Window masks: the region of a mask picture's opaque pixels, its cache file and its use as the shape of a
// display window.

#include "platform/WindowMask.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <optional>
#include <string>
#include <vector>

// A set of pixels as rectangles in bands of rows: within a band, left to right, not overlapping.
struct WindowRegion {
    std::vector<platform::ShapeRect> rectangles;
    // the smallest rectangle holding them all; all 0 for an empty region
    platform::ShapeRect bounds;
};

// The most rectangles a cache file may hold; a file claiming more is not read.
inline constexpr std::size_t maxRegionRectangles = std::size_t{1} << 22;

// The region of picture's pixels whose alpha is not 0. With a progress window, it shows how far the
// work has come after every tenth row.
WindowRegion regionFromPicture(const sf::Image& picture, sf::RenderWindow* progress = nullptr);

// True when region covers exactly the pixels of picture whose alpha is not 0.
bool regionMatchesPicture(const WindowRegion& region, const sf::Image& picture);

// Writes region to path in the system's region-data layout, replacing the file whole or not at all.
bool saveRegionFile(const WindowRegion& region, const std::string& path);

// The region stored at path; nothing when the file cannot be read or its data does not form a region.
std::optional<WindowRegion> loadRegionFile(const std::string& path);

// The cache <programFolder>/images/<layout base>_<picture base>.rgn, where a base is the name up to its
// last '.'.
std::string regionCachePath(const std::string& layoutFileName, const std::string& pictureName);

// Cuts window to the opaque pixels of <programFolder>/images/<layout base>_<pictureName>, taking the
// region from its cache when the cache matches the picture (or the picture is gone), else building it and
// rewriting the cache. False when neither gives a region, a name is not a plain file name, or the shape
// cannot be set.
bool applyWindowMask(platform::WindowHandle window, sf::RenderWindow* progress,
                     const std::string& layoutFileName, const std::string& pictureName);
