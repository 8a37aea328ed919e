#include "services/AdPresenter.h"

#include "engine/core/World.h"
#include "services/DoOnMainThread.h"

namespace {

struct PresenterState {
    bool showing = false;
};

PresenterState& State() { return engine::CurrentWorld().Get<PresenterState>(); }

}  // namespace

// Nothing can be played yet: every show ends on the next frame with "cannot play".
bool AdPresenter::Show(const AdCreative& creative, AdPresenterEvents events) {
    if (State().showing) return false;
    State().showing = true;
    std::string file = creative.file.string();
    Korvalin::Utils::DoOnMainThread::QueueOnMainThread([events = std::move(events), file] {
        State().showing = false;
        if (events.onError) events.onError(405, "no video player for " + file);
        if (events.onClose) events.onClose();
    });
    return true;
}

bool AdPresenter::IsShowing() { return State().showing; }

bool AdPresenter::CanPlay(const std::filesystem::path&) { return false; }
