#pragma once

#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"

namespace engine {

// The platform with no window: input comes only from what tests queue on Input, the
// play field keeps a fixed size (540 x 960 unless told), and Render lays out the UI and,
// if asked, builds the frame's draw list so tests can look at it. Owned by main or the
// test; one at a time.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(int width = 540, int height = 960, bool buildDrawList = false);
    ~HeadlessPlatform() override;

    bool PollEvents(float dt) override;
    void Render() override;
    bool IsHeadless() const override { return true; }
    // Straight into the input queue, which is where this platform's input comes from.
    void Inject(const InjectedInput& input) override;

    const DrawList& lastFrame() const { return m_list; }
    void SetBuildDrawList(bool v) { m_build = v; }
    // Asks the loop to stop after this frame (a quit key in a scripted run).
    void RequestQuit() { m_quit = true; }

private:
    DrawList m_list;
    bool m_build;
    bool m_quit = false;
};

}  // namespace engine
