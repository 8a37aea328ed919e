#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

// One ad creative, already on the disk, to be shown full screen.
struct AdCreative {
    enum class Kind { Video, Image };
    Kind kind = Kind::Video;
    std::filesystem::path file;          // a local file, already downloaded (or in the assets)
    double durationSec = 0;              // images: how long it shows; video: VAST's, 0 = the file's
    std::optional<double> skipAfterSec;  // when the close button may appear; nullopt: at the end only
    bool rewarded = false;               // a rewarded video shows no close button before the end
    std::string clickUrl;                // empty: tapping the creative does nothing
    std::string source;                  // for the log: "house ad", the server's name, ...
};

// Every callback runs on the main thread, each at most once, in the order firstFrame,
// quartiles, complete or skip, close. onError comes before onClose.
struct AdPresenterEvents {
    std::function<void()> onFirstFrame;   // the first picture is on screen (impression + start)
    std::function<void(int)> onQuartile;  // 1, 2, 3 at 25 / 50 / 75 % of the duration
    std::function<void()> onComplete;     // played to its end
    std::function<void()> onSkip;         // closed before its end
    std::function<void()> onClick;        // the creative was tapped (click-through)
    std::function<void()> onClose;        // the view is gone (always last, also after an error)
    std::function<void(int vastErrorCode, const std::string& why)> onError;  // e.g. 405: cannot play
};

// Puts one ad at a time on the screen and in the speakers, over everything else.
class AdPresenter {
public:
    // False when one is already showing (nothing is called then).
    static bool Show(const AdCreative& creative, AdPresenterEvents events);
    static bool IsShowing();
    // Probes the container and codecs without showing anything (a relative path is an
    // asset). Safe from any thread: an ad loader may ask from its worker.
    static bool CanPlay(const std::filesystem::path& file);

    // What the view shows now (nothing when none is showing), for tests and tools.
    struct View {
        bool pictureShown = false;
        bool closeVisible = false;
        std::string countdown;  // the text in the corner
        double clockSec = 0;    // media time
        double durationSec = 0;
        bool ended = false;
        bool paused = false;  // the game is in the background
    };
    static std::optional<View> CurrentView();
    // The close button's and the creative's taps; false when the tap does nothing.
    static bool TapClose();
    static bool TapCreative();
    // Replaces the system browser for a click-through (tests).
    static void SetLinkOpener(std::function<bool(const std::string&)> open);

    // The music and every clip voice play at this gain under an ad.
    static constexpr float kDuckGain = 0.2f;
    // No first picture by then (real time): the creative cannot play.
    static constexpr double kFirstFrameTimeoutSec = 8;
    // After the end the last picture stays with its close button, then the view goes.
    static constexpr double kEndHoldSec = 2;
    // Images with no duration given.
    static constexpr double kDefaultImageSec = 5;
};
