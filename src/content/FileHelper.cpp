/*
 * Reads files either through web requests inside routines or directly from disk. The routines
 * share one pattern: send the request, suspend until it reports done, then pass the result to a
 * callback. LoadAutioClip adds a second wait for the decoder, while LoadFile blocks and returns
 * its bytes at once.
 */
#include "content/FileHelper.h"

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/AppPaths.h"

std::string FileHelper::FileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    // The unsigned type matters: a byte of 0x80 or above held in a signed char would be negative,
    // which is invalid for isalnum and would index before the start of hex. A space, 0x20, has
    // high digit 2 and low digit 0 and becomes %20.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(hex[c >> 4]);
            url.push_back(hex[c & 15]);
        }
    }
    return url;
}

// The routines keep their request at function scope and wait on a plain pointer to it:
// the request must outlive every wait, whatever the compiler does with the temporaries.
engine::Routine FileHelper::GetBinAsset(std::string binName, std::function<void(std::vector<uint8_t>)> callback) {
    std::shared_ptr<engine::WebRequest> request;
    // Catalog names stay inside the assets' songs folder.
    if (engine::AppPaths::IsSafeRelativePath(binName)) {
        request = engine::WebRequest::Get(FileUrl((engine::AppPaths::AssetsDir() / "songs" / binName).string()));
        request->Send();
    } else {
        engine::Log::Warning("content file name leaves the songs folder: " + binName);
    }
    // Null when the name was refused: the wait is skipped and the callback still runs, with empty
    // bytes, so the caller is not left waiting.
    engine::WebRequest* pending = request.get();
    if (pending) co_await engine::WaitUntil([pending] { return pending->isDone(); });
    std::vector<uint8_t> bytes;
    if (request) {
        bytes = request->data();
        if (!request->error().empty())
            engine::Log::Warning("cannot read the content file " + binName + ": " + request->error());
        request.reset();
    }
    if (callback) callback(std::move(bytes));
}

// The parameters are taken by value so that the coroutine keeps its own copies across the waits;
// references could dangle once the caller has moved on.
engine::Routine FileHelper::LoadAutioClip(std::string path,
                                          std::function<void(std::shared_ptr<engine::AudioClip>)> callback,
                                          std::function<void()> onNoAudio,
                                          std::function<bool(std::span<const uint8_t>)> accept) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(FileUrl(path));
    request->Send();
    engine::WebRequest* pending = request.get();
    co_await engine::WaitUntil([pending] { return pending->isDone(); });
    std::shared_ptr<engine::AudioClip> clip;
    // The bytes reach accept only when the read succeeded and returned something; a refusal leaves
    // clip null and skips the decoding.
    if (request->error().empty() && !request->data().empty() && (!accept || accept(request->data()))) {
        // A song takes over 100 ms to decode: off the main thread, so the screen keeps moving.
        std::shared_ptr<engine::AudioClipLoader> loader =
            engine::AudioClipLoader::Start(request->data(), std::filesystem::path(path).filename().string());
        request.reset();
        engine::AudioClipLoader* decoding = loader.get();
        co_await engine::WaitUntil([decoding] { return decoding->isDone(); });
        clip = loader->clip();
    }
    request.reset();
    // Read errors, empty files, refused bytes and failed decoding all meet here as a null clip, so
    // exactly one of the two callbacks is considered per call.
    if (!clip) {
        engine::Log::Warning("no audio found.");
        if (onNoAudio) onNoAudio();
        co_return;
    }
    if (callback) callback(std::move(clip));
}

engine::Routine FileHelper::LoadFileForAndroid(std::string url,
                                               std::function<void(std::shared_ptr<engine::WebRequest>)> callback) {
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(std::move(url));
    request->Send();
    engine::WebRequest* pending = request.get();
    co_await engine::WaitUntil([pending] { return pending->isDone(); });
    // Runs after a failed request too, so the callback has to check the request's error itself.
    if (callback) callback(std::move(request));
}

std::optional<std::vector<uint8_t>> FileHelper::LoadFile(const std::string& filePath) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path return false instead of throwing,
    // and directories are turned away as well.
    if (filePath.empty() || !std::filesystem::is_regular_file(filePath, ec)) return std::nullopt;
    return engine::AppPaths::ReadFile(filePath);
}
