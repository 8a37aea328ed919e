/*
 * Stands in for a real machine when there is no window: scripted input goes in through Inject, and
 * Render updates the scenes' layout or builds their draw list. While an overlay is capturing,
 * touches, keys and text become overlay events; otherwise touches and keys are queued on Input and
 * text is dropped. Pad events go to Gamepads on either route. PollEvents has no device to read, so
 * it just reports whether a quit was requested.
 */
#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/input/OverlayInput.h"
#include "engine/render/Graphics.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(int width, int height, bool buildDrawList) : m_build(buildDrawList) {
    Graphics::SetScreenSize(width, height);
    Graphics::SetPixelDensity(1.f);
    Graphics::SetViewport({0, 0, static_cast<float>(width), static_cast<float>(height)});
}

HeadlessPlatform::~HeadlessPlatform() = default;

bool HeadlessPlatform::PollEvents(float) { return !m_quit; }

void HeadlessPlatform::Inject(const InjectedInput& input) {
    // A pad key named as a plain key is that button on the script's pad.
    InjectedInput::Type type = input.type;
    // The rewrite changes the local copy alone. The overlay branch reads input.type, which still
    // fits there, because a rewritten event counts as a pad event and skips that branch.
    if (IsPadKey(input.key) && type == InjectedInput::Type::KeyDown) type = InjectedInput::Type::PadDown;
    if (IsPadKey(input.key) && type == InjectedInput::Type::KeyUp) type = InjectedInput::Type::PadUp;
    const bool pad = type == InjectedInput::Type::PadDown || type == InjectedInput::Type::PadUp ||
                     type == InjectedInput::Type::PadRemoved;
    // Pads bypass an overlay: it takes no pad input, and a pad that goes must still let go.
    if (OverlayInput::capturing() && !pad) {
        using T = InjectedInput::Type;
        const bool key = input.type == T::KeyDown || input.type == T::KeyUp;
        OverlayEvent e;
        e.type = key                     ? OverlayEvent::Type::Key
                 : input.type == T::Text ? OverlayEvent::Type::Text
                                         : OverlayEvent::Type::PointerButton;
        e.key = input.key;
        e.down = input.type == T::KeyDown || input.type == T::FingerDown;
        // Scripts count y up from the bottom, the overlay down from the top: on a 960-high screen,
        // 900 becomes 60.
        e.position = {input.position.x, Graphics::screenSize().y - input.position.y};
        e.text = input.text;
        // The pointer moves to the spot before its button changes, so a press lands there even if
        // no move came first.
        if (e.type == OverlayEvent::Type::PointerButton)
            OverlayInput::Queue({OverlayEvent::Type::PointerMove, KeyCode::None, false, 0, e.position, {}, {}});
        // A moving finger is the pointer's move alone.
        if (input.type != T::FingerMove) OverlayInput::Queue(std::move(e));
        return;
    }
    switch (type) {
        case InjectedInput::Type::FingerDown: Input::QueuePointerDown(input.finger, input.position); break;
        case InjectedInput::Type::FingerMove: Input::QueuePointerMove(input.finger, input.position); break;
        case InjectedInput::Type::FingerUp: Input::QueuePointerUp(input.finger, input.position); break;
        case InjectedInput::Type::KeyDown: Input::QueueKey(input.key, true); break;
        case InjectedInput::Type::KeyUp: Input::QueueKey(input.key, false); break;
        case InjectedInput::Type::Text: break;  // only an overlay takes text
        case InjectedInput::Type::PadDown: Gamepads::Press(input.pad, input.key); break;
        case InjectedInput::Type::PadUp: Gamepads::Release(input.pad, input.key); break;
        case InjectedInput::Type::PadRemoved: Gamepads::Remove(input.pad); break;
    }
}

// The stored list changes only when building is on, so lastFrame keeps the earlier frame while it
// is off.
void HeadlessPlatform::Render() {
    if (m_build)
        SceneRenderer::BuildFrame(m_list);
    else
        SceneRenderer::UpdateLayout();
}

}  // namespace engine
