/*
 * Plays animations on numbered tracks, with queued follow-ups, cross-fades and events, and blends
 * the result into a skeleton. A track slot holds the current entry, which links to the next queued
 * entry and to the one it fades from. Update advances the clocks and promotes queued entries,
 * while Apply only reads them to build the pose, so Update comes first in a frame. Changes put
 * their events into one queue, and Drain calls the listeners once the change is complete, so that
 * listeners may call back into the state.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {
// A frame hitch of minutes must not flood listeners with completes of a short loop.
constexpr int kMaxCompletesPerUpdate = 64;
}  // namespace

const std::string& TrackEntry::animationName() const {
    static const std::string kNone;
    return m_animation ? m_animation->name() : kNone;
}

// With a duration of 2, a track time of 5 gives 1 when looping and 2 when not; at exactly 4 the
// loop is back at 0.
float TrackEntry::AnimationTime() const {
    const float d = m_animation ? m_animation->duration() : 0.f;
    if (d <= 0) return 0;
    if (loop) return std::fmod(std::max(0.f, m_trackTime), d);
    return std::clamp(m_trackTime, 0.f, d);
}

bool TrackEntry::IsComplete() const { return m_trackTime >= (m_animation ? m_animation->duration() : 0.f); }

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : m_data(std::move(data)) {
    ENGINE_ASSERT(m_data && "AnimationState needs skeleton data");
}

AnimationState::~AnimationState() {
    // Break fade / queue links so shared entries free each other.
    for (auto& t : m_tracks)
        if (t) {
            t->m_next.reset();
            t->m_mixingFrom.reset();
        }
}

// Holds no timelines, so fading to it takes the track's influence back to the setup pose. Static,
// because entries keep a plain pointer to it.
const Animation& AnimationState::EmptyAnimation() {
    static const Animation kEmpty("<empty>", {}, 0);
    return kEmpty;
}

std::shared_ptr<TrackEntry>& AnimationState::Track(int track) {
    ENGINE_ASSERT(track >= 0 && "track indices start at 0");
    if (track >= static_cast<int>(m_tracks.size())) m_tracks.resize(static_cast<size_t>(track) + 1);
    return m_tracks[static_cast<size_t>(track)];
}

void AnimationState::SetMix(const std::string& from, const std::string& to, float durationSec) {
    m_mix[{from, to}] = std::max(0.f, durationSec);
}

float AnimationState::GetMix(const Animation* from, const Animation* to) const {
    if (from && to) {
        // Pairs have a direction: a mix set from walk to run is not used from run to walk, which
        // gets defaultMix unless it is set too.
        auto it = m_mix.find({from->name(), to->name()});
        if (it != m_mix.end()) return it->second;
    }
    return std::max(0.f, defaultMix);
}

int AnimationState::AddListener(TrackEventType type, TrackEventListener listener) {
    const int id = m_nextListenerId++;
    m_listeners.push_back({id, type, std::move(listener)});
    return id;
}

void AnimationState::RemoveListener(int id) {
    std::erase_if(m_listeners, [id](const Listener& l) { return l.id == id; });
}

std::shared_ptr<TrackEntry> AnimationState::NewEntry(int track, const Animation* animation, bool loop,
                                                     TrackEntry* last) {
    auto e = std::make_shared<TrackEntry>();
    e->m_animation = animation;
    e->m_trackIndex = track;
    e->loop = loop;
    e->mixDuration = last ? GetMix(last->m_animation, animation) : 0.f;
    return e;
}

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    return SetAnimation(track, m_data->FindAnimation(name), loop);
}

TrackEntry* AnimationState::SetAnimation(int track, const Animation* animation, bool loop) {
    return SetEntry(track, animation, loop, -1);
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    return AddEntry(track, m_data->FindAnimation(name), loop, delay, -1);
}

TrackEntry* AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    return SetEntry(track, &EmptyAnimation(), false, std::max(0.f, mixDuration));
}

TrackEntry* AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    return AddEntry(track, &EmptyAnimation(), false, delay, std::max(0.f, mixDuration));
}

void AnimationState::SetEmptyAnimations(float mixDuration) {
    const bool wasDraining = m_draining;
    // Holds events back until all tracks have switched. Restoring the old value afterwards keeps a
    // call made inside a listener from draining early; the outer Drain then delivers the events.
    m_draining = true;
    for (size_t i = 0; i < m_tracks.size(); ++i)
        if (m_tracks[i]) SetEmptyAnimation(static_cast<int>(i), mixDuration);
    m_draining = wasDraining;
    Drain();
}

TrackEntry* AnimationState::SetEntry(int track, const Animation* animation, bool loop, float mixOverride) {
    if (!animation) return nullptr;
    auto& cur = Track(track);
    if (cur) cur->m_next.reset();  // queued entries never start
    // A waiting entry has not been shown yet, so there is nothing to fade from and the mix
    // defaults to 0.
    auto e = NewEntry(track, animation, loop, cur && !cur->m_waiting ? cur.get() : nullptr);
    if (mixOverride >= 0) e->mixDuration = mixOverride;
    SetCurrent(track, e);
    Drain();
    return e.get();
}

TrackEntry* AnimationState::AddEntry(int track, const Animation* animation, bool loop, float delay, float mixOverride) {
    if (!animation) return nullptr;
    auto& cur = Track(track);
    if (!cur) {
        auto e = NewEntry(track, animation, loop, nullptr);
        if (mixOverride >= 0) e->mixDuration = mixOverride;
        if (delay > 0) {
            e->delay = delay;
            // The entry takes the slot now but Apply skips it; Update counts the delay down and
            // then queues Start.
            e->m_waiting = true;
            cur = e;
        } else {
            SetCurrent(track, e);
        }
        Drain();
        return e.get();
    }
    TrackEntry* last = cur.get();
    while (last->m_next) last = last->m_next.get();
    auto e = NewEntry(track, animation, loop, last);
    if (mixOverride >= 0) e->mixDuration = mixOverride;
    if (delay <= 0) {
        // Zero or less counts back from the end of the previous entry, less the fade: duration 2,
        // fade 0.5 and delay -0.25 give a start at 1.25 on the previous entry's track time. This
        // is why mixDuration must be settled first.
        const float d = last->m_animation ? last->m_animation->duration() : 0.f;
        delay = std::max(0.f, d + delay - e->mixDuration);
    }
    e->delay = delay;
    last->m_next = e;
    return e.get();
}

// By value: a reference could alias the slot that is moved from below.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
void AnimationState::SetCurrent(int track, std::shared_ptr<TrackEntry> entry) {
    auto& slot = Track(track);
    std::shared_ptr<TrackEntry> old = std::move(slot);
    slot = entry;
    if (old && old->m_waiting) old.reset();  // it never started: no events
    if (old) {
        // An entry promoted from the queue carries the rest of the queue itself, so the old link
        // is dropped.
        old->m_next.reset();
        Queue(TrackEventType::Interrupt, old);
        // One fade per track: whatever the old entry was fading from ends now.
        if (auto from = std::move(old->m_mixingFrom)) EndEntry(from);
        if (entry->mixDuration > 0) {
            entry->m_mixingFrom = old;
        } else {
            EndEntry(old);
        }
    }
    Queue(TrackEventType::Start, entry);
}

void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& entry) {
    // The flag limits an entry to one End, whether a finished fade, a new entry or a clear gets
    // here first.
    if (!entry || entry->m_ended) return;
    entry->m_ended = true;
    entry->m_next.reset();
    Queue(TrackEventType::End, entry);
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(m_tracks.size())) return;
    // The slot is emptied before events go out, so an animation that a listener sets on this track
    // is not lost.
    std::shared_ptr<TrackEntry> cur = std::move(m_tracks[static_cast<size_t>(track)]);
    if (!cur) return;
    cur->m_next.reset();
    std::shared_ptr<TrackEntry> from = std::move(cur->m_mixingFrom);
    if (!cur->m_waiting) EndEntry(cur);
    EndEntry(from);
    Drain();
}

void AnimationState::ClearTracks() {
    const bool wasDraining = m_draining;
    m_draining = true;
    for (size_t i = 0; i < m_tracks.size(); ++i) ClearTrack(static_cast<int>(i));
    m_tracks.clear();
    m_draining = wasDraining;
    Drain();
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(m_tracks.size())) return nullptr;
    return m_tracks[static_cast<size_t>(track)].get();
}

void AnimationState::Queue(TrackEventType type, const std::shared_ptr<TrackEntry>& entry) {
    m_queue.push_back({type, entry});
}

void AnimationState::Drain() {
    // A listener that changes tracks ends up here again; its events join the queue and the outer
    // loop delivers them in order.
    if (m_draining) return;
    m_draining = true;
    while (!m_queue.empty()) {
        // The event shares ownership, so the entry stays alive while listeners run even if they
        // remove it from its track.
        Event ev = std::move(m_queue.front());
        m_queue.pop_front();
        // A snapshot: listeners may add or remove listeners while being called.
        const auto listeners = m_listeners;
        for (const auto& l : listeners)
            if (l.type == ev.type && l.fn) l.fn(*ev.entry);
        TrackEventListener own;
        switch (ev.type) {
            case TrackEventType::Start: own = ev.entry->onStart; break;
            case TrackEventType::Interrupt: own = ev.entry->onInterrupt; break;
            case TrackEventType::Complete: own = ev.entry->onComplete; break;
            case TrackEventType::End: own = ev.entry->onEnd; break;
        }
        if (own) own(*ev.entry);
    }
    m_draining = false;
}

void AnimationState::FireCompletes(const std::shared_ptr<TrackEntry>& e) {
    const float d = e->m_animation ? e->m_animation->duration() : 0.f;
    if (!e->loop || d <= 0) {
        if (!e->m_completed && e->m_trackTime >= d) {
            e->m_completed = true;
            Queue(TrackEventType::Complete, e);
        }
        return;
    }
    // Counts the loop ends crossed in this step: with duration 2, going from 1.5 to 4.5 gives 2 -
    // 0 = 2 completes.
    const double before = std::floor(std::max(0.f, e->m_trackLast) / d);
    const double after = std::floor(e->m_trackTime / d);
    const int n = std::min(kMaxCompletesPerUpdate, static_cast<int>(after - before));
    for (int i = 0; i < n; ++i) Queue(TrackEventType::Complete, e);
    if (n > 0) e->m_completed = true;
}

void AnimationState::UpdateMix(TrackEntry& to, float dt) {
    // The outgoing entry plays on at its own speed but queues no completes. This local pointer
    // keeps it alive after the link is reset below.
    auto from = to.m_mixingFrom;
    from->m_trackLast = from->m_trackTime;
    from->m_trackTime += dt * from->timeScale;
    // The fade's length does not depend on either entry's timeScale.
    to.m_mixTime += dt;
    if (to.m_mixTime >= to.mixDuration) {
        to.m_mixingFrom.reset();
        EndEntry(from);
    }
}

void AnimationState::Update(float dt) {
    dt *= timeScale;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        std::shared_ptr<TrackEntry> cur = m_tracks[i];
        if (!cur) continue;
        float d = dt * cur->timeScale;
        if (cur->m_waiting) {
            cur->delay -= d;
            if (cur->delay > 0) continue;
            // Time left over goes to the animation: a delay of 0.2 with a step of 0.5 starts it
            // 0.3 in.
            d = -cur->delay;
            cur->delay = 0;
            cur->m_waiting = false;
            Queue(TrackEventType::Start, cur);
        }
        cur->m_trackLast = cur->m_trackTime;
        cur->m_trackTime += d;
        FireCompletes(cur);
        if (cur->m_mixingFrom) UpdateMix(*cur, dt);
        if (auto next = cur->m_next; next && cur->m_trackTime >= next->delay) {
            // A queued entry's delay is measured on the current entry's track time. With delay 1.5
            // and track time 1.6 the new entry starts 0.1 in, scaled by its own speed, so the
            // frame length does not shift the sequence.
            const float over = cur->m_trackTime - next->delay;
            SetCurrent(static_cast<int>(i), next);
            next->m_trackLast = 0;
            next->m_trackTime = over * next->timeScale;
            FireCompletes(next);
        }
    }
    Drain();
}

void AnimationState::Apply(Skeleton& skeleton) const {
    for (const auto& cur : m_tracks) {
        if (!cur || cur->m_waiting || !cur->m_animation) continue;
        const float alpha = cur->alpha;
        if (const auto& from = cur->m_mixingFrom; from && from->m_animation) {
            // A fade of 0.4 at mix time 0.1 gives a = 0.25, so the outgoing animation weighs 0.75
            // and the new one 0.25, both times the track's alpha.
            const float a = cur->mixDuration > 0 ? std::min(1.f, cur->m_mixTime / cur->mixDuration) : 1.f;
            // The outgoing animation goes first, so that at two equal weights of one half the
            // incoming attachment wins.
            from->m_animation->Apply(skeleton, from->AnimationTime(), (1 - a) * alpha);
            cur->m_animation->Apply(skeleton, cur->AnimationTime(), a * alpha);
        } else {
            cur->m_animation->Apply(skeleton, cur->AnimationTime(), alpha);
        }
    }
}

}  // namespace engine
