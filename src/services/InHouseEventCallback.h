/*
 * Gives the provider and the manager one shared set of callback texts to compare against. The
 * constants are views of string literals, so they stay valid for the whole run. The array gathers
 * them so that the manager can tell a known text it does not act on from an unknown one.
 */
#pragma once

#include <array>
#include <string_view>

namespace Korvalin::CrossPromotion {

// The texts the cross-promotion plug-in sends back; each equals its own name.
struct InHouseEventCallback {
    static constexpr std::string_view Cpro_init_fail = "Cpro_init_fail";
    static constexpr std::string_view Cpro_loaded = "Cpro_loaded";
    static constexpr std::string_view Cpro_error = "Cpro_error";
    static constexpr std::string_view Cpro_Request = "Cpro_Request";
    static constexpr std::string_view fullads_init = "fullads_init";
    static constexpr std::string_view fullads_show = "fullads_show";
    static constexpr std::string_view fullads_click = "fullads_click";
    static constexpr std::string_view fullads_close = "fullads_close";
    static constexpr std::string_view fullads_end = "fullads_end";
    // Searched for inside the received text, as is videoads_error, so details may follow it; the
    // other texts have to match whole.
    static constexpr std::string_view fullads_error = "fullads_error";
    static constexpr std::string_view videoads_init = "videoads_init";
    static constexpr std::string_view videoads_show = "videoads_show";
    static constexpr std::string_view videoads_click = "videoads_click";
    static constexpr std::string_view videoads_close = "videoads_close";
    static constexpr std::string_view videoads_end = "videoads_end";
    static constexpr std::string_view videoads_error = "videoads_error";
    static constexpr std::string_view bannerads_show = "bannerads_show";
    static constexpr std::string_view bannerads_click = "bannerads_click";
    static constexpr std::string_view bannerads_close = "bannerads_close";

    // A new constant must be added here too, or its text is logged as unknown. The size has to
    // follow: too many entries do not compile, while too few leave empty views at the end that
    // would match an empty text.
    static constexpr std::array<std::string_view, 19> All{
        Cpro_init_fail, Cpro_loaded,    Cpro_error,     Cpro_Request,    fullads_init,   fullads_show,   fullads_click,
        fullads_close,  fullads_end,    fullads_error,  videoads_init,   videoads_show,  videoads_click, videoads_close,
        videoads_end,   videoads_error, bannerads_show, bannerads_click, bannerads_close};
};

}  // namespace Korvalin::CrossPromotion
