#include <gtest/gtest.h>

#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"

namespace {

using engine::Gamepads;
using engine::InjectedInput;
using engine::Input;
using engine::KeyCode;

void Pad(engine::Platform& p, InjectedInput::Type type, int pad, KeyCode key = KeyCode::None) {
    InjectedInput in;
    in.type = type;
    in.pad = pad;
    in.key = key;
    p.Inject(in);
}

// Two pads on the same button are one key, down while either holds it; a pad pulled out
// mid-press releases what it held, and pressing again on the other pad still counts.
TEST(Gamepads, ButtonsOfSeveralPadsAreOneKeyAndAPadThatGoesReleasesItsOwn) {
    engine::HeadlessPlatform platform(540, 960);
    Gamepads::Add(1);
    Gamepads::Add(2);
    Pad(platform, InjectedInput::Type::PadDown, 1, KeyCode::PadLeftShoulder);
    Pad(platform, InjectedInput::Type::PadDown, 2, KeyCode::PadLeftShoulder);
    Pad(platform, InjectedInput::Type::KeyDown, 2, KeyCode::PadA);  // a pad key named as a key
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::PadLeftShoulder));
    EXPECT_TRUE(Input::GetKey(KeyCode::PadA));

    Pad(platform, InjectedInput::Type::PadRemoved, 1);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKey(KeyCode::PadLeftShoulder)) << "pad 2 still holds it";
    EXPECT_EQ(Gamepads::Count(), 1);

    Pad(platform, InjectedInput::Type::PadRemoved, 2);
    Pad(platform, InjectedInput::Type::PadRemoved, 7);  // never plugged in
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::PadLeftShoulder));
    EXPECT_FALSE(Input::GetKey(KeyCode::PadA));
    EXPECT_EQ(Gamepads::Count(), 0);

    Gamepads::Add(3);
    Pad(platform, InjectedInput::Type::PadDown, 3, KeyCode::PadLeftShoulder);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::PadLeftShoulder));
    Gamepads::ReleaseAll();  // the window lost focus
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::PadLeftShoulder));
    EXPECT_FALSE(Gamepads::Holds(3, KeyCode::PadLeftShoulder));
}

TEST(Gamepads, ATriggerPressesPastHalfTravelAndReleasesBelowAQuarter) {
    struct Step {
        float travel;
        bool held;
    };
    for (const Step s : {Step{0.3f, false}, {0.6f, true}, {0.4f, true}, {0.3f, true}, {0.2f, false}, {0.9f, true}}) {
        SCOPED_TRACE(testing::Message() << "travel " << s.travel);
        Gamepads::Trigger(0, KeyCode::PadRightTrigger, s.travel);
        Input::BeginFrame();
        EXPECT_EQ(Input::GetKey(KeyCode::PadRightTrigger), s.held);
    }
    Gamepads::Press(0, KeyCode::F);  // not a pad key: ignored
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::F));
}

}  // namespace
