/*
 * Creates tweens and sends commands to groups of them. A factory typically takes a slot from
 * TweenManager, fills its Data with an end value and either an object to write to or a getter and
 * setter, then returns a handle. The group commands walk the shared active list and act through
 * handles, so callbacks they set off may create further tweens while the walk goes on.
 */
#include "engine/tween/Tweens.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {

using TM = TweenManager;

namespace {

// The overload fixes how many floats are written, from one to four. Color fills all of Data::end,
// so a wider type would not fit.
void Pack(float* out, float v) { out[0] = v; }
void Pack(float* out, Vector2 v) { out[0] = v.x, out[1] = v.y; }
void Pack(float* out, Vector3 v) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }
void Pack(float* out, Color v) { out[0] = v.r, out[1] = v.g, out[2] = v.b, out[3] = v.a; }

template <class T>
T Unpack(const float* in);
template <>
float Unpack<float>(const float* in) {
    return in[0];
}
template <>
Vector2 Unpack<Vector2>(const float* in) {
    return {in[0], in[1]};
}
template <>
Vector3 Unpack<Vector3>(const float* in) {
    return {in[0], in[1], in[2]};
}
template <>
Color Unpack<Color>(const float* in) {
    return {in[0], in[1], in[2], in[3]};
}

template <class T>
Tween MakeCustom(std::function<T()> getter, std::function<void(T)> setter, T end, float durationSec) {
    Tween t = TM::Create(TM::Property::Custom, durationSec);
    TM::Data& d = *TM::Get(t);
    // An empty function must stay empty in Data. Once wrapped in a lambda it would test as set,
    // and calling it would throw std::bad_function_call.
    if (getter) d.getValue = [g = std::move(getter)](float* out) { Pack(out, g()); };
    if (setter) d.setValue = [s = std::move(setter)](const float* in) { s(Unpack<T>(in)); };
    Pack(d.end, end);
    return t;
}

// A null transform gives an empty handle, so callers that edit the Data afterwards must test
// TM::Get first. Single values arrive in end.x: MoveY to 5 stores {5, 0, 0}, not {0, 5, 0}.
Tween MakeTransform(TM::Property property, Transform* transform, Vector3 end, float durationSec) {
    if (!transform) return {};
    Tween t = TM::Create(property, durationSec);
    TM::Data& d = *TM::Get(t);
    d.guard = d.target = transform->GetInstanceID();
    d.link = transform->gameObject()->GetInstanceID();
    d.targetPtr = transform;
    d.end[0] = end.x, d.end[1] = end.y, d.end[2] = end.z;
    return t;
}

}  // namespace

Tween Tweens::To(std::function<float()> g, std::function<void(float)> s, float end, float sec) {
    return MakeCustom<float>(std::move(g), std::move(s), end, sec);
}
Tween Tweens::To(std::function<Vector2()> g, std::function<void(Vector2)> s, Vector2 end, float sec) {
    return MakeCustom<Vector2>(std::move(g), std::move(s), end, sec);
}
Tween Tweens::To(std::function<Vector3()> g, std::function<void(Vector3)> s, Vector3 end, float sec) {
    return MakeCustom<Vector3>(std::move(g), std::move(s), end, sec);
}
Tween Tweens::To(std::function<Color()> g, std::function<void(Color)> s, Color end, float sec) {
    return MakeCustom<Color>(std::move(g), std::move(s), end, sec);
}

// The getter yields the fixed from value, so the start does not depend on outside state.
Tween Tweens::Float(float from, float to, float durationSec, std::function<void(float)> onValue) {
    return MakeCustom<float>([from] { return from; }, std::move(onValue), to, durationSec);
}

Tween Tweens::Move(Transform* t, Vector3 end, float sec) { return MakeTransform(TM::Property::Position, t, end, sec); }
Tween Tweens::MoveLocal(Transform* t, Vector3 end, float sec) {
    return MakeTransform(TM::Property::LocalPosition, t, end, sec);
}
Tween Tweens::MoveX(Transform* t, float x, float sec) {
    return MakeTransform(TM::Property::PositionX, t, {x, 0, 0}, sec);
}
Tween Tweens::MoveY(Transform* t, float y, float sec) {
    return MakeTransform(TM::Property::PositionY, t, {y, 0, 0}, sec);
}
Tween Tweens::MoveLocalX(Transform* t, float x, float sec) {
    return MakeTransform(TM::Property::LocalX, t, {x, 0, 0}, sec);
}
Tween Tweens::MoveLocalY(Transform* t, float y, float sec) {
    return MakeTransform(TM::Property::LocalY, t, {y, 0, 0}, sec);
}
Tween Tweens::Scale(Transform* t, Vector3 end, float sec) { return MakeTransform(TM::Property::Scale, t, end, sec); }
Tween Tweens::Scale(Transform* t, float end, float sec) {
    return MakeTransform(TM::Property::Scale, t, {end, end, end}, sec);
}
Tween Tweens::Rotate(Transform* t, float z, float sec) {
    return MakeTransform(TM::Property::Rotation, t, {z, 0, 0}, sec);
}
Tween Tweens::RotateWorld(Transform* t, float z, float sec) {
    return MakeTransform(TM::Property::WorldRotation, t, {z, 0, 0}, sec);
}

// The end value stays zero because the points describe the route. With no points the property
// becomes None, and the handle is still valid.
Tween Tweens::Path(Transform* transform, std::vector<Vector3> points, float sec, bool local) {
    Tween t = MakeTransform(local ? TM::Property::LocalPath : TM::Property::Path, transform, {}, sec);
    if (auto* d = TM::Get(t)) {
        d->path = std::move(points);
        if (d->path.empty()) d->property = TM::Property::None;
    }
    return t;
}

// A height of NaN or infinity becomes 0, and a count below 1 becomes 1, so -3 jumps give one.
// Linear replaces the OutQuad default of Data.
Tween Tweens::Jump(Transform* transform, Vector3 end, float jumpHeight, int numJumps, float sec, bool local) {
    Tween t = MakeTransform(local ? TM::Property::LocalJump : TM::Property::Jump, transform, end, sec);
    if (auto* d = TM::Get(t)) {
        d->jumpHeight = std::isfinite(jumpHeight) ? jumpHeight : 0;
        d->jumps = std::max(numJumps, 1);
        d->ease = Ease::Linear;
    }
    return t;
}

// The owner supplies the ids and the target the address to write to. That address is stored as a
// Colorable* in a void*, so it must be cast back to exactly that type.
Tween Tweens::ColorTo(const Object* owner, Colorable* target, Color end, float sec) {
    if (!owner || !target) return {};
    Tween t = TM::Create(TM::Property::Color, sec);
    TM::Data& d = *TM::Get(t);
    d.guard = d.target = d.link = owner->GetInstanceID();
    // A component's link is its GameObject, so the tween can be matched by object. Any other
    // Object keeps its own id as the link.
    if (auto* c = dynamic_cast<const Component*>(owner)) d.link = c->gameObject()->GetInstanceID();
    d.targetPtr = target;
    Pack(d.end, end);
    return t;
}

// Color{} is only a placeholder. With the property switched to Alpha, end[0] holds alpha instead
// of red, so a fade to 0.25 stores 0.25 there and not in end[3].
Tween Tweens::Fade(const Object* owner, Colorable* target, float endAlpha, float sec) {
    Tween t = ColorTo(owner, target, Color{}, sec);
    if (auto* d = TM::Get(t)) {
        d->property = TM::Property::Alpha;
        d->end[0] = endAlpha;
    }
    return t;
}

Tween Tweens::ColorTo(std::function<Color()> g, std::function<void(Color)> s, Color end, float sec) {
    return MakeCustom<Color>(std::move(g), std::move(s), end, sec);
}

// Animates one float but writes a whole colour. The setter reads the current colour at each write
// and replaces only alpha, so changes made elsewhere to the other channels during the fade are
// kept. Without a getter, alpha reads as 1.
Tween Tweens::Fade(std::function<Color()> getter, std::function<void(Color)> setter, float endAlpha, float sec) {
    Tween t = TM::Create(TM::Property::Custom, sec);
    TM::Data& d = *TM::Get(t);
    // Copies the getter, because the next lambda moves it away. Moving it here would leave the
    // setter without one.
    d.getValue = [getter](float* out) { out[0] = getter ? getter().a : 1.f; };
    d.setValue = [getter = std::move(getter), setter = std::move(setter)](const float* in) {
        Color c = getter ? getter() : Color{};
        c.a = in[0];
        if (setter) setter(c);
    };
    d.end[0] = endAlpha;
    return t;
}

Tween Tweens::Fade(std::function<float()> g, std::function<void(float)> s, float endAlpha, float sec) {
    return MakeCustom<float>(std::move(g), std::move(s), endAlpha, sec);
}

Tween Tweens::DelayedCall(float delaySec, std::function<void()> callback, bool unscaledTime) {
    Tween t = TM::Create(TM::Property::None, delaySec);
    TM::Data& d = *TM::Get(t);
    d.ease = Ease::Linear;
    d.unscaled = unscaledTime;
    d.onComplete = std::move(callback);
    return t;
}

Sequence Tweens::NewSequence() { return TM::CreateSequence(); }

// The count covers matching tweens, not changed ones: pausing one that is already paused still
// adds one.
template <class Fn>
int TweenManager::ForEachMatching(const TweenId& id, Fn fn) {
    int count = 0;
    // Tweens made by the callbacks of this pass are not touched.
    const size_t n = TM::S().active.size();
    // Looks the list up afresh each round, since a callback may add to it and move its storage,
    // which would break an iterator.
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = TM::S().active[i];
        const Data& d = *TM::S().slots.At(index);
        // Tweens killed earlier in the same pass are skipped, and so are those nested in a
        // sequence.
        if (!TM::Alive(index) || d.nested || !Matches(d, id)) continue;
        Tween handle = HandleOf(index);
        fn(handle);
        ++count;
    }
    return count;
}

int Tweens::Kill(const TweenId& id, bool complete) {
    return TM::ForEachMatching(id, [complete](Tween& t) { t.Kill(complete); });
}
int Tweens::Complete(const TweenId& id) {
    return TM::ForEachMatching(id, [](Tween& t) { t.Complete(); });
}
int Tweens::Pause(const TweenId& id) {
    return TM::ForEachMatching(id, [](Tween& t) { t.Pause(); });
}
int Tweens::Play(const TweenId& id) {
    return TM::ForEachMatching(id, [](Tween& t) { t.Play(); });
}
int Tweens::Restart(const TweenId& id) {
    return TM::ForEachMatching(id, [](Tween& t) { t.Restart(); });
}
int Tweens::Rewind(const TweenId& id) {
    return TM::ForEachMatching(id, [](Tween& t) { t.Rewind(); });
}
int Tweens::PlayForward(const TweenId& id) {
    return TM::ForEachMatching(id, [](Tween& t) { t.PlayForward(); });
}
int Tweens::PlayBackwards(const TweenId& id) {
    return TM::ForEachMatching(id, [](Tween& t) { t.PlayBackwards(); });
}

// With alsoPaused a single match is enough; otherwise one match must be playing. Two paused
// matches give false, or true with alsoPaused.
bool Tweens::IsTweening(const TweenId& id, bool alsoPaused) {
    bool found = false;
    TM::ForEachMatching(id, [&found, alsoPaused](Tween& t) { found = found || alsoPaused || t.IsPlaying(); });
    return found;
}

// The same walk as ForEachMatching without the id test. The bound is read once, so tweens created
// by the callbacks of these kills lie past it and are left alone.
int Tweens::KillAll(bool complete) {
    int count = 0;
    const size_t n = TM::S().active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = TM::S().active[i];
        const TM::Data& d = *TM::S().slots.At(index);
        if (!TM::Alive(index) || d.nested) continue;
        TM::HandleOf(index).Kill(complete);
        ++count;
    }
    return count;
}

int Tweens::ActiveCount() { return static_cast<int>(TM::ActiveCount()); }

}  // namespace engine
