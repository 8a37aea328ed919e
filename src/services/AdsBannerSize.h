#pragma once

#include <string>

// Where a banner sits on the screen.
enum class AdsBannerPosition : int { TOP = 1, BOTTOM = 2 };

// A banner's size as asked of the ad network: a custom width and height, or one of the
// network's named sizes.
struct AdsBannerSize {
    int width = 0;
    int height = 0;
    std::string description;

    AdsBannerSize() = default;
    AdsBannerSize(int w, int h) : width(w), height(h), description("CUSTOM") {}
    explicit AdsBannerSize(std::string d) : description(std::move(d)) {}

    static const AdsBannerSize BANNER;
    static const AdsBannerSize LARGE;
    static const AdsBannerSize RECTANGLE;
    static const AdsBannerSize SMART;
};

inline const AdsBannerSize AdsBannerSize::BANNER{std::string("BANNER")};
inline const AdsBannerSize AdsBannerSize::LARGE{std::string("LARGE")};
inline const AdsBannerSize AdsBannerSize::RECTANGLE{std::string("RECTANGLE")};
inline const AdsBannerSize AdsBannerSize::SMART{std::string("SMART")};
