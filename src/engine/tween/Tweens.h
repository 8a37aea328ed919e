#pragma once

// Making tweens (see Tween.h for the handle and its settings, Sequence.h for timelines):
//   Tweens::To(getter, setter, end, sec)       float / Vector2 / Vector3 / Color
//   Tweens::Float(from, to, sec, onValue)      a free value, no target
//   Tweens::Move / MoveLocal / MoveX / MoveY / MoveLocalX / MoveLocalY (Transform*)
//   Tweens::Scale (Vector3 or uniform float) / Rotate (local z degrees) / RotateWorld
//   Tweens::Path(transform, points, sec)       along straight segments from the current position
//   Tweens::Jump(transform, end, height, jumps, sec)
//   Tweens::ColorTo / Fade (a Colorable component, or getter + setter)
//   Tweens::DelayedCall(sec, callback)         a tween of nothing that calls back at its end
//   Tweens::NewSequence()
// And by id or target (TweenId: number, string, GameObject*, Component*, ObjectId): Kill,
// Complete, Pause, Play, Restart, Rewind, PlayForward, PlayBackwards, IsTweening. These act on
// top-level tweens whose id, target, or target's GameObject matches, and return how many.

#include <concepts>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Colorable.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

// The static front of the tween engine. Stateless itself: every tween lives in TweenManager.
class Tweens {
public:
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float durationSec);
    static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end,
                    float durationSec);
    static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end,
                    float durationSec);
    static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float durationSec);
    static Tween Float(float from, float to, float durationSec, std::function<void(float)> onValue);

    static Tween Move(Transform* transform, Vector3 end, float durationSec);
    static Tween MoveLocal(Transform* transform, Vector3 end, float durationSec);
    static Tween MoveX(Transform* transform, float endX, float durationSec);
    static Tween MoveY(Transform* transform, float endY, float durationSec);
    static Tween MoveLocalX(Transform* transform, float endX, float durationSec);
    static Tween MoveLocalY(Transform* transform, float endY, float durationSec);
    static Tween Scale(Transform* transform, Vector3 end, float durationSec);
    static Tween Scale(Transform* transform, float end, float durationSec);
    static Tween Rotate(Transform* transform, float endZDeg, float durationSec);
    static Tween RotateWorld(Transform* transform, float endZDeg, float durationSec);
    static Tween Path(Transform* transform, std::vector<Vector3> points, float durationSec, bool local = false);
    static Tween Jump(Transform* transform, Vector3 end, float jumpHeight, int numJumps, float durationSec,
                      bool local = false);

    template <class T>
    requires(std::derived_from<T, Object>&& std::derived_from<T, Colorable>) static Tween
        ColorTo(T* target, Color end, float durationSec) {
        return ColorTo(static_cast<const Object*>(target), static_cast<Colorable*>(target), end, durationSec);
    }
    template <class T>
    requires(std::derived_from<T, Object>&& std::derived_from<T, Colorable>) static Tween
        Fade(T* target, float endAlpha, float durationSec) {
        return Fade(static_cast<const Object*>(target), static_cast<Colorable*>(target), endAlpha, durationSec);
    }
    static Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                         float durationSec);
    static Tween Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha,
                      float durationSec);
    // For a bare alpha value (a canvas group, say).
    static Tween Fade(std::function<float()> getter, std::function<void(float)> setter, float endAlpha,
                      float durationSec);

    // Runs `callback` once `delaySec` of scaled time (or real time) has passed. It is a tween
    // of nothing over delaySec with the callback on completion, so SetId / Kill apply.
    static Tween DelayedCall(float delaySec, std::function<void()> callback, bool unscaledTime = false);

    static Sequence NewSequence();

    static int Kill(const TweenId& idOrTarget, bool complete = false);
    static int Complete(const TweenId& idOrTarget);
    static int Pause(const TweenId& idOrTarget);
    static int Play(const TweenId& idOrTarget);
    static int Restart(const TweenId& idOrTarget);
    static int Rewind(const TweenId& idOrTarget);
    static int PlayForward(const TweenId& idOrTarget);
    static int PlayBackwards(const TweenId& idOrTarget);
    static bool IsTweening(const TweenId& idOrTarget, bool alsoPaused = false);
    static int KillAll(bool complete = false);
    // Live top-level tweens (playing or paused).
    static int ActiveCount();

private:
    static Tween ColorTo(const Object* owner, Colorable* target, Color end, float durationSec);
    static Tween Fade(const Object* owner, Colorable* target, float endAlpha, float durationSec);
};

}  // namespace engine
