#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "services/AdPresenter.h"

// `--play-ad FILE`: what to show for a creative file (a video, a PNG or JPEG) or a VAST
// document whose in-line ad names one (a media path relative to the document is a file
// beside it; an http(s) address is looked for beside it by its file name, as if downloaded).
namespace PlayAd {

std::optional<AdCreative> CreativeFor(const std::filesystem::path& file, std::string* error);

}  // namespace PlayAd
