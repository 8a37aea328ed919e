/*
 * Decodes PNG and SVG data into DecodedImage pixels and writes such pixels back as PNG. Both
 * decoders work out the size of the result and hold it to kMaxSide and kMaxPixels before the
 * library allocates anything, then pass the surface through FromSurface. PNG sizes come from the
 * file header, SVG sizes from the caller's box or, without one, from SvgDeclaredSize. Failures
 * return nullopt or false and put the reason in the error string when the caller gave one.
 */
#include "engine/platform/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/platform/Files.h"
#include "engine/platform/sdl/SurfaceImage.h"

namespace engine::ImageCodec {

namespace {
std::optional<DecodedImage> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

// The two failures leave their message in different places: a null surface means SDL_image failed,
// while an empty result from TakeSurface is reported through SDL.
std::optional<DecodedImage> FromSurface(SDL_Surface* surface, std::string* error) {
    if (!surface) return Fail(error, IMG_GetError());
    auto img = TakeSurface(surface);
    if (!img && error) *error = SDL_GetError();
    return img;
}

// Doubles keep the product from wrapping: 65536 x 65536 would be 0 in 32 bits.
bool WithinBounds(double width, double height) {
    return width <= kMaxSide && height <= kMaxSide && width * height <= static_cast<double>(kMaxPixels);
}

// An SVG can declare a size such as 1e300; the cap keeps the cast within int64_t.
std::string SizeText(double width, double height) {
    return std::to_string(static_cast<int64_t>(std::min(width, 1e15))) + " x " +
           std::to_string(static_cast<int64_t>(std::min(height, 1e15)));
}

// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 would overflow
// a signed int. The bytes 0, 0, 1, 0 give 256.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The value of attribute `name` in the tag text, or empty.
std::string_view Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        // The name must start a word: in stroke-width="2" width="64", the first "width" follows a
        // '-' and is passed over, so the result is 64.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        // The value ends at the same kind of quote that opened it, so the other kind may appear
        // inside.
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return {};
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

// A length in pixels; nullopt for none, a percentage or a relative unit the rasteriser
// would resolve against something else.
std::optional<double> Length(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    double value = 0;
    // from_chars ignores the locale but does not skip leading spaces, hence the loop above. It
    // stops at the unit: "12.5px" gives 12.5 and leaves "px". It also accepts "inf" and "nan",
    // which the next test rejects.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
    double perUnit = 1;
    if (unit.empty() || unit == "px")
        perUnit = 1;
    else if (unit == "pt")
        perUnit = 96.0 / 72.0;
    else if (unit == "pc")
        perUnit = 16;
    else if (unit == "mm")
        perUnit = 96.0 / 25.4;
    else if (unit == "cm")
        perUnit = 96.0 / 2.54;
    else if (unit == "in")
        perUnit = 96;
    else
        return std::nullopt;
    // The sign is dropped. For example, "10mm" is 10 * 96 / 25.4, about 37.8 px.
    return std::fabs(value) * perUnit;
}
}  // namespace

bool IsSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".svg";
}

std::optional<DecodedImage> DecodeRaster(const std::vector<uint8_t>& bytes, std::string* error) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, chunk length, "IHDR", width, height.
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin()) ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + 12, 4) != "IHDR")
        return Fail(error, "not a PNG image");
    // The width starts at byte 16: 8 of signature, 4 of length, 4 of "IHDR". The size test above
    // covers both reads.
    const double width = BigEndian32(bytes.data() + 16), height = BigEndian32(bytes.data() + 20);
    if (!WithinBounds(width, height)) return Fail(error, "image of " + SizeText(width, height) + " px is too large");
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(error, "image file too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Fail(error, SDL_GetError());
    // The 1 hands the stream to SDL_image, which closes it on failure as well.
    return FromSurface(IMG_LoadTyped_RW(rw, 1, "PNG"), error);
}

// Reads PNG files only; an SVG path fails in DecodeRaster's signature check.
std::optional<DecodedImage> DecodeFile(const std::string& path, std::string* error) {
    FileBytes read = Files::Read(path);
    if (!read) return Fail(error, read.message);
    return DecodeRaster(read.bytes, error);
}

std::optional<std::pair<double, double>> SvgDeclaredSize(const std::vector<uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Tags end at the first '>' and those starting with '?' or '!' (comments, declarations)
    // are skipped, as the rasteriser reads them.
    std::string_view tag;
    for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open);
        const std::string_view inner =
            text.substr(open + 1, close == std::string_view::npos ? text.npos : close - open - 1);
        // The name must end here, so a longer one such as "svgfoo" does not match.
        if (inner.starts_with("svg") &&
            (inner.size() == 3 || std::isspace(static_cast<unsigned char>(inner[3])) || inner[3] == '/')) {
            tag = inner.substr(3);
            break;
        }
        if (close == std::string_view::npos) break;
        // Continue after this tag's end, so a '<' inside it does not start another.
        open = close;
    }
    // A null pointer means no svg tag was found; a bare one leaves empty text with a non-null
    // pointer.
    if (tag.data() == nullptr) return std::nullopt;
    auto width = Length(Attribute(tag, "width"));
    auto height = Length(Attribute(tag, "height"));
    if (!width || !height) {
        // All four numbers must parse, and a missing viewBox fails on the first. Each missing side
        // is filled on its own: width="48" with viewBox "0 0 24 12" gives 48 x 12.
        const std::string_view box = Attribute(tag, "viewBox");
        double v[4] = {};
        size_t i = 0;
        for (double& value : v) {
            while (i < box.size() && (std::isspace(static_cast<unsigned char>(box[i])) || box[i] == ',')) ++i;
            const auto [next, ec] = std::from_chars(box.data() + i, box.data() + box.size(), value);
            if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
            i = static_cast<size_t>(next - box.data());
        }
        if (!width) width = std::fabs(v[2]);
        if (!height) height = std::fabs(v[3]);
    }
    // Rounding up keeps a fraction of a pixel from being lost: 37.8 becomes 38, and 0.2 becomes 1.
    return std::pair{std::ceil(*width), std::ceil(*height)};
}

std::optional<DecodedImage> DecodeSvg(const std::vector<uint8_t>& bytes, int width, int height, std::string* error) {
    if (bytes.empty()) return Fail(error, "empty SVG");
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(error, "SVG file too large");
    // The factor never enlarges the box. The pixel limit enters as a square root because scaling
    // both sides by f scales the area by f squared.
    if (width > 0 && height > 0) {
        // The rasteriser fits the art inside the box asked for, so the box bounds the pixels.
        const double fit = std::min({1.0, static_cast<double>(kMaxSide) / width, static_cast<double>(kMaxSide) / height,
                                     std::sqrt(static_cast<double>(kMaxPixels) / (double(width) * double(height)))});
        // Truncation stays under the limits but could take a thin side to 0: 1 px at a fit of 0.5.
        width = std::max(1, static_cast<int>(width * fit));
        height = std::max(1, static_cast<int>(height * fit));
    } else {
        // Unless both sides are positive, neither is used: 64 x 0 also means the declared size.
        const auto declared = SvgDeclaredSize(bytes);
        if (!declared || declared->first < 1 || declared->second < 1)
            return Fail(error, "SVG declares no width and height or viewBox");
        if (!WithinBounds(declared->first, declared->second))
            return Fail(error, "SVG of " + SizeText(declared->first, declared->second) + " px is too large");
        // Asking for the declared size as a box gives the same raster, and a file the
        // rasteriser reads differently from the check above still cannot exceed it.
        width = static_cast<int>(declared->first);
        height = static_cast<int>(declared->second);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return Fail(error, SDL_GetError());
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    // Unlike the PNG loader above, this one leaves the stream open. The surface has its own pixels
    // and does not need it.
    SDL_RWclose(rw);
    return FromSurface(s, error);
}

bool WritePng(const std::string& path, const DecodedImage& image, std::string* error) {
    // The surface borrows the image's pixels without copying, so rgba must hold width * height * 4
    // bytes with no row padding. Freeing the surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine::ImageCodec
