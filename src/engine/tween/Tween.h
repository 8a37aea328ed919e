#pragma once

// The tween engine, in brief (all in namespace engine):
//
//   Tween t = Tweens::Move(transform, {3, 0, 0}, 0.5f)        // shortcuts: Tweens.h
//                 .SetEase(Ease::OutBack).SetDelay(0.1f).SetLoops(2, LoopType::Yoyo)
//                 .SetId("intro").OnComplete([] { ... });
//   Tweens::To(getter, setter, end, durationSec);             // float, Vector2, Vector3, Color
//   Tweens::DelayedCall(1.f, [] { ... }).SetId(gameObject);   // killed with Tweens::Kill(gameObject)
//   Sequence s = Tweens::NewSequence();                       // Sequence.h
//   s.Append(a).Join(b).AppendInterval(0.2f).AppendCallback(f).Insert(1.f, c);
//   Tweens::Kill(id [, complete]);  t.PlayBackwards();  t.Rewind();  t.Kill();
//
// A Tween is a small handle ({slot, generation}, like ObjectId): copy it freely; once the
// tween is killed every call on the handle does nothing and the queries read as inactive.
// Tweens advance in TweenManager::Step (App::Frame, after routines), from the frame after
// they are created, on scaled time unless SetUpdate(true). A tween finished forward is
// killed unless SetAutoKill(false); one played backwards to its start pauses there.
// Tweens whose target (SetTarget, or the Transform / component of a shortcut) is destroyed
// are killed quietly, with no callback. Plain getter/setter tweens that capture a pointer
// should SetTarget the object behind it for the same reason.
// Defaults: ease OutQuad (sequences, jumps and delayed calls Linear), one loop, auto-kill
// on, scaled time. Start values are read when the tween starts (after its delay).
// Callback order within one update: OnUpdate, OnRewind, OnStepComplete (once per loop
// boundary crossed, either direction), OnComplete (forward end only). OnStart fires once,
// when the tween first starts; OnPlay then and on every resume; OnKill on any kill except
// the quiet one of a destroyed target. Rewind and Restart jump back without OnUpdate and
// fire OnRewind if the tween had moved. Callbacks may kill, create or control any tween,
// destroy objects, or shut the scenes down.
// Settings (ease, delay, loops) belong before the tween is added to a sequence; a nested
// tween is driven by its sequence and ignores its own control calls (Play, Kill, ...).

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"

namespace engine {

class Object;

enum class LoopType : uint8_t { Restart, Yoyo };

class Tween {
public:
    Tween() = default;

    // Settings; each returns the handle for chaining.
    Tween& SetEase(Ease ease);
    Tween& SetEase(EaseFunction curve);
    Tween& SetDelay(float delaySec);
    // loops: number of cycles (1 = play once), -1 for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(TweenId id);
    // The tween dies quietly with this object; Tweens::Kill(object) finds it too.
    Tween& SetTarget(const Object* target);
    Tween& SetAutoKill(bool autoKill);
    // true: real time, running on while timeScale is 0.
    Tween& SetUpdate(bool unscaledTime);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Plays from the given end value to the current one; the value jumps there now.
    Tween& From();

    Tween& OnStart(std::function<void()> callback);
    Tween& OnPlay(std::function<void()> callback);
    Tween& OnPause(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnRewind(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // Control.
    void Play();
    void Pause();
    void TogglePause();
    void PlayForward();
    void PlayBackwards();
    void Restart(bool includeDelay = true);
    void Rewind(bool includeDelay = true);
    // Jumps to the end (for an infinite loop, the end of the current cycle).
    void Complete(bool withCallbacks = true);
    void Kill(bool complete = false);
    // Jumps to a time in the tween's own timeline (loops included, delay excluded).
    void Goto(float timeSec, bool andPlay = false);

    // Queries.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsBackwards() const;
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    int CompletedLoops() const;
    const TweenId& id() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(uint32_t index, uint32_t generation) : m_index(index), m_generation(generation) {}
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

}  // namespace engine
