/*
 * Opens the offscreen platform, lets the caller fill an App, runs the frames and saves what was
 * drawn last; each failing step prints its reason and returns 1 at once.
 */
#include "app/Screenshot.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace Screenshot {

int Write(const Options& options, const std::function<bool(engine::App&, std::string* error)>& prepare,
          std::ostream& err, const std::string& who) {
    engine::SdlPlatform platform;
    std::string why;
    if (!platform.Init(engine::SdlPlatform::Options::Offscreen(options.widthPx, options.heightPx), &why)) {
        err << who << ": cannot open a renderer for the screenshot: " << why << "\n";
        return 1;
    }
    // Declared after the platform whose address it holds, so it is destroyed first.
    engine::App app(&platform);
    if (!prepare(app, &why)) {
        err << who << ": " << why << "\n";
        return 1;
    }
    // Saving must follow this call, since the picture is the last frame run.
    const int64_t ran = app.RunFrames(options.frames, options.frameSec);
    if (!platform.SaveScreenshot(options.path, &why)) {
        err << who << ": cannot write " << options.path << ": " << why << "\n";
        return 1;
    }
    engine::Log::Info("screenshot: wrote " + options.path + " after " + std::to_string(ran) + " frames");
    return 0;
}

}  // namespace Screenshot
