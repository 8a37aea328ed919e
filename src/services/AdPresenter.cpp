/*
 * Plays one ad at a time, video or still image, and reports its course through callbacks. Show
 * creates the view and Begin freezes game time, ducks the music and starts the decoding; Update
 * then drives the ad frame by frame: wait for the first picture, advance the media clock, report
 * progress, hold the last picture, finish. The static entry points, the two buttons and the view
 * meet in a per-world PresenterState. A view ends through Finish, or through OnDestroy when torn
 * down from outside, and both restore time and music before calling onClose.
 */
#include "services/AdPresenter.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AppEvents.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/platform/ImageCodec.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/AppPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoDecoder.h"
#include "services/Development.h"

namespace {

constexpr int kSortingOrder = 32000;  // over every canvas, popup and transition
constexpr int kCannotPlay = 405;      // VAST: problem displaying the media file
// 64 MiB, or 67,108,864 bytes. A creative is read into memory whole, so this bounds what one ad
// can take.
constexpr size_t kMaxCreativeBytes = size_t{64} << 20;

void AdLog(const std::string& line, LogType type = LogType::Log) { Development::Log("Ads - " + line, type); }

// A relative path is an asset; an absolute one a downloaded file.
std::optional<std::vector<uint8_t>> ReadCreative(const std::filesystem::path& file, std::string* why) {
    auto bytes = file.is_absolute() ? engine::AppPaths::ReadFile(file, kMaxCreativeBytes)
                                    : engine::AppPaths::ReadAsset(file.generic_string(), kMaxCreativeBytes);
    // A caller that only needs to know whether the read worked passes null for why; on success the
    // string is left as it was.
    if (!bytes && why) *why = "cannot read " + file.string();
    return bytes;
}

class AdView;

// Show tests the flag, while taps and CurrentView go through the reference; Finish and OnDestroy
// clear both together. The link opener belongs to no single ad and stays set from one to the next.
struct PresenterState {
    engine::Ref<AdView> view;
    bool showing = false;
    std::function<bool(const std::string&)> openLink;
};
PresenterState& State() { return engine::CurrentWorld().Get<PresenterState>(); }

class AdView : public engine::Component {
public:
    void Begin(const AdCreative& creative, AdPresenterEvents events);
    void Update() override;
    void OnDestroy() override;
    bool Close();
    bool Click();
    AdPresenter::View Snapshot() const;

private:
    // Closed and Failed end alike in Finish; Skipped adds onSkip before onClose.
    enum class End { Closed, Skipped, Failed };
    void Build();
    void StepVideo(float dt);
    void StepImage(float dt);
    void ShowFirst(int width, int height, std::vector<uint8_t> rgba);
    void Progress();
    void Fail(const std::string& why);
    void Finish(End how);
    void Restore();
    bool CloseAllowed() const;
    double Remaining() const;
    bool Away();

    AdCreative m_creative;
    AdPresenterEvents m_events;
    std::unique_ptr<engine::VideoDecoder> m_decoder;
    // Comes from std::async, so destroying it blocks until the worker has returned: a view removed
    // in mid-decode waits for the decode.
    std::future<std::optional<engine::DecodedImage>> m_image;
    std::string m_imageError;
    std::shared_ptr<engine::AudioStream> m_stream;
    std::shared_ptr<engine::Texture> m_texture;
    engine::Ref<engine::Image> m_picture;
    engine::Ref<engine::Text> m_countdown;
    engine::Ref<engine::GameObject> m_close;
    // Away moves this forward when the game returns before the first picture, which restarts the
    // time-out.
    double m_shownAt = 0;  // steady seconds at Show
    // Media time in seconds; once the first picture is up it does not run backwards.
    double m_clock = 0;
    // Zero means not known yet. A video has no value before its first picture, and keeps zero
    // until its end if neither the creative nor the file gives one.
    double m_duration = 0;
    double m_endHold = 0;
    // The highest quartile reported so far, 0 to 3.
    int m_quartiles = 0;
    bool m_first = false;
    // The ad has played out but the view is still up, holding its last picture.
    bool m_ended = false;
    // The view is finished: Update, Close, Click and Fail do nothing from here on.
    bool m_done = false;
    bool m_clicked = false;
    bool m_restored = false;
    bool m_away = false;
    // The time scale and the duck gain found at Begin, which Restore puts back.
    float m_timeScale = 1;
    float m_duck = 1;
};

// Saves what it changes before changing it, then starts the loading without waiting for it. No
// callback runs from here; the first one comes out of a later Update.
void AdView::Begin(const AdCreative& creative, AdPresenterEvents events) {
    m_creative = creative;
    m_events = std::move(events);
    m_shownAt = engine::AudioSystem::Now();
    // The game beneath stops, and its music steps back, while the ad has the screen.
    m_timeScale = engine::Time::timeScale();
    // With game time at zero, the ad's own timing has to come from unscaledDeltaTime and the audio
    // clock.
    engine::Time::SetTimeScale(0);
    m_duck = engine::AudioSystem::mixer().duck();
    engine::AudioSystem::mixer().SetDuck(AdPresenter::kDuckGain);
    Build();
    AdLog("showing " + creative.file.string() + " from " + (creative.source.empty() ? "?" : creative.source));
    if (creative.kind == AdCreative::Kind::Image) {
        m_duration = creative.durationSec > 0 ? creative.durationSec : AdPresenter::kDefaultImageSec;
        // The worker gets its own copy of the path, so it reads nothing from the view while the
        // main thread uses it.
        const std::filesystem::path file = creative.file;
        m_image = std::async(std::launch::async, [file]() -> std::optional<engine::DecodedImage> {
            auto bytes = ReadCreative(file, nullptr);
            if (!bytes) return std::nullopt;
            return engine::ImageCodec::DecodeRaster(*bytes);
        });
        return;
    }
    engine::VideoDecoder::Options options;
    // The decoder is given the screen as its box; the floor of 2 keeps the box from being empty if
    // the screen reports no size.
    options.boxWidth = std::max(2, engine::Graphics::screenWidth());
    options.boxHeight = std::max(2, engine::Graphics::screenHeight());
    // Asks for sound at the mixer's own rate, since the decoded stream is handed straight to the
    // mixer.
    options.audioRate = engine::AudioSystem::mixer().sampleRate();
    m_decoder = std::make_unique<engine::VideoDecoder>();
    const std::filesystem::path file = creative.file;
    m_decoder->Start([file](std::string* why) { return ReadCreative(file, why); }, options);
}

// Creates the whole view up front with the picture transparent and the close button inactive;
// ShowFirst and Progress reveal them later.
void AdView::Build() {
    // A scene change under the ad must not take the view with it, or its owner would get onClose
    // in mid-play.
    engine::SceneManager::DontDestroyOnLoad(gameObject());
    auto* canvas = gameObject()->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(kSortingOrder);
    canvas->SetReferenceResolution({1080, 1920});

    auto fill = [](engine::RectTransform* r) {
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({1, 1});
        r->SetSizeDelta({0, 0});
    };
    // The backdrop takes every tap that misses the close button: the game beneath gets none.
    auto* back = engine::CreateUIObject("AdBackdrop", transform())->GetComponent<engine::RectTransform>();
    fill(back);
    auto* backImage = back->gameObject()->AddComponent<engine::Image>();
    backImage->SetColor({0, 0, 0, 1});
    auto* backButton = back->gameObject()->AddComponent<engine::Button>();
    // Both buttons go through the static taps, which look the view up again, instead of holding a
    // pointer to it.
    backButton->onClick.AddListener([] { AdPresenter::TapCreative(); });

    auto* pic = engine::CreateUIObject("AdPicture", transform())->GetComponent<engine::RectTransform>();
    fill(pic);
    auto* picture = pic->gameObject()->AddComponent<engine::Image>();
    picture->SetPreserveAspect(true);
    // The picture and the countdown let taps through, so a tap on them reaches the button on the
    // backdrop.
    picture->SetRaycastTarget(false);
    picture->SetColor({1, 1, 1, 0});
    m_picture = picture;

    auto* label = engine::CreateUIObject("AdCountdown", transform())->GetComponent<engine::RectTransform>();
    label->SetAnchorMin({0, 1});
    label->SetAnchorMax({0, 1});
    label->SetPivot({0, 1});
    label->SetAnchoredPosition({36, -36});
    label->SetSizeDelta({560, 80});
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->SetFontSize(40);
    text->SetColor({1, 1, 1, 0.9f});
    text->SetAlignment(engine::TextAnchor::MiddleLeft);
    text->SetRaycastTarget(false);
    m_countdown = text;

    auto* close = engine::CreateUIObject("AdClose", transform())->GetComponent<engine::RectTransform>();
    close->SetAnchorMin({1, 1});
    close->SetAnchorMax({1, 1});
    close->SetPivot({1, 1});
    close->SetAnchoredPosition({-30, -30});
    close->SetSizeDelta({110, 110});
    auto* closeImage = close->gameObject()->AddComponent<engine::Image>();
    // If the sprite does not load, the button stays usable as a plain square.
    if (auto sprite = engine::Sprite::Load("art/ui/button_close.svg")) closeImage->SetSprite(sprite);
    auto* closeButton = close->gameObject()->AddComponent<engine::Button>();
    closeButton->onClick.AddListener([] { AdPresenter::TapClose(); });
    close->gameObject()->SetActive(false);
    m_close = close->gameObject();
}

// Shared by both kinds of creative. It marks the first picture as shown before calling
// onFirstFrame, so the time-out is already off and a tap already counts when the callback runs.
void AdView::ShowFirst(int width, int height, std::vector<uint8_t> rgba) {
    m_texture = engine::Texture::FromPixels(width, height, std::move(rgba));
    if (auto* picture = m_picture.Get()) {
        picture->SetSprite(engine::Sprite::Create(
            m_texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f}));
        picture->SetColor({1, 1, 1, 1});
    }
    m_first = true;
    const double ms = (engine::AudioSystem::Now() - m_shownAt) * 1000.0;
    AdLog("first frame of " + m_creative.file.filename().string() + " after " + std::to_string(std::lround(ms)) +
          " ms");
    if (m_events.onFirstFrame) m_events.onFirstFrame();
}

// In the background (a phone call, a minimised window) the ad waits where it is: its sound
// holds, and neither its clock nor its time-out runs.
bool AdView::Away() {
    const bool away = engine::AppEvents::paused();
    // The rest runs only when the state flips, so the stream is paused or resumed once per change.
    if (away == m_away) return away;
    m_away = away;
    if (m_stream) m_stream->SetPaused(away);
    // The wait for the first picture starts afresh: after 3 s of waiting and a phone call, the
    // creative has its full 8 s again.
    if (!away && !m_first) m_shownAt = engine::AudioSystem::Now();
    AdLog(away ? "paused while the game is in the background" : "playing on");
    return away;
}

// One step per frame, in a fixed order: time-out, end hold, media step, progress. Once the ad has
// ended, only the hold still counts, so the countdown and the close button keep the state that the
// last Progress gave them.
void AdView::Update() {
    if (m_done || Away()) return;
    const float dt = engine::Time::unscaledDeltaTime();
    if (!m_first && engine::AudioSystem::Now() - m_shownAt > AdPresenter::kFirstFrameTimeoutSec) {
        Fail("no picture within " + std::to_string(static_cast<int>(AdPresenter::kFirstFrameTimeoutSec)) + " s");
        return;
    }
    if (m_ended) {
        m_endHold += dt;
        if (m_endHold >= AdPresenter::kEndHoldSec) Finish(End::Closed);
        return;
    }
    if (m_creative.kind == AdCreative::Kind::Image)
        StepImage(dt);
    else
        StepVideo(dt);
    // The step may have failed and finished the view, and its events are gone by then.
    if (m_done) return;
    if (m_first) Progress();
}

void AdView::StepImage(float dt) {
    if (!m_first) {
        // A zero wait only asks whether the worker is done, so the frame is not held up by a slow
        // decode.
        if (!m_image.valid() || m_image.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        auto image = m_image.get();
        if (!image || image->width <= 0 || image->height <= 0) {
            Fail("the image does not decode");
            return;
        }
        ShowFirst(image->width, image->height, std::move(image->rgba));
        return;
    }
    // An image's clock starts once its picture is up, so loading time does not shorten its
    // showing.
    m_clock += dt;
}

void AdView::StepVideo(float dt) {
    engine::VideoDecoder& d = *m_decoder;
    if (d.status() == engine::VideoDecoder::Status::Failed) {
        Fail(d.error());
        return;
    }
    if (!m_first) {
        // The first picture is taken at its own timestamp, whatever that is, and the clock starts
        // there; a clip whose first picture is at 0.04 s starts at 0.04 and not at zero.
        const auto next = d.NextPts();
        if (!next) return;
        auto frame = d.TakeDue(*next);
        if (!frame) return;
        const engine::VideoProbe info = d.info();
        // A duration given with the creative wins over the one in the file.
        m_duration = m_creative.durationSec > 0 ? m_creative.durationSec : info.durationSec;
        m_clock = frame->pts;
        // The sound starts with the first picture, so neither leads the other.
        m_stream = d.audio();
        if (m_stream) engine::AudioSystem::mixer().AddStream(m_stream);
        ShowFirst(frame->width, frame->height, std::move(frame->rgba));
        return;
    }
    // Pictures follow the sound the listener hears; without sound (or when it has run out
    // or stalls behind a full picture queue), the real clock.
    if (m_stream && !m_stream->Drained() && !d.StalledOnPictures()) {
        const double heard = m_stream->HeardFrames(engine::AudioSystem::PlayedFrames()) / m_stream->sampleRate();
        // The maximum keeps the clock from stepping back when it returns to the sound after
        // running on frame time.
        m_clock = std::max(m_clock, heard);
    } else {
        m_clock += dt;
    }
    // The new pixels go into the existing texture, which keeps the size of the first picture, and
    // the buffer they replace goes back to the decoder for reuse.
    if (auto frame = d.TakeDue(m_clock); frame && m_texture)
        d.Recycle(m_texture->ReplacePixels(std::move(frame->rgba)));
    // A file longer than announced is cut one second late: with 15 s given, play stops once the
    // clock passes 16.
    const bool pastVast = m_creative.durationSec > 0 && m_clock > m_creative.durationSec + 1.0;
    if ((d.Finished() && (!m_stream || m_stream->Drained())) || pastVast) {
        if (m_duration <= 0) m_duration = m_clock;
        // Lifts the clock to the full duration so that Progress sees the end in this same update.
        // A file that runs out at 14.8 s of an announced 15 jumps to 15.
        m_clock = std::max(m_clock, m_duration);
    }
}

double AdView::Remaining() const { return std::max(0.0, m_duration - m_clock); }

// Before the end, a close needs a picture, an ad that is not rewarded and a skip time that has
// been reached. The rewarded flag wins over a skip time, and with neither case met the button
// waits for the end.
bool AdView::CloseAllowed() const {
    if (m_ended) return true;
    if (!m_first || m_creative.rewarded || !m_creative.skipAfterSec) return false;
    return m_clock >= *m_creative.skipAfterSec;
}

void AdView::Progress() {
    if (m_duration > 0) {
        // At 5.2 s of 10 this gives floor(2.08) = 2. The tiny addend keeps rounding from holding
        // back a quartile reached exactly, and the cap of 3 leaves the end to onComplete.
        const int reached = std::min(3, static_cast<int>(std::floor(4.0 * m_clock / m_duration + 1e-9)));
        // A long frame may cross several quartiles: from 2 s to 6 s of 10, both 1 and 2 are
        // reported, in order.
        while (m_quartiles < reached) {
            ++m_quartiles;
            if (m_events.onQuartile) m_events.onQuartile(m_quartiles);
        }
    }
    const bool atEnd = m_duration > 0 && m_clock >= m_duration;
    if (atEnd && !m_ended) {
        m_ended = true;
        while (m_quartiles < 3) {
            ++m_quartiles;
            if (m_events.onQuartile) m_events.onQuartile(m_quartiles);
        }
        if (m_stream) engine::AudioSystem::mixer().RemoveStream(m_stream);
        AdLog("played to its end: " + m_creative.file.filename().string());
        if (m_events.onComplete) m_events.onComplete();
    }
    if (auto* text = m_countdown.Get()) {
        // A container's duration runs a few milliseconds over the last picture: no "3" for a 2 s clip.
        const int left = static_cast<int>(std::ceil(Remaining() - 0.1));
        std::string line;
        if (!m_ended) {
            line = m_creative.rewarded ? "Reward in " + std::to_string(left) : "Ad " + std::to_string(left);
            // Counts to the skip time, not to the end: with a skip at 5 s and the clock at 1.2, it
            // reads 4.
            if (!m_creative.rewarded && m_creative.skipAfterSec && !CloseAllowed())
                line += "   Skip in " + std::to_string(static_cast<int>(std::ceil(*m_creative.skipAfterSec - m_clock)));
        }
        text->SetText(line);
    }
    if (auto* close = m_close.Get(); close && close->activeSelf() != CloseAllowed()) close->SetActive(CloseAllowed());
}

// Counts as a skip only before the end; during the end hold it closes without onSkip.
bool AdView::Close() {
    if (m_done || !CloseAllowed()) return false;
    Finish(m_ended ? End::Closed : End::Skipped);
    return true;
}

// Each accepted tap opens the link again, but onClick is reported for the first one only. Taps
// before the first picture are refused.
bool AdView::Click() {
    if (m_done || !m_first || m_creative.clickUrl.empty()) return false;
    AdLog("click through " + m_creative.clickUrl);
    auto& open = State().openLink;
    if (open)
        open(m_creative.clickUrl);
    else
        engine::Device::OpenURL(m_creative.clickUrl);
    if (!m_clicked) {
        m_clicked = true;
        if (m_events.onClick) m_events.onClick();
    }
    return true;
}

void AdView::Fail(const std::string& why) {
    if (m_done) return;
    AdLog("cannot play " + m_creative.file.string() + ": " + why, LogType::Warning);
    // Copied out of the events, so the callback being run does not depend on the view's members.
    auto onError = m_events.onError;
    m_done = true;
    Restore();
    // The game is already restored here, but the presenter still counts as showing: a Show called
    // from onError returns false, while one called from onClose can succeed.
    if (onError) onError(kCannotPlay, why);
    Finish(End::Failed);
}

// Fail comes here before onError and again through Finish. The flag makes the second call do
// nothing, so it does not overwrite what the callback has set meanwhile.
void AdView::Restore() {
    if (m_restored) return;
    m_restored = true;
    if (m_decoder) m_decoder->Stop();
    if (m_stream) engine::AudioSystem::mixer().RemoveStream(m_stream);
    engine::AudioSystem::mixer().SetDuck(m_duck);
    // If something else has set a time scale during the ad, that value stays.
    if (engine::Time::timeScale() == 0) engine::Time::SetTimeScale(m_timeScale);
}

void AdView::Finish(End how) {
    m_done = true;
    Restore();
    // The events move to a local and the shared state is cleared before any callback, so onSkip or
    // onClose may start the next ad at once.
    AdPresenterEvents events = std::move(m_events);
    m_events = {};
    PresenterState& s = State();
    s.showing = false;
    s.view = nullptr;
    engine::Destroy(gameObject());
    if (how == End::Skipped) {
        AdLog("closed before its end: " + m_creative.file.filename().string());
        if (events.onSkip) events.onSkip();
    }
    if (events.onClose) events.onClose();
}

void AdView::OnDestroy() {
    // Torn down from outside (the world ends): the caller still hears that it is gone.
    if (m_done) return;
    Restore();
    m_done = true;
    PresenterState& s = State();
    s.showing = false;
    s.view = nullptr;
    if (m_events.onClose) m_events.onClose();
    m_events = {};
}

AdPresenter::View AdView::Snapshot() const {
    AdPresenter::View v;
    v.pictureShown = m_first;
    v.closeVisible = m_close.Get() && m_close->activeSelf();
    if (const auto* text = m_countdown.Get()) v.countdown = text->text();
    v.clockSec = m_clock;
    v.durationSec = m_duration;
    v.ended = m_ended;
    v.paused = m_away;
    return v;
}

}  // namespace

bool AdPresenter::Show(const AdCreative& creative, AdPresenterEvents events) {
    PresenterState& s = State();
    if (s.showing) return false;
    // Raised before the view exists, so a nested Show during its creation is refused.
    s.showing = true;
    auto* view = engine::CreateUIObject("AdView", nullptr)->AddComponent<AdView>();
    s.view = view;
    view->Begin(creative, std::move(events));
    return true;
}

bool AdPresenter::IsShowing() { return State().showing; }

// Reads the whole file, tries it as an image first and then probes it as a video. It uses neither
// State() nor a view, so the answer does not depend on what is showing.
bool AdPresenter::CanPlay(const std::filesystem::path& file) {
    std::string why;
    auto bytes = ReadCreative(file, &why);
    if (!bytes) return false;
    if (engine::ImageCodec::DecodeRaster(*bytes)) return true;
    return engine::VideoDecoder::ProbeMemory(*bytes).playable;
}

std::optional<AdPresenter::View> AdPresenter::CurrentView() {
    if (auto* view = State().view.Get()) return view->Snapshot();
    return std::nullopt;
}

bool AdPresenter::TapClose() {
    auto* view = State().view.Get();
    return view && view->Close();
}

bool AdPresenter::TapCreative() {
    auto* view = State().view.Get();
    return view && view->Click();
}

void AdPresenter::SetLinkOpener(std::function<bool(const std::string&)> open) { State().openLink = std::move(open); }
