#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SlotPool.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenId.h"
#include "engine/core/World.h"

namespace engine {

class Colorable;
class Transform;

// Owns every tween of the process in a pool of slots that are reused, so that stepping
// live tweens allocates nothing. Static, like the rest of the frame state: App::Frame calls
// Step once per frame; Tween / Sequence / Tweens are its public face. Reset (tests) kills all.
class TweenManager {
public:
    static void Step(float scaledDt, float unscaledDt);
    static void Reset();
    static std::size_t ActiveCount();

    // What a tween writes to.
    enum class Property : uint8_t {
        None,
        Custom,
        Position,
        LocalPosition,
        PositionX,
        PositionY,
        LocalX,
        LocalY,
        Scale,
        Rotation,
        WorldRotation,
        Path,
        LocalPath,
        Jump,
        LocalJump,
        Color,
        Alpha,
    };

    struct SequenceItem {
        double start = 0;
        uint32_t child = kNone;  // kNone: a callback
        uint32_t childGeneration = 0;
        std::function<void()> callback;
    };

    struct Data {
        bool isSequence = false;
        bool nested = false;
        bool playing = false;
        bool backwards = false;
        bool started = false;
        bool delayDone = false;
        bool complete = false;
        bool autoKill = true;
        bool unscaled = false;
        bool relative = false;
        bool from = false;
        bool freed = true;
        bool captured = false;
        Property property = Property::None;
        engine::Ease ease = engine::Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int valueDims = 0;
        float durationSec = 0;
        float delaySec = 0;
        float elapsedDelay = 0;
        double position = 0;  // in the tween's own timeline: loops included, delay excluded
        int64_t createdFrame = 0;
        TweenId id;
        ObjectId guard;   // the object written to: resolved before every write
        ObjectId target;  // dies with it, and Tweens::Kill(target) finds it
        ObjectId link;    // the target's GameObject, for kill by object
        void* targetPtr = nullptr;
        float start[4] = {0, 0, 0, 0};
        float end[4] = {0, 0, 0, 0};
        float jumpHeight = 0;
        int jumps = 1;
        std::vector<Vector3> path;
        std::vector<float> pathLengths;  // cumulative, one per point
        EaseFunction customEase;
        std::function<void(float*)> getValue;
        std::function<void(const float*)> setValue;
        std::function<void()> onStart, onPlay, onPause, onUpdate, onStepComplete, onComplete, onRewind, onKill;
        std::vector<SequenceItem> items;
        double lastItemStart = 0;
    };

    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

    // The rest is the engine's own: Tween, Sequence and Tweens build on it. Game code uses those.
    static Data* Get(const Tween& t);
    static Data* Get(uint32_t index, uint32_t generation);
    // Whether the tween in the slot is alive: neither killed nor completed and killed.
    static bool Alive(uint32_t index) { return S().slots.IsLive(index); }
    static Tween Create(Property property, float durationSec);
    static Sequence CreateSequence();
    static Tween HandleOf(uint32_t index);

    static double TotalDuration(const Data& d);
    static float EffectiveDuration(const Data& d);
    static void Startup(uint32_t index);
    static void CaptureStart(Data& d);
    // Moves a tween to `to` in its own timeline, applies its value and fires its callbacks.
    // Returns false if the tween died on the way.
    static bool Goto(uint32_t index, double to, bool callbacks);
    static bool Apply(uint32_t index, double prevFull, double to, bool callbacks);
    static bool ApplyValue(Data& d, float easedT);
    static bool DriveSequence(uint32_t index, double fromLocal, double toLocal, bool callbacks);
    static bool GotoChild(uint32_t seqIndex, SequenceItem& item, double local, bool callbacks);
    static float EaseOf(const Data& d, float t);
    static void LocalTime(const Data& d, double full, int& loop, double& local);

    static bool Fire(uint32_t index, std::function<void()> Data::*callback);
    static void KillData(uint32_t index, bool quietly);
    static void Free(uint32_t index);
    static void OnObjectDestroyed(ObjectId id);
    static void Compact();
    static std::vector<uint32_t>& Dead();
    static bool Matches(const Data& d, const TweenId& id);
    template <class Fn>
    static int ForEachMatching(const TweenId& id, Fn fn);

    static void AddToSequence(Sequence& seq, double at, Tween tween, bool setLastStart);

private:
    friend class Tweens;

    struct State {
        SlotPool<std::unique_ptr<Data>> slots;
        std::vector<uint32_t> active;  // top-level tweens, in creation order
        bool hooked = false;
        bool dirty = false;
        int busy = 0;
        std::vector<uint32_t> dead;  // scratch for Compact
    };
    static State& S() { return CurrentWorld().Get<State>(); }
    struct Busy;
};

}  // namespace engine
