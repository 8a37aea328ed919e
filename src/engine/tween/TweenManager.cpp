/*
 * Keeps tweens in reusable slots and advances them in Step. Step uses up the delay, has Startup
 * read the start values, then hands the new position to Goto; Apply turns it into a loop and a
 * local time, writes the eased value or drives a sequence's children, and fires callbacks.
 * Children come back through Goto, so nesting is recursive. A killed tween's Data stays in its
 * slot until Compact or Reset frees it, since a callback stored there may still be running.
 * Callbacks can kill the tween being worked on, hence the repeated live checks and the bool
 * results, where false means stop.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Colorable.h"

namespace engine {

namespace {

// A zero-length tween still has an end to reach and callbacks to fire; a tiny length keeps
// one code path for it.
constexpr float kMinDuration = 1e-6f;
// Bounds the callbacks one update can fire for a tiny looping tween given a long frame.
constexpr int kMaxStepsPerUpdate = 1000;

float LerpF(float a, float b, float t) { return a + (b - a) * t; }

Vector3 Lerp3(const float* a, const float* b, float t) {
    return {LerpF(a[0], b[0], t), LerpF(a[1], b[1], t), LerpF(a[2], b[2], t)};
}

void Store3(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

// Marks a stretch where a tween's callback may be on the call stack.
struct TweenManager::Busy {
    // A count, not a flag, because these nest: Step holds one while Fire takes another. Reset
    // frees storage only at 0.
    Busy() { ++S().busy; }
    ~Busy() { --S().busy; }
};

TweenManager::Data* TweenManager::Get(uint32_t index, uint32_t generation) {
    auto* slot = S().slots.Find(index, generation);
    return slot ? slot->get() : nullptr;
}

TweenManager::Data* TweenManager::Get(const Tween& t) { return Get(t.m_index, t.m_generation); }

Tween TweenManager::HandleOf(uint32_t index) { return Tween(index, S().slots.Generation(index)); }

std::vector<uint32_t>& TweenManager::Dead() { return S().dead; }

Tween TweenManager::Create(Property property, float durationSec) {
    State& st = S();
    if (!st.hooked) {
        st.hooked = true;
        ObjectRegistry::AddDestroyListener(&TweenManager::OnObjectDestroyed);
    }
    // A reused slot keeps its Data allocation.
    const auto handle = st.slots.Acquire();
    const uint32_t index = handle.index;
    auto& slot = st.slots.At(index);
    // Data sits behind a unique_ptr, so references to it stay valid when a callback creates tweens
    // and the slot table grows.
    if (!slot) slot = std::make_unique<Data>();
    Data& d = *slot;
    // Wipes what the slot's former tween left. The new one plays without a delay until SetDelay
    // sets one, and createdFrame makes Step skip it until a later frame.
    d = Data{};
    d.freed = false;
    d.playing = true;
    d.delayDone = true;
    d.property = property;
    d.durationSec = std::isfinite(durationSec) && durationSec > 0 ? durationSec : 0;
    d.createdFrame = Time::frameCount();
    st.active.push_back(index);
    return Tween(index, handle.generation);
}

Sequence TweenManager::CreateSequence() {
    Tween t = Create(Property::None, 0);
    Data& d = *S().slots.At(t.m_index);
    d.isSequence = true;
    d.ease = Ease::Linear;
    return Sequence(t.m_index, t.m_generation);
}

float TweenManager::EffectiveDuration(const Data& d) { return std::max(d.durationSec, kMinDuration); }

double TweenManager::TotalDuration(const Data& d) {
    if (d.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(EffectiveDuration(d)) * std::max(d.loops, 1);
}

float TweenManager::EaseOf(const Data& d, float t) {
    // The curve's input is clamped but its result is not, so a custom curve may overshoot.
    if (d.customEase) return d.customEase(std::clamp(t, 0.f, 1.f));
    return EvaluateEase(d.ease, t);
}

void TweenManager::LocalTime(const Data& d, double full, int& loop, double& local) {
    const double dur = EffectiveDuration(d);
    const int loops = std::max(d.loops, 1);
    // The end of a finite tween belongs to its last cycle, not to the start of one more: 2 loops
    // of 1 s at time 2 give loop 1, local 1. An endless tween on a boundary is already in the next
    // cycle.
    if (d.loops >= 0 && full >= dur * loops) {
        loop = loops - 1;
        local = dur;
    } else {
        loop = static_cast<int>(std::floor(full / dur));
        local = std::clamp(full - loop * dur, 0.0, dur);
    }
    // Odd yoyo cycles run back: at 1.25 with 1 s cycles local is 0.75, and two loops finish on the
    // start value.
    if (d.loopType == LoopType::Yoyo && (loop & 1)) local = dur - local;
}

void TweenManager::CaptureStart(Data& d) {
    // From captures early and Startup calls again later; a second pass would add the relative
    // offset and swap the ends twice.
    if (d.captured) return;
    d.captured = true;
    if (!d.guard.IsNull() && !ObjectRegistry::Resolve(d.guard)) return;
    // targetPtr is untyped, so it must have been stored as the pointer type its property needs.
    // Only the matching one of these two may be used, and Custom uses neither.
    auto* tr = static_cast<Transform*>(d.targetPtr);
    auto* col = static_cast<Colorable*>(d.targetPtr);
    switch (d.property) {
        case Property::None: return;
        case Property::Custom:
            if (d.getValue) d.getValue(d.start);
            break;
        case Property::Position:
        case Property::Jump:
        case Property::Path: Store3(d.start, tr->position()); break;
        case Property::LocalPosition:
        case Property::LocalJump:
        case Property::LocalPath: Store3(d.start, tr->localPosition()); break;
        case Property::PositionX: d.start[0] = tr->position().x; break;
        case Property::PositionY: d.start[0] = tr->position().y; break;
        case Property::LocalX: d.start[0] = tr->localPosition().x; break;
        case Property::LocalY: d.start[0] = tr->localPosition().y; break;
        case Property::Scale: Store3(d.start, tr->localScale()); break;
        case Property::Rotation: d.start[0] = tr->localEulerAngles().z; break;
        case Property::WorldRotation: d.start[0] = tr->eulerAngles().z; break;
        case Property::Color: {
            Color c = col->GetColor();
            d.start[0] = c.r, d.start[1] = c.g, d.start[2] = c.b, d.start[3] = c.a;
            break;
        }
        case Property::Alpha: d.start[0] = col->GetColor().a; break;
    }
    const bool isPath = d.property == Property::Path || d.property == Property::LocalPath;
    if (isPath) {
        // The current place becomes point 0, and pathLengths holds the distance travelled up to
        // each point: points at x = 0, 3 and 7 give 0, 3 and 7. Relative points are offsets from
        // this origin, not from one another.
        const Vector3 origin{d.start[0], d.start[1], d.start[2]};
        if (d.relative)
            for (auto& p : d.path) p += origin;
        d.path.insert(d.path.begin(), origin);
        d.pathLengths.assign(d.path.size(), 0.f);
        for (size_t i = 1; i < d.path.size(); ++i)
            d.pathLengths[i] = d.pathLengths[i - 1] + Vector3::Distance(d.path[i - 1], d.path[i]);
        return;
    }
    // The offset is resolved before the swap: starting at 5 with a relative end of 2, end becomes
    // 7, and a From tween then runs from 7 to 5.
    if (d.relative)
        for (int i = 0; i < 4; ++i) d.end[i] += d.start[i];
    if (d.from)
        for (int i = 0; i < 4; ++i) std::swap(d.start[i], d.end[i]);
}

bool TweenManager::ApplyValue(Data& d, float e) {
    if (d.property == Property::None) return true;
    // The only way to get false. It is checked before each write because targetPtr would dangle
    // once the guarded object is gone.
    if (!d.guard.IsNull() && !ObjectRegistry::Resolve(d.guard)) return false;
    auto* tr = static_cast<Transform*>(d.targetPtr);
    auto* col = static_cast<Colorable*>(d.targetPtr);
    switch (d.property) {
        case Property::None: break;
        case Property::Custom: {
            float v[4];
            for (int i = 0; i < 4; ++i) v[i] = LerpF(d.start[i], d.end[i], e);
            if (d.setValue) d.setValue(v);
            break;
        }
        case Property::Position: tr->SetPosition(Lerp3(d.start, d.end, e)); break;
        case Property::LocalPosition: tr->SetLocalPosition(Lerp3(d.start, d.end, e)); break;
        case Property::PositionX: {
            // Read afresh each time, so the other axes keep whatever another tween or the game
            // gave them.
            Vector3 p = tr->position();
            p.x = LerpF(d.start[0], d.end[0], e);
            tr->SetPosition(p);
            break;
        }
        case Property::PositionY: {
            Vector3 p = tr->position();
            p.y = LerpF(d.start[0], d.end[0], e);
            tr->SetPosition(p);
            break;
        }
        case Property::LocalX: {
            Vector3 p = tr->localPosition();
            p.x = LerpF(d.start[0], d.end[0], e);
            tr->SetLocalPosition(p);
            break;
        }
        case Property::LocalY: {
            Vector3 p = tr->localPosition();
            p.y = LerpF(d.start[0], d.end[0], e);
            tr->SetLocalPosition(p);
            break;
        }
        case Property::Scale: tr->SetLocalScale(Lerp3(d.start, d.end, e)); break;
        case Property::Rotation: {
            Vector3 r = tr->localEulerAngles();
            r.z = LerpF(d.start[0], d.end[0], e);
            tr->SetLocalEulerAngles(r);
            break;
        }
        case Property::WorldRotation: {
            Vector3 r = tr->eulerAngles();
            r.z = LerpF(d.start[0], d.end[0], e);
            tr->SetEulerAngles(r);
            break;
        }
        case Property::Path:
        case Property::LocalPath: {
            if (d.path.empty()) break;
            Vector3 p = d.path.back();
            const float total = d.pathLengths.back();
            const float at = total * e;
            if (total <= 0) {
                p = d.path.front();
            } else if (at <= 0) {
                // Overshooting eases extend the first and last segments.
                const Vector3 dir = d.path.size() > 1 ? (d.path[1] - d.path[0]).Normalized() : Vector3{};
                p = d.path[0] + dir * at;
            } else if (at < total) {
                // Finds the first point farther along than at; since at lies between 0 and total,
                // it has a neighbour before it. With lengths 0, 3, 7 and e = 0.5, at is 3.5, i is
                // 2, and the position is 0.5 / 4 = 0.125 along the second segment.
                auto it = std::upper_bound(d.pathLengths.begin(), d.pathLengths.end(), at);
                const size_t i = static_cast<size_t>(it - d.pathLengths.begin());
                const float seg = d.pathLengths[i] - d.pathLengths[i - 1];
                p = Vector3::Lerp(d.path[i - 1], d.path[i], seg > 0 ? (at - d.pathLengths[i - 1]) / seg : 1.f);
            } else {
                const size_t n = d.path.size();
                const Vector3 dir = n > 1 ? (d.path[n - 1] - d.path[n - 2]).Normalized() : Vector3{};
                p = d.path[n - 1] + dir * (at - total);
            }
            if (d.property == Property::Path)
                tr->SetPosition(p);
            else
                tr->SetLocalPosition(p);
            break;
        }
        case Property::Jump:
        case Property::LocalJump: {
            Vector3 p = Lerp3(d.start, d.end, e);
            // One parabola per jump over the eased progress, peaking at the given height.
            const float k = std::clamp(e, 0.f, 1.f) * static_cast<float>(d.jumps);
            // f is the progress within the current jump, and 4 * f * (1 - f) goes 0, 1, 0 over it:
            // with 2 jumps, e = 0.25 gives k = 0.5 and the full height. Clamping e keeps an
            // overshooting ease from beginning another arc.
            float f = k - std::floor(k);
            if (k >= static_cast<float>(d.jumps)) f = 0;
            p.y += d.jumpHeight * 4 * f * (1 - f);
            if (d.property == Property::Jump)
                tr->SetPosition(p);
            else
                tr->SetLocalPosition(p);
            break;
        }
        case Property::Color:
            col->SetColor(Color{LerpF(d.start[0], d.end[0], e), LerpF(d.start[1], d.end[1], e),
                                LerpF(d.start[2], d.end[2], e), LerpF(d.start[3], d.end[3], e)});
            break;
        case Property::Alpha: {
            // Only alpha is replaced, so a colour change made meanwhile to r, g or b survives.
            Color c = col->GetColor();
            c.a = LerpF(d.start[0], d.end[0], e);
            col->SetColor(c);
            break;
        }
    }
    return true;
}

// Runs the chosen callback if it is set and tells whether the tween outlived it.
bool TweenManager::Fire(uint32_t index, std::function<void()> Data::*callback) {
    State& st = S();
    Data& d = *st.slots.At(index);
    if (d.*callback) {
        Busy busy;
        (d.*callback)();
    }
    return st.slots.IsLive(index);
}

void TweenManager::Startup(uint32_t index) {
    Data& d = *S().slots.At(index);
    if (d.started) return;
    // Set before any callback runs, so a Goto from inside OnStart cannot start the tween again.
    d.started = true;
    CaptureStart(d);
    if (!Fire(index, &Data::onStart)) return;
    Fire(index, &Data::onPlay);
}

bool TweenManager::Goto(uint32_t index, double to, bool callbacks) {
    State& st = S();
    Data& d = *st.slots.At(index);
    if (!st.slots.IsLive(index)) return false;
    // Overshoot beyond either end is dropped here; an endless tween has infinity as its upper
    // limit.
    to = std::clamp(to, 0.0, TotalDuration(d));
    if (!d.started) {
        Startup(index);
        if (!st.slots.IsLive(index)) return false;
    }
    // Read after Startup, as OnStart may have moved the tween. position changes before Apply, so
    // callbacks already see the new time.
    const double prev = d.position;
    d.position = to;
    return Apply(index, prev, to, callbacks);
}

bool TweenManager::Apply(uint32_t index, double prev, double to, bool callbacks) {
    State& st = S();
    Data& d = *st.slots.At(index);
    const double dur = EffectiveDuration(d);
    const double total = TotalDuration(d);
    int loop;
    double local;
    LocalTime(d, to, loop, local);
    if (d.isSequence) {
        // A sequence's ease bends its playhead: raw time within the cycle becomes eased time on
        // the timeline, and the children follow that.
        auto eased = [&](double raw) { return static_cast<double>(EaseOf(d, static_cast<float>(raw / dur))) * dur; };
        int prevLoop;
        double prevLocal;
        LocalTime(d, prev, prevLoop, prevLocal);
        const bool forward = to >= prev;
        int cur = prevLoop;
        double curLocal = eased(prevLocal);
        // Crossing loop boundaries: play to the end of each cycle, then jump silently to the
        // start of the next one (a yoyo cycle starts where the last one ended).
        int guard = 0;
        // With linear 1 s Restart cycles, going from 0.8 to 1.3 drives 0.8 to 1, jumps silently to
        // 0, then drives 0 to 0.3. Past the cap the remaining cycles are skipped, yet the final
        // drive still places the children for local.
        while (cur != loop && guard++ < kMaxStepsPerUpdate) {
            const bool reversed = d.loopType == LoopType::Yoyo && (cur & 1);
            // A cycle is left at its far end when playing forward, at 0 when either the direction
            // or the yoyo is reversed, and at the far end again when both are.
            const double boundary = (forward != reversed) ? dur : 0.0;
            if (!DriveSequence(index, curLocal, eased(boundary), callbacks)) return false;
            cur += forward ? 1 : -1;
            const bool nextReversed = d.loopType == LoopType::Yoyo && (cur & 1);
            const double entry = (forward != nextReversed) ? 0.0 : dur;
            if (eased(entry) != eased(boundary) && !DriveSequence(index, eased(boundary), eased(entry), false))
                return false;
            curLocal = eased(entry);
        }
        if (!DriveSequence(index, curLocal, eased(local), callbacks)) return false;
    } else {
        if (!ApplyValue(d, EaseOf(d, static_cast<float>(local / dur)))) {
            KillData(index, true);
            return false;
        }
    }
    const bool finite = d.loops >= 0;
    d.complete = finite && to >= total;
    // Silent moves, and moves that go nowhere, end here with the value already written.
    if (!callbacks || to == prev) return st.slots.IsLive(index);
    if (!Fire(index, &Data::onUpdate)) return false;
    if (to <= 0 && prev > 0 && !Fire(index, &Data::onRewind)) return false;
    const double loops = finite ? std::max(d.loops, 1) : std::numeric_limits<double>::infinity();
    double steps;
    if (to > prev) {
        // Counts the boundaries reached by x, forgiving a little rounding: with 1 s cycles, 0.8 to
        // 2.1 gives 2 - 0 = 2 steps.
        auto done = [&](double x) {
            return finite && x >= total ? loops : std::min(std::floor(x / dur + 1e-9), loops);
        };
        steps = done(to) - done(prev);
    } else {
        // Backwards, ceil makes arriving at a boundary count but not leaving one: 2.1 to 0.8 gives
        // 3 - 1 = 2 steps, while 2 to 1.5 gives none.
        auto reached = [&](double x) {
            return finite && x >= total ? loops : std::min(std::ceil(x / dur - 1e-9), loops);
        };
        steps = reached(prev) - reached(to);
    }
    const int n = static_cast<int>(std::min(steps, static_cast<double>(kMaxStepsPerUpdate)));
    for (int i = 0; i < n; ++i)
        if (!Fire(index, &Data::onStepComplete)) return false;
    if (finite && to >= total && prev < total && !Fire(index, &Data::onComplete)) return false;
    return st.slots.IsLive(index);
}

bool TweenManager::GotoChild(uint32_t seqIndex, SequenceItem& item, double local, bool callbacks) {
    State& st = S();
    Data* c = Get(item.child, item.childGeneration);
    if (!c) return st.slots.IsLive(seqIndex);
    // The child's own clock: placed at 1 with a 0.2 s delay, it stands at 0.3 when the playhead is
    // at 1.5. Clamping holds it at its start before its turn and at its end afterwards.
    const double pos = std::clamp(local - item.start - c->delaySec, 0.0, TotalDuration(*c));
    // Starting a child before its turn would read its start value before earlier items have
    // changed it.
    if (!c->started && pos <= 0) return true;
    // A child at rest must not write again, or it would overwrite what another item does to the
    // same property.
    if (c->started && pos == c->position) return true;
    Goto(item.child, pos, callbacks);
    return st.slots.IsLive(seqIndex);
}

bool TweenManager::DriveSequence(uint32_t index, double from, double to, bool callbacks) {
    State& st = S();
    Data& s = *st.slots.At(index);
    // The count and the item references hold through callbacks: a started sequence refuses new
    // items, and a killed one keeps its items until it is freed.
    const size_t n = s.items.size();
    if (to >= from) {
        for (size_t i = 0; i < n; ++i) {
            SequenceItem& item = s.items[i];
            if (item.child == kNone) {
                const double at = item.start;
                // from is left out and to is included, so moves that follow on fire a callback
                // once: one at 0.5 fires for 0.4 to 0.5 but not for 0.5 to 0.6. The second case is
                // for a callback at 0, which no forward move could reach otherwise.
                const bool reached = (from < at && at <= to) || (at == 0 && from == 0 && to > 0);
                if (callbacks && reached && item.callback) {
                    Busy busy;
                    item.callback();
                    if (!st.slots.IsLive(index)) return false;
                }
            } else if (!GotoChild(index, item, to, callbacks)) {
                return false;
            }
        }
    } else {
        // Runs from last to first, so when two children write the same property on the way back,
        // the earlier item has the final word.
        for (size_t i = n; i-- > 0;) {
            SequenceItem& item = s.items[i];
            if (item.child == kNone) {
                const double at = item.start;
                if (callbacks && to <= at && at < from && item.callback) {
                    Busy busy;
                    item.callback();
                    if (!st.slots.IsLive(index)) return false;
                }
            } else if (!GotoChild(index, item, to, callbacks)) {
                return false;
            }
        }
    }
    return st.slots.IsLive(index);
}

void TweenManager::KillData(uint32_t index, bool quietly) {
    State& st = S();
    Data& d = *st.slots.At(index);
    if (!st.slots.IsLive(index)) return;
    // Retired before OnKill runs, so the handle already reads as inactive there and a repeated
    // kill does nothing.
    st.slots.Retire(index);
    d.playing = false;
    st.dirty = true;
    if (d.isSequence)
        for (auto& item : d.items)
            if (item.child != kNone && Get(item.child, item.childGeneration)) KillData(item.child, true);
    if (!quietly && d.onKill) {
        Busy busy;
        d.onKill();
    }
}

void TweenManager::Free(uint32_t index) {
    State& st = S();
    Data& d = *st.slots.At(index);
    // Reset walks all slots and can come to a child that its sequence has released already; this
    // check is there for such repeats.
    if (d.freed) return;
    d.freed = true;
    st.slots.Retire(index);
    // The child list is set aside because d is wiped before the children are freed.
    std::vector<SequenceItem> items = std::move(d.items);
    d.items.clear();
    // Dropping the callbacks may run destructors of what they captured; they are moved out
    // first so that such a destructor sees a consistent slot.
    Data old = std::move(d);
    d = Data{};
    for (auto& item : items)
        if (item.child != kNone) Free(item.child);
    // old is destroyed on return, after this line, so a captured object whose destructor creates a
    // tween finds the slot ready for reuse.
    st.slots.Recycle(index);
}

void TweenManager::Compact() {
    State& st = S();
    if (!st.dirty) return;
    // Cleared first, so a kill made while freeing asks for another pass.
    st.dirty = false;
    auto& dead = Dead();
    dead.clear();
    std::erase_if(st.active, [&dead, &st](uint32_t i) {
        const Data& d = *st.slots.At(i);
        // A live nested tween leaves the list because its sequence drives it. A dead one leaves
        // too but is not queued below: the sequence still holds its slot index and frees it along
        // with itself.
        if (d.nested && st.slots.IsLive(i)) return true;
        if (st.slots.IsLive(i)) return false;
        if (!d.nested) dead.push_back(i);
        return true;
    });
    // Freeing waits until the sweep is over, since destructors it runs may create tweens and so
    // grow active.
    for (uint32_t i : dead) Free(i);
}

void TweenManager::Step(float scaledDt, float unscaledDt) {
    State& st = S();
    Busy busy;
    const int64_t frame = Time::frameCount();
    // Tweens created by callbacks land beyond n and wait for a later Step. The list cannot shrink
    // during the loop: Compact comes after it, and Reset holds back while busy.
    const size_t n = st.active.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = st.active[i];
        Data& d = *st.slots.At(index);
        if (!st.slots.IsLive(index) || d.nested || !d.playing || d.createdFrame >= frame) continue;
        double dt = d.unscaled ? unscaledDt : scaledDt;
        if (!(dt >= 0)) dt = 0;  // a broken clock must not poison the position with NaN
        if (d.backwards && d.position <= 0) {
            d.playing = false;
            continue;
        }
        if (!d.delayDone) {
            d.elapsedDelay += static_cast<float>(dt);
            if (d.elapsedDelay < d.delaySec) continue;
            // Time left over from the delay goes into the tween: a 0.1 s delay with 0.13 s elapsed
            // passes on 0.03 s.
            dt = d.elapsedDelay - d.delaySec;
            d.delayDone = true;
        }
        if (!d.started) {
            Startup(index);
            if (!st.slots.IsLive(index)) continue;
        } else if (dt <= 0) {
            continue;
        }
        const double to = d.backwards ? d.position - dt : d.position + dt;
        if (!Goto(index, to, true) || !st.slots.IsLive(index)) continue;
        // Read after the callbacks: a Restart inside OnComplete has cleared complete, so that
        // tween plays on instead of being killed.
        if (!d.backwards && d.complete) {
            if (d.autoKill)
                KillData(index, false);
            else
                d.playing = false;
        } else if (d.backwards && d.position <= 0) {
            d.playing = false;
        }
    }
    Compact();
}

void TweenManager::Reset() {
    State& st = S();
    for (uint32_t i = 0; i < st.slots.SlotCount(); ++i)
        if (st.slots.IsLive(i)) KillData(i, true);
    st.dirty = true;
    // From inside a callback: the running tween's storage must outlive the call. The next
    // Step frees what is left.
    if (st.busy > 0) return;
    Compact();
    // Goes over the whole slot table, because Compact frees only what was listed in active and the
    // children of those.
    for (uint32_t i = 0; i < st.slots.SlotCount(); ++i) Free(i);
}

std::size_t TweenManager::ActiveCount() {
    State& st = S();
    // Until the next Compact the list may still hold killed or newly nested tweens, so both are
    // filtered out.
    std::size_t n = 0;
    for (uint32_t i : st.active)
        if (st.slots.IsLive(i) && !st.slots.At(i)->nested) ++n;
    return n;
}

void TweenManager::OnObjectDestroyed(ObjectId id) {
    State& st = S();
    // Nested tweens live only while their top-level sequence does.
    if (st.active.empty()) return;
    // Searches the slots rather than active, where nested tweens are no longer listed.
    for (uint32_t i = 0; i < st.slots.SlotCount(); ++i) {
        const Data& d = *st.slots.At(i);
        if (st.slots.IsLive(i) && (d.guard == id || d.target == id || d.link == id)) KillData(i, true);
    }
}

bool TweenManager::Matches(const Data& d, const TweenId& id) {
    // Two null ids compare equal, so without this line a null id would match the tweens that were
    // given none.
    if (id.IsNull()) return false;
    if (d.id == id) return true;
    return id.IsObject() && (d.target == id.object() || d.link == id.object());
}

void TweenManager::AddToSequence(Sequence& seq, double at, Tween tween, bool setLastStart) {
    Data* s = Get(seq);
    Data* c = Get(tween);
    if (!s || !c || s == c) return;
    if (s->started || c->started || c->nested) {
        Log::Warning("Sequence: a tween can join a sequence only before either starts, and only one sequence");
        return;
    }
    c->nested = true;
    c->playing = false;
    // An endless child would leave the sequence without an end, so it plays once.
    if (c->loops < 0) c->loops = 1;
    // Lets the next Compact take the child out of active.
    S().dirty = true;
    at = std::max(at, 0.0);
    // Delay and loops are both part of the child's span: placed at 1 with a 0.2 s delay and 2
    // loops of 0.5 s, it ends at 2.2. The span is measured once, so later changes to the child do
    // not move the sequence's end.
    const double span = c->delaySec + static_cast<double>(c->durationSec) * std::max(c->loops, 1);
    s->items.push_back({at, tween.m_index, tween.m_generation, {}});
    s->durationSec = std::max(s->durationSec, static_cast<float>(at + span));
    if (setLastStart) s->lastItemStart = at;
}

}  // namespace engine
