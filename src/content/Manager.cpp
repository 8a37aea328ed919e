/*
 * Sets up the song catalog and player record once, then runs downloads as coroutines that poll a
 * web request step by step. OnDownloadFile starts the first attempt; a stalled attempt goes to
 * RetryAttempDownloadFile, which starts a fresh routine with a higher count or reports null.
 * Requests kept by ResourceLoaderManager are answered without a new transfer. The callbacks move
 * along from attempt to attempt, so the caller hears one final result unless the downloads are
 * stopped.
 */
#include "content/Manager.h"

#include <chrono>
#include <cmath>

#include "content/ResourceLoaderManager.h"
#include "content/SongsFactory.h"
#include "engine/device/Device.h"
#include "engine/net/WebRequest.h"
#include "progress/UserDataHelper.h"

namespace {

// Steady clock: only the difference between two calls has meaning, and a change of the system time
// does not disturb it.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A stopped routine's frame goes away with its locals: the transfer must not run on
// unseen, holding the connection and filling memory nobody reads.
struct AbortOnExit {
    std::shared_ptr<engine::WebRequest> request;
    ~AbortOnExit() {
        if (request && !request->isDone()) request->Abort();
    }
};

}  // namespace

void Manager::Awake() {
    Singleton<Manager>::Awake();
    // A duplicate leaves here, so it does not set up the catalog and player record again.
    if (IsDuplicate()) return;
    SongsFactory::EnsureLoaded();
    UserDataHelper::Init();
}

void Manager::OnDownloadFile(const std::string& url, ResultCallback resultCallback, ProcessCallback processCallback,
                             float secondTimeout, bool isCacheWWW, int maxRetry, float wait) {
    if (url.empty()) {
        if (resultCallback) resultCallback(nullptr);
        return;
    }
    // Zero is kept: the limit is then 0 and the first counted step without progress ends the
    // attempt.
    if (secondTimeout < 0) secondTimeout = 1;
    StartCoroutine(OnDownloadFileRoutine(url, std::move(resultCallback), std::move(processCallback), secondTimeout,
                                         isCacheWWW, maxRetry, 0, wait));
}

void Manager::StopDownload() { StopAllCoroutines(); }

// The parameters are taken by value because the routine outlives the call that started it;
// references could dangle after the first co_await.
engine::Routine Manager::OnDownloadFileRoutine(std::string url, ResultCallback resultCallback,
                                               ProcessCallback processCallback, float secondTimeout, bool isCacheWWW,
                                               int maxRetry, int retryCount, float wait) {
    if (wait > 0) co_await engine::WaitForSeconds(wait);
    // The cache is asked even when isCacheWWW is false; that flag only governs storing. A hit is
    // not counted as an attempt.
    if (auto cached = Korvalin::Utils::ResourceLoaderManager::Instance().GetWWW(url)) {
        if (resultCallback) resultCallback(cached);
        if (processCallback) processCallback(1.f);
        co_return;
    }
    ++attemptCount();
    AbortOnExit guard{engine::WebRequest::Get(url)};
    const std::shared_ptr<engine::WebRequest>& www = guard.request;
    // The routine's own stall limit decides; the request's must not cut in first.
    www->SetStallTimeout(std::max(30.f, secondTimeout * 2.f));
    www->Send();
    float cachePercent = 0;
    uint64_t cacheBytes = 0;
    int unDownLoadStep = 0;
    int freezeTime = 0;
    bool isFailDownload = false;
    const int fps = engine::Device::targetFrameRate();
    const double frameInterval = 1.0 / (fps > 0 ? fps : 60);
    double stallCountedAt = WallSeconds();
    // A time-out of 60 gives a limit of 600, so the 601st stalled step in a row ends the attempt.
    const float limit = secondTimeout * 10.f;
    for (;;) {
        bool pause = false;
        if (www->isDone()) {
            // An error noticed in an earlier step, while the request was still running, leads to a
            // retry. Otherwise a finished request is handed over whatever its error, so the
            // callback has to look at it.
            if (isFailDownload) break;
            if (isCacheWWW) Korvalin::Utils::ResourceLoaderManager::Instance().AddWWW(url, www);
            // www refers to guard.request, so the reset below empties it too; this copy keeps the
            // request alive for the callback.
            auto done = www;
            guard.request.reset();
            if (resultCallback) resultCallback(std::move(done));
            co_return;
        }
        const float progress = www->downloadProgress();
        // Bytes count as progress too: a response without a length reports 0 until done.
        const uint64_t bytes = www->downloadedBytes();
        if (progress != cachePercent || bytes != cacheBytes) {
            cachePercent = progress;
            cacheBytes = bytes;
            unDownLoadStep = 0;
            stallCountedAt = WallSeconds();
            if (processCallback) processCallback(cachePercent);
        } else {
            int counted = 1;
            if (countStallAgainstWallTime()) {
                const double now = WallSeconds();
                counted = static_cast<int>(std::floor((now - stallCountedAt) / frameInterval));
                // Advances by whole intervals only, so the remainder carries over. At 60 frames
                // per second, 40 ms counts as 2 steps and leaves about 6.7 ms for the next pass.
                stallCountedAt += counted * frameInterval;
            }
            unDownLoadStep += counted;
            if (static_cast<float>(unDownLoadStep) > limit) {
                isFailDownload = true;
                break;
            }
            if (processCallback) processCallback(cachePercent);
            // Progress does not reset freezeTime, unlike unDownLoadStep. Each 21st stalled step
            // asks for a 0.05 s wait instead of one frame, and at most one such wait follows a
            // pass, however many steps it counted.
            for (int i = 0; i < counted; ++i)
                if (++freezeTime >= 21) {
                    freezeTime = 0;
                    pause = true;
                }
        }
        if (!www->error().empty()) isFailDownload = true;
        if (pause)
            co_await engine::WaitForSeconds(0.05f);
        else
            co_await engine::NextFrame();
    }
    // Done here rather than left to the guard, whose destructor would run only after the next
    // attempt had been started.
    if (guard.request && !guard.request->isDone()) guard.request->Abort();
    guard.request.reset();
    RetryAttempDownloadFile(std::move(url), std::move(resultCallback), std::move(processCallback), secondTimeout,
                            isCacheWWW, maxRetry, retryCount);
}

void Manager::RetryAttempDownloadFile(std::string url, ResultCallback resultCallback, ProcessCallback processCallback,
                                      float secondTimeout, bool isCacheWWW, int maxRetry, int retryCount) {
    // With maxRetry 3, retryCount runs from 0 to 3, which makes four attempts. Retries pass a wait
    // of 0, so the caller's delay applies to the first one alone.
    if (retryCount < maxRetry) {
        StartCoroutine(OnDownloadFileRoutine(std::move(url), std::move(resultCallback), std::move(processCallback),
                                             secondTimeout, isCacheWWW, maxRetry, retryCount + 1, 0));
    } else if (resultCallback) {
        resultCallback(nullptr);
    }
}
