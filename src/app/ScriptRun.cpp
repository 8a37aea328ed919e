#include "app/ScriptRun.h"

#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"

namespace {

// Layout units to play-field pixels (both y up).
engine::Vector2 ToField(engine::Vector2 layout) {
    const float w = static_cast<float>(engine::Graphics::screenWidth());
    const float h = static_cast<float>(engine::Graphics::screenHeight());
    return {layout.x / InputScript::kLayoutWidth * w, layout.y / InputScript::kLayoutHeight * h};
}

// The fingers a script holds down, numbered as a device numbers them: the lowest free.
class Fingers {
public:
    int Down(int owner) {
        int n = 0;
        while (Taken(n)) ++n;
        m_held[owner] = n;
        return n;
    }
    std::optional<int> Up(int owner) {
        auto it = m_held.find(owner);
        if (it == m_held.end()) return std::nullopt;
        int n = it->second;
        m_held.erase(it);
        return n;
    }

private:
    bool Taken(int n) const {
        for (auto& [o, f] : m_held)
            if (f == n) return true;
        return false;
    }
    std::map<int, int> m_held;
};

}  // namespace

int PlayInputScript(const InputScript& script, engine::App& app, engine::Platform& platform, const ScriptRun& run,
                    std::ostream& err) {
    using engine::InjectedInput;
    using Kind = InputScript::Kind;
    // Owners of held fingers: the two halves, then one per tap line.
    constexpr int kLeftOwner = -1, kRightOwner = -2;
    Fingers fingers;
    struct Release {
        InjectedInput input;
        int owner;
    };
    std::vector<Release> nextFrame;  // taps lift and keys come up a frame after they went down
    size_t next = 0;
    double clock = 0;
    float dt = run.frameSec;
    int code = 0;
    bool quit = false;
    for (int64_t frame = 0; !quit && !app.quitRequested() && (run.maxFrames < 0 || frame < run.maxFrames); ++frame) {
        for (auto& r : nextFrame) {
            if (r.input.type == InjectedInput::Type::FingerUp) {
                auto f = fingers.Up(r.owner);
                if (!f) continue;
                r.input.finger = *f;
            }
            platform.Inject(r.input);
        }
        nextFrame.clear();
        std::vector<const InputScript::Command*> shots;
        for (; next < script.commands.size() && script.commands[next].atSec <= clock + 1e-9; ++next) {
            const auto& c = script.commands[next];
            switch (c.kind) {
                case Kind::Tap: {
                    const int owner = c.line;
                    InjectedInput down{InjectedInput::Type::FingerDown, fingers.Down(owner), ToField(c.position), {}};
                    platform.Inject(down);
                    nextFrame.push_back({{InjectedInput::Type::FingerUp, 0, down.position, {}}, owner});
                    break;
                }
                case Kind::Press: {
                    const int owner = c.right ? kRightOwner : kLeftOwner;
                    if (fingers.Up(owner)) {
                        engine::Log::Warning("script line " + std::to_string(c.line) +
                                             ": that half is already pressed");
                    }
                    platform.Inject({InjectedInput::Type::FingerDown, fingers.Down(owner), ToField(c.position), {}});
                    break;
                }
                case Kind::Release: {
                    const int owner = c.right ? kRightOwner : kLeftOwner;
                    if (auto f = fingers.Up(owner))
                        platform.Inject({InjectedInput::Type::FingerUp, *f, ToField(c.position), {}});
                    break;
                }
                case Kind::Key:
                    platform.Inject({InjectedInput::Type::KeyDown, 0, {}, c.key});
                    nextFrame.push_back({{InjectedInput::Type::KeyUp, 0, {}, c.key}, 0});
                    break;
                case Kind::Shot: shots.push_back(&c); break;
                case Kind::Quit: quit = true; break;
            }
        }
        app.Frame(dt);
        clock += dt;
        for (const auto* shot : shots) {
            std::string why = "this run draws nothing";
            if (!run.saveShot || !run.saveShot(shot->file, &why)) {
                err << "strumline: script line " << shot->line << ": cannot write " << shot->file << ": " << why
                    << "\n";
                code = 1;
            } else {
                engine::Log::Info("script: wrote " + shot->file);
            }
        }
        if (run.endAfterLast && next >= script.commands.size() && nextFrame.empty()) break;
        if (run.pace) dt = run.pace();
    }
    return code;
}
