#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace engine {
class App;
}

// The one way a scene becomes a PNG: the software renderer offscreen, the scene loaded by
// `prepare` into a fresh App, `frames` frames run, the last one written to `path`.
namespace Screenshot {

struct Options {
    std::string path;
    int64_t frames = 2;
    float frameSec = 1.f / 60.f;
    int widthPx = 540, heightPx = 960;
};

// Returns the process exit code; errors go to `err`, each prefixed with `who`.
int Write(const Options& options, const std::function<bool(engine::App&, std::string* error)>& prepare,
          std::ostream& err, const std::string& who = "strumline");

}  // namespace Screenshot
