#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Where pixels come from, on the CPU side: an image file (PNG, or SVG rasterised at the
// size it is drawn), raw RGBA pixels, or nothing known yet. Shared by the sprites cut from
// it (shared_ptr); the backend makes GPU textures from it on first draw, keyed by `id()`,
// and frees them when the Texture goes (DrainReleased).
class Texture {
public:
    enum class Kind { Raster, Vector, Pixels };

    // Reads the image's size (and for raster images its pixels, kept until the first
    // upload). `path` is relative to the assets folder and read by AppPaths::ReadAsset, so
    // absolute paths, ".." and links out of the folder are refused. An unreadable or
    // oversized image gives nullptr and logs once.
    static std::shared_ptr<Texture> LoadFile(const std::string& path);
    // `rgba` holds width * height * 4 bytes, rows top first.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // A cached file texture by its path under the assets folder.
    static std::shared_ptr<Texture> Cached(const std::string& path);
    static void ClearCache();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint64_t id() const { return m_id; }
    Kind kind() const { return m_kind; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::string& path() const { return m_path; }
    // Raster / pixel data for the backend; may be empty after upload for file textures.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    void ReleasePixels() const;
    // Pixel textures only: new pixels of the same size (a video frame); the backend uploads
    // them on the next draw. Returns the old buffer for reuse.
    std::vector<uint8_t> ReplacePixels(std::vector<uint8_t> rgba);
    // Grows with each ReplacePixels.
    uint64_t revision() const { return m_revision; }
    // For Vector textures: the file bytes, kept to rasterise at any size.
    const std::vector<uint8_t>& fileBytes() const { return m_fileBytes; }

    // Ids of textures destroyed since the last call (the backend frees their GPU copies).
    static std::vector<uint64_t> DrainReleased();

private:
    Texture() = default;
    uint64_t m_id = 0;
    Kind m_kind = Kind::Pixels;
    int m_width = 0, m_height = 0;
    uint64_t m_revision = 0;
    std::string m_path;
    mutable std::vector<uint8_t> m_pixels;
    std::vector<uint8_t> m_fileBytes;
};

}  // namespace engine
