/*
 * Creates textures from files or raw pixels and tracks their ids until the backend has let go of
 * them. Both factories number textures from a counter in the current world; the destructor queues
 * the id there, and DrainReleased hands the queue over. Cached sits on top of LoadFile and shares
 * a texture for as long as someone holds it.
 */
#include "engine/render/Texture.h"

#include <map>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/ImageCodec.h"
#include "engine/storage/AppPaths.h"
#include "engine/core/World.h"

namespace engine {

namespace {
struct TextureState {
    uint64_t nextId = 1;
    std::vector<uint64_t> released;
    // Weak references, so the cache does not keep a texture alive; its users do.
    std::map<std::string, std::weak_ptr<Texture>> cache;
};
TextureState& State() { return CurrentWorld().Get<TextureState>(); }
std::vector<uint64_t>& Released() { return State().released; }
std::map<std::string, std::weak_ptr<Texture>>& Cache() { return State().cache; }

}  // namespace

Texture::~Texture() {
    // One that outlives every world has no renderer left to tell.
    if (World::HasCurrent()) Released().push_back(m_id);
}

std::vector<uint64_t> Texture::DrainReleased() {
    std::vector<uint64_t> out;
    // Swapping empties the queue as it is read, so an id is handed out once.
    out.swap(Released());
    return out;
}

void Texture::ReleasePixels() const {
    // Swapping with a temporary frees the memory, where clear() would keep the capacity. Pixel
    // textures keep theirs, having no file to reload from, and ReplacePixels compares against that
    // size.
    if (m_kind == Kind::Raster) std::vector<uint8_t>().swap(m_pixels);
}

std::vector<uint8_t> Texture::ReplacePixels(std::vector<uint8_t> rgba) {
    // On a refusal the caller gets its own buffer back and the revision stays the same, so nothing
    // is uploaded again.
    if (m_kind != Kind::Pixels || rgba.size() != m_pixels.size()) return rgba;
    m_pixels.swap(rgba);
    ++m_revision;
    return rgba;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
    auto bytes = AppPaths::ReadAsset(path);
    if (!bytes) {
        Log::Warning("Texture: cannot read " + path);
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Texture> t(new Texture());
    // The id is taken before decoding, so a failed load uses one up and the destructor queues it
    // for release.
    t->m_id = State().nextId++;
    t->m_path = path;
    if (ImageCodec::IsSvg(path)) {
        t->m_fileBytes = std::move(*bytes);
        // Decoded here only to learn the natural size; the pixels are dropped and the file bytes
        // stay for later rasterising.
        auto img = ImageCodec::DecodeSvg(t->m_fileBytes, 0, 0, &error);
        if (!img) {
            Log::Warning("Texture: cannot decode " + path + ": " + error);
            return nullptr;
        }
        t->m_kind = Kind::Vector;
        t->m_width = img->width;
        t->m_height = img->height;
        return t;
    }
    auto img = ImageCodec::DecodeRaster(*bytes, &error);
    if (!img) {
        Log::Warning("Texture: cannot decode " + path + ": " + error);
        return nullptr;
    }
    t->m_kind = Kind::Raster;
    t->m_width = img->width;
    t->m_height = img->height;
    t->m_pixels = std::move(img->rgba);
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    std::shared_ptr<Texture> t(new Texture());
    t->m_id = State().nextId++;
    t->m_kind = Kind::Pixels;
    t->m_width = width;
    t->m_height = height;
    // Forces exactly width * height * 4 bytes: a 2 x 2 texture holds 16, with a short buffer
    // padded by transparent zeros and a long one cut.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    t->m_pixels = std::move(rgba);
    return t;
}

std::shared_ptr<Texture> Texture::Cached(const std::string& path) {
    // A new or expired slot fails to lock and leads to a load. A failed load leaves the slot
    // empty, so the next call tries again.
    auto& slot = Cache()[path];
    if (auto t = slot.lock()) return t;
    auto t = LoadFile(path);
    slot = t;
    return t;
}

// Textures still held stay valid, but the next Cached call for their path loads a second copy.
void Texture::ClearCache() { Cache().clear(); }

}  // namespace engine
