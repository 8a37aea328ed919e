#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Transform;
}

// Pictures of every popup kind, open, with sample data, for the people who draw and
// check the interface: `strumline --headless --popup-gallery DIR` writes DIR/<name>.png.
namespace PopupGallery {

struct Entry {
    std::string name;  // the picture's file name, without ".png"
    // Opens the popup under `canvas` (a 1080 x 1920 canvas over the stage background).
    std::function<void(engine::Transform* canvas)> open;
    // Frames run before the picture (at 60 a second): long enough for the open animation
    // and any reveal to settle.
    int frames = 40;
};

// Every kind, in the order the pictures are written. A popup kind adds one line here.
const std::vector<Entry>& Entries();

// Writes the pictures; returns the exit code (1 when a picture cannot be written).
int Run(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace PopupGallery
