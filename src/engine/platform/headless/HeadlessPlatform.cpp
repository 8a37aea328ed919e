#include "engine/platform/headless/HeadlessPlatform.h"

#include "engine/input/Input.h"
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
    switch (input.type) {
        case InjectedInput::Type::FingerDown: Input::QueuePointerDown(input.finger, input.position); break;
        case InjectedInput::Type::FingerMove: Input::QueuePointerMove(input.finger, input.position); break;
        case InjectedInput::Type::FingerUp: Input::QueuePointerUp(input.finger, input.position); break;
        case InjectedInput::Type::KeyDown: Input::QueueKey(input.key, true); break;
        case InjectedInput::Type::KeyUp: Input::QueueKey(input.key, false); break;
    }
}

void HeadlessPlatform::Render() {
    if (m_build)
        SceneRenderer::BuildFrame(m_list);
    else
        SceneRenderer::UpdateLayout();
}

}  // namespace engine
