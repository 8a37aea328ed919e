#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "content/UnlockByType.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"
#include "services/Singleton.h"

namespace engine {
class WebRequest;
}

// The app-wide holder of the catalog and of the downloads. When it is created it registers
// the catalog and loads the player record (songs, then player record: the popup, sprite
// and shop registries slot in between as they arrive). Downloads run as routines on it, so
// they survive scene loads until they end or StopDownload cancels them. A persistent scene
// singleton made in the service scene; lives for the whole run.
class Manager : public Singleton<Manager> {
public:
    using ResultCallback = std::function<void(std::shared_ptr<engine::WebRequest>)>;
    using ProcessCallback = std::function<void(float)>;

    // Downloads `url`: at most maxRetry + 1 attempts; an attempt is abandoned after more
    // than secondTimeout x 10 steps without progress (a negative time-out counts as 1).
    // `resultCallback` gets the finished request, or null when every attempt stalled; an
    // empty address calls it with null before this returns.
    void OnDownloadFile(const std::string& url, ResultCallback resultCallback, ProcessCallback processCallback,
                        float secondTimeout, bool isCacheWWW, int maxRetry, float wait);
    // Cancels every download in progress; their callbacks never run.
    void StopDownload();

    // The one place an unlock is paid for, for songs and guitars alike. WatchVideo: the
    // ad-wait indicator under the main canvas while a rewarded video is asked for; watched
    // runs `callback`, failed shows "Ads Fail". Gem: short of `value` shows "NOT ENOUGH GEM"
    // and spends nothing, else takes `value` gems from the player record, then runs
    // `callback` and plays "UnlockLevel". Level: "UNLOCK AT \n LEVEL " and `value`;
    // `callback` never runs. Free and others: nothing. A caller that writes the unlocked
    // item in `callback` wraps the call in a UserData::SaveScope, so the price and the
    // item reach storage together. Static: it needs no instance.
    static void OnUnlockSong(UnlockByType type, int32_t value, std::function<void()> callback);

    engine::Routine OnDownloadFileRoutine(std::string url, ResultCallback resultCallback,
                                          ProcessCallback processCallback, float secondTimeout, bool isCacheWWW,
                                          int maxRetry, int retryCount, float wait);
    void RetryAttempDownloadFile(std::string url, ResultCallback resultCallback, ProcessCallback processCallback,
                                 float secondTimeout, bool isCacheWWW, int maxRetry, int retryCount);

    // Headless runs step frames far faster than a player's display, so there a stalled step
    // counts only once per frame interval of wall time (1 / target frame rate): the limit
    // then means the same seconds a player would wait. Off: every stalled step counts.
    static bool& countStallAgainstWallTime() { return Kept().countStallAgainstWallTime; }

    // Tests: attempts started in this world.
    static int& attemptCount() { return Kept().attemptCount; }

    void Awake() override;

private:
    struct KeptState {
        bool countStallAgainstWallTime = false;
        int attemptCount = 0;
    };
    static KeptState& Kept() { return engine::CurrentWorld().Get<KeptState>(); }
};
