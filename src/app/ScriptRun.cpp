/*
 * Turns a parsed input script into injected fingers, keys and text, one game frame at a time. Each
 * turn of the main loop lifts what went down a frame earlier, advances running drags, plays the
 * commands now due, runs the app's frame and then saves the shots asked for. Named taps are
 * resolved to a point by searching the live scenes and raycasting, so they fail when a finger
 * could not reach the object. Held fingers are booked by owner, which lets a later lift find the
 * number its press was given.
 */
#include "app/ScriptRun.h"

#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/EventSystem.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "ui/menu/SongInfoUI.h"

namespace {

// Layout units to play-field pixels (both y up).
engine::Vector2 ToField(engine::Vector2 layout) {
    // Scales by share of the screen: a point at half of kLayoutWidth lands at half the window's
    // width, whatever its size.
    const float w = static_cast<float>(engine::Graphics::screenWidth());
    const float h = static_cast<float>(engine::Graphics::screenHeight());
    return {layout.x / InputScript::kLayoutWidth * w, layout.y / InputScript::kLayoutHeight * h};
}

// A wait that has not come true after this much game time is a broken run.
constexpr double kWaitLimitSec = 300;

// Walks depth first, a parent before its children. An inactive object ends the walk there, so
// nothing below it is found either.
void Collect(engine::GameObject* go, std::string_view name, std::vector<engine::GameObject*>& out) {
    if (!go->activeInHierarchy()) return;
    if (go->name() == name) out.push_back(go);
    for (const auto& child : go->children()) Collect(child.get(), name, out);
}

// The shown objects of that name, in drawing order (the topmost last).
std::vector<engine::GameObject*> Shown(std::string_view name) {
    std::vector<engine::GameObject*> out;
    // The persistent scene comes second, so its objects follow those of the active scene and win
    // when a caller takes the last one.
    for (engine::Scene* scene : {&engine::SceneManager::GetActiveScene(), &engine::SceneManager::PersistentScene()})
        for (const auto& root : scene->rootObjects()) Collect(root.get(), name, out);
    return out;
}

// True for root itself as well as for anything below it; a null go gives false.
bool Within(const engine::GameObject* go, const engine::GameObject* root) {
    for (; go; go = go->parent())
        if (go == root) return true;
    return false;
}

// The middle of the object's rectangle in play-field pixels, if a finger there would
// reach it: on screen, and not scrolled out of its view or under another object.
std::optional<engine::Vector2> Reachable(engine::GameObject* go) {
    auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    engine::Vector3 c[4];
    rect->GetWorldCorners(c);
    // Corners 0 and 2 are taken as opposite ones, so their mean is the centre even when the
    // rectangle is turned.
    const engine::Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(engine::Graphics::screenWidth()) ||
        at.y > static_cast<float>(engine::Graphics::screenHeight()))
        return std::nullopt;
    const auto hits = engine::EventSystem::RaycastAll(at);
    // Only the front hit counts. It may be a child of the object, such as a label on a button,
    // hence the walk up through the parents.
    if (hits.empty() || !Within(hits.front().gameObject, go)) return std::nullopt;
    return at;
}

// Where a named tap lands, or why it cannot.
std::optional<engine::Vector2> Locate(const InputScript::Command& c, std::string* why) {
    if (c.kind == InputScript::Kind::TapButton) {
        const auto shown = Shown(c.name);
        if (shown.empty()) {
            *why = "no object named \"" + c.name + "\" is shown";
            return std::nullopt;
        }
        // Several objects may share the name; the last is the topmost, and it alone is tried.
        auto at = Reachable(shown.back());
        if (!at) *why = "\"" + c.name + "\" is off screen or covered";
        return at;
    }
    // The script's word for a card's button, mapped to the object's name in the scene. c.part must
    // be one of these keys, because at() below throws on any other.
    static const std::map<std::string, std::string, std::less<>> kParts{
        {"play", "ButtonPlay"}, {"preview", "ButtonReview"}, {"favourite", "Favorites"}};
    for (SongInfoUI* card : engine::SceneManager::GetActiveScene().FindObjectsOfType<SongInfoUI>()) {
        // The first card with this name settles the result: both outcomes below return, so a
        // second card of the same name is not tried.
        if (card->Name() != c.name) continue;
        std::vector<engine::GameObject*> parts;
        Collect(card->gameObject(), kParts.at(c.part), parts);
        if (parts.empty()) {
            *why = "the card of \"" + c.name + "\" shows no " + c.part + " button";
            return std::nullopt;
        }
        if (auto at = Reachable(parts.front())) return at;
        *why = "the card of \"" + c.name + "\" is off screen or covered (drag the list first)";
        return std::nullopt;
    }
    *why = "no song card \"" + c.name + "\" is shown";
    return std::nullopt;
}

// The fingers a script holds down, numbered as a device numbers them: the lowest free.
class Fingers {
public:
    // With 0 and 2 held, the next finger is 1. An owner has one entry, so a second Down would
    // overwrite its number; Press therefore calls Up first.
    int Down(int owner) {
        int n = 0;
        while (Taken(n)) ++n;
        m_held[owner] = n;
        return n;
    }
    // Frees the number and returns it for the lift event. An owner that holds nothing gives
    // nullopt, and no lift is sent for it.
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
    struct Drag {
        // Points into script.commands, so the script must stay unchanged while it plays.
        const InputScript::Command* command;
        double startSec;
        int finger;
    };
    std::vector<Drag> drags;
    size_t next = 0;
    double clock = 0;
    double base = 0;  // where the script's times count from: the start, or the last wait's end
    // The clock at the first failed check of the current wait; empty while no wait is pending.
    std::optional<double> waitingSince;
    float dt = run.frameSec;
    int code = 0;
    bool quit = false;
    bool failed = false;  // a wait ran out or a named tap found nothing: the run stops there
    for (int64_t frame = 0; !quit && !app.quitRequested() && (run.maxFrames < 0 || frame < run.maxFrames); ++frame) {
        // Lifts go out before this frame's commands, so a finger number freed here can be taken
        // again by a tap in the same frame.
        for (auto& r : nextFrame) {
            if (r.input.type == InjectedInput::Type::FingerUp) {
                auto f = fingers.Up(r.owner);
                if (!f) continue;
                // The queued event carries a placeholder 0; the real number is known from the
                // owner only now.
                r.input.finger = *f;
            }
            platform.Inject(r.input);
        }
        nextFrame.clear();
        for (auto it = drags.begin(); it != drags.end();) {
            const auto& c = *it->command;
            // The share of the drag done: one of 0.5 s begun at clock 2.0 is at 0.5 when the clock
            // reads 2.25. The cap at 1 makes the last move end exactly on c.to, however long the
            // frame was.
            const double t = std::min(1.0, (clock - it->startSec) / c.durationSec);
            const engine::Vector2 at = ToField(c.position + (c.to - c.position) * static_cast<float>(t));
            if (t < 1) {
                platform.Inject({InjectedInput::Type::FingerMove, it->finger, at, {}, {}});
                ++it;
                continue;
            }
            platform.Inject({InjectedInput::Type::FingerMove, it->finger, at, {}, {}});
            if (auto f = fingers.Up(c.line)) platform.Inject({InjectedInput::Type::FingerUp, *f, at, {}, {}});
            it = drags.erase(it);
        }
        std::vector<const InputScript::Command*> shots;
        // Answers whether a command may play now, and for waits also keeps base and waitingSince.
        // A wait is judged by its condition alone; its atSec is not read.
        auto due = [&](const InputScript::Command& c) {
            if (c.kind == Kind::WaitScene || c.kind == Kind::WaitShown) {
                const bool met = c.kind == Kind::WaitScene ? engine::SceneManager::ActiveSceneName() == c.name
                                                           : !Shown(c.name).empty();
                if (met) {
                    // Later times count from here: if the wait ends at clock 7.2, a command at 0.5
                    // plays at 7.7.
                    base = clock;
                    waitingSince.reset();
                    return true;
                }
                if (!waitingSince) waitingSince = clock;
                if (clock - *waitingSince > kWaitLimitSec) {
                    err << "strumline: script line " << c.line << ": waited " << kWaitLimitSec << " s for "
                        << (c.kind == Kind::WaitScene ? "the scene " : "an object named ") << c.name << "\n";
                    code = 1;
                    failed = true;
                }
                return false;
            }
            // The small margin absorbs rounding in the summed frame times, which could otherwise
            // push a command a frame late.
            return base + c.atSec <= clock + 1e-9;
        };
        // Commands play strictly in list order, so one that is not yet due, or an unmet wait,
        // holds back everything after it. Several may play in one frame.
        for (; !failed && next < script.commands.size() && due(script.commands[next]); ++next) {
            const auto& c = script.commands[next];
            switch (c.kind) {
                case Kind::Tap:
                case Kind::TapSong:
                case Kind::TapButton: {
                    engine::Vector2 at = ToField(c.position);
                    if (c.kind != Kind::Tap) {
                        std::string why;
                        auto found = Locate(c, &why);
                        if (!found) {
                            err << "strumline: script line " << c.line << ": " << why << "\n";
                            code = 1;
                            failed = true;
                            // Leaves only the switch; the failed flag then ends the command loop
                            // and, below it, the run.
                            break;
                        }
                        at = *found;
                    }
                    const int owner = c.line;
                    InjectedInput down{InjectedInput::Type::FingerDown, fingers.Down(owner), at, {}, {}};
                    platform.Inject(down);
                    nextFrame.push_back({{InjectedInput::Type::FingerUp, 0, down.position, {}, {}}, owner});
                    break;
                }
                case Kind::Drag: {
                    const int finger = fingers.Down(c.line);
                    platform.Inject({InjectedInput::Type::FingerDown, finger, ToField(c.position), {}, {}});
                    // The first move comes in the next frame, since the drags were already
                    // advanced in this one.
                    drags.push_back({&c, clock, finger});
                    break;
                }
                case Kind::WaitScene:
                case Kind::WaitShown: break;
                case Kind::Press: {
                    const int owner = c.right ? kRightOwner : kLeftOwner;
                    if (fingers.Up(owner)) {
                        engine::Log::Warning("script line " + std::to_string(c.line) +
                                             ": that half is already pressed");
                    }
                    platform.Inject(
                        {InjectedInput::Type::FingerDown, fingers.Down(owner), ToField(c.position), {}, {}});
                    break;
                }
                case Kind::Release: {
                    const int owner = c.right ? kRightOwner : kLeftOwner;
                    // Releasing a half that is not pressed sends nothing.
                    if (auto f = fingers.Up(owner))
                        platform.Inject({InjectedInput::Type::FingerUp, *f, ToField(c.position), {}, {}});
                    break;
                }
                case Kind::Key:
                    platform.Inject({InjectedInput::Type::KeyDown, 0, {}, c.key, {}});
                    // Owner 0 is unused here: only finger lifts look their owner up.
                    nextFrame.push_back({{InjectedInput::Type::KeyUp, 0, {}, c.key, {}}, 0});
                    break;
                case Kind::Text:
                    platform.Inject({InjectedInput::Type::Text, 0, {}, engine::KeyCode::None, c.text});
                    break;
                // Only noted now, because the picture has to be taken after the frame has run.
                case Kind::Shot: shots.push_back(&c); break;
                case Kind::Stats:
                    if (engine::FrameStats::active())
                        engine::FrameStats::Start(engine::FrameStats::Summarize().budgetMs / 1000.0);
                    break;
                // Does not cut the frame short: other commands due now, the frame itself and its
                // shots still happen before the loop ends.
                case Kind::Quit: quit = true; break;
            }
        }
        if (failed) break;
        // Has to be set before Frame, and after the commands have shown whether a shot is wanted.
        if (run.drawShotsOnly) app.SetDrawing(!shots.empty());
        app.Frame(dt);
        clock += dt;
        for (const auto* shot : shots) {
            // This text stands when saveShot is null; otherwise the callback gets the string to
            // fill. A failed shot sets the exit code, but the run goes on.
            std::string why = "this run draws nothing";
            if (!run.saveShot || !run.saveShot(shot->file, &why)) {
                err << "strumline: script line " << shot->line << ": cannot write " << shot->file << ": " << why
                    << "\n";
                code = 1;
            } else {
                engine::Log::Info("script: wrote " + shot->file);
            }
        }
        // Pending lifts and drags keep the run alive, so a tap on the last line still gets its
        // lift in one more frame.
        if (run.endAfterLast && next >= script.commands.size() && nextFrame.empty() && drags.empty()) break;
        // Read at the end of the turn, so the first frame uses frameSec and the paced time applies
        // from the second on.
        if (run.pace) dt = run.pace();
    }
    return code;
}
