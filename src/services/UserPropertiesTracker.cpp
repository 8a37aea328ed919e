/*
 * Sends analytics user properties and keeps running totals in PlayerPrefs. Awake registers the
 * instance in the world state, fills keyMap and hooks the pause and quit events; SetProperty then
 * forwards only keys found in that map. Counters and play time follow one path: read the stored
 * total, add to it, send the new total, store it and queue a save on the service worker.
 */
#include "services/UserPropertiesTracker.h"

#include <chrono>

#include "engine/core/AppEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticParameters.h"
#include "services/Development.h"
#include "services/FirebaseManager.h"
#include "services/ServiceClients.h"

namespace {
constexpr const char* kAcceptedKeys[] = {"ab",
                                         "uid",
                                         "bannerads_click",
                                         "bannerads_show",
                                         "fullads_click",
                                         "fullads_finish",
                                         "fullads_show",
                                         "videoads_click",
                                         "videoads_finish",
                                         "videoads_show",
                                         "lvl",
                                         "screen",
                                         "session",
                                         "session_duration",
                                         "song_buy",
                                         "song_end",
                                         "song_start",
                                         "total_time",
                                         "play_time",
                                         "ccol",
                                         "cown",
                                         "scol",
                                         "sown"};

// Saving is posted to the Io worker, so the caller doesn't wait for the disk; callers set their
// values first.
void SaveSoon() {
    ServiceClients::Get().Io().Post([] { engine::PlayerPrefs::Save(); });
}
}  // namespace

UserPropertiesTracker* UserPropertiesTracker::Instance() {
    if (auto* live = Kept().instance.Get()) return live;
    engine::Log::Error("InterstitialManager instance is null, is this an error?");
    return nullptr;
}

void UserPropertiesTracker::Awake() {
    if (Kept().instance.Get() && Kept().instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    Kept().instance = this;
    // SetProperty refuses a key that is not in keyMap, so nothing is tracked before this has run.
    for (const char* key : kAcceptedKeys) keyMap[key] = key;
    // Both hooks hold a Ref rather than this and do nothing once the tracker is destroyed.
    // OnDestroy removes only the pause listener, so the quit hook stays set.
    engine::Ref<UserPropertiesTracker> self(this);
    ServiceClients::Get().onQuit = [self] {
        if (auto* t = self.Get()) t->OnApplicationQuit();
    };
    m_pauseListener = engine::AppEvents::AddPauseListener([self](bool paused) {
        if (auto* t = self.Get()) t->OnApplicationPause(paused);
    });
}

void UserPropertiesTracker::OnDestroy() {
    // A duplicate that Awake turned away has no listener to remove and must not clear the live
    // instance.
    if (Kept().instance.Get() != this) return;
    Kept().instance = nullptr;
    engine::AppEvents::RemovePauseListener(m_pauseListener);
}

bool UserPropertiesTracker::SetProperty(const std::string& key, const std::string& value) {
    auto it = keyMap.find(key);
    if (it == keyMap.end()) {
        Development::Log(gameObject()->name() + " you are not init for this key, and it not be tracked!",
                         LogType::Error);
        return false;
    }
    Development::Log("UserPropertiesTracker [" + key + "] : " + value, LogType::Log);
    FirebaseManager::SetUserProperty(it->second, value);
    return true;
}

void UserPropertiesTracker::AddCount(const std::string& key) {
    const int value = engine::PlayerPrefs::GetInt(key, 0) + 1;
    SetProperty(key, std::to_string(value));
    engine::PlayerPrefs::SetInt(key, value);
    SaveSoon();
}

double UserPropertiesTracker::Now() {
    if (Kept().clock) return Kept().clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void UserPropertiesTracker::MeasurePlayTime() {
    const double now = Now();
    // The first measurement has no start and adds 0; a clock set back also adds 0 instead of a
    // negative span. With a start of 100 and now at 130, 30 seconds are added.
    const double measured = curTotalTime ? std::max(0.0, now - *curTotalTime) : 0.0;
    // The start moves on, so a pause followed by a quit doesn't count the same span twice.
    curTotalTime = now;
    const float total = engine::PlayerPrefs::GetFloat("total_time", 0) + static_cast<float>(measured);
    SetProperty("total_time", AnalyticValueText(total));
    engine::PlayerPrefs::SetFloat("total_time", total);
    SaveSoon();
}

void UserPropertiesTracker::OnApplicationPause(bool paused) {
    // Going to the background closes the span; coming back starts a new one, which leaves the time
    // away out of the total.
    if (paused)
        MeasurePlayTime();
    else
        curTotalTime = Now();
}

void UserPropertiesTracker::OnApplicationQuit() { MeasurePlayTime(); }
