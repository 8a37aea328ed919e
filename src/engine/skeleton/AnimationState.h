#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/TrackEntry.h"

namespace engine {

class Skeleton;

// Plays animations of one SkeletonData on numbered tracks and blends them into a skeleton.
// Owned by a SkeletonAnimation (or a test); lives as long as its owner.
//
// Event order (every event goes to the state's listeners, then to the entry's own):
//  - SetAnimation on a busy track: Interrupt of the old entry; with no cross-fade
//    (mix 0) End of the old entry; then Start of the new one. With a cross-fade the old
//    entry's End comes when the fade is over.
//  - Complete at each loop end of a looping entry (one per loop crossed), once for a
//    non-looping entry when it reaches its duration; the entry then holds its last pose.
//  - ClearTrack: End of the current entry, then of the entry it was fading from.
//  - A queued entry (AddAnimation) starts when the previous one's track time reaches its
//    delay, with the same events as SetAnimation.
//  - No events for entries that were queued and never started.
// Listeners may call back into the state; such calls are queued and their events follow
// the ones already being delivered.
class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Null (and nothing changes) when the data has no animation of that name.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    TrackEntry* SetAnimation(int track, const Animation* animation, bool loop);
    // Queues after the track's last entry. delay <= 0: start that many seconds before the
    // last entry's (one loop's) end, less the cross-fade. An empty track starts it at once,
    // after `delay` seconds when that is positive.
    TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
    // Fades the track out to the setup pose over mixDuration.
    TrackEntry* SetEmptyAnimation(int track, float mixDuration);
    TrackEntry* AddEmptyAnimation(int track, float mixDuration, float delay);
    void SetEmptyAnimations(float mixDuration);
    void ClearTrack(int track);
    void ClearTracks();

    TrackEntry* GetCurrent(int track) const;
    int trackCount() const { return static_cast<int>(m_tracks.size()); }

    void Update(float dt);
    // Blends every track into the skeleton. Reset it to the setup pose first (SkeletonAnimation
    // does) so fades and cleared tracks return to it.
    void Apply(Skeleton& skeleton) const;

    float timeScale = 1;
    // Cross-fade between two animations on a track unless SetMix names the pair.
    float defaultMix = 0;
    void SetMix(const std::string& from, const std::string& to, float durationSec);
    float GetMix(const Animation* from, const Animation* to) const;

    // Listener ids are for RemoveListener.
    int AddListener(TrackEventType type, TrackEventListener listener);
    void RemoveListener(int id);

    static const Animation& EmptyAnimation();

private:
    struct Event {
        TrackEventType type;
        std::shared_ptr<TrackEntry> entry;
    };
    struct Listener {
        int id;
        TrackEventType type;
        TrackEventListener fn;
    };

    std::shared_ptr<TrackEntry> NewEntry(int track, const Animation* animation, bool loop, TrackEntry* last);
    TrackEntry* SetEntry(int track, const Animation* animation, bool loop, float mixOverride);
    TrackEntry* AddEntry(int track, const Animation* animation, bool loop, float delay, float mixOverride);
    void SetCurrent(int track, std::shared_ptr<TrackEntry> entry);
    void EndEntry(const std::shared_ptr<TrackEntry>& entry);
    void Queue(TrackEventType type, const std::shared_ptr<TrackEntry>& entry);
    void Drain();
    void UpdateMix(TrackEntry& to, float dt);
    void FireCompletes(const std::shared_ptr<TrackEntry>& entry);
    std::shared_ptr<TrackEntry>& Track(int track);

    std::shared_ptr<const SkeletonData> m_data;
    std::vector<std::shared_ptr<TrackEntry>> m_tracks;
    std::map<std::pair<std::string, std::string>, float> m_mix;
    std::deque<Event> m_queue;
    std::vector<Listener> m_listeners;
    int m_nextListenerId = 1;
    bool m_draining = false;
};

}  // namespace engine
