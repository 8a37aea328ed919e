/*
 * Checks the small status widgets: counters that mirror the user record, a scrolling texture, and
 * buttons that shake to draw attention. Widgets are built on bare UI objects, driven by record
 * changes or by OnPlay, Shake and OnStop, and sampled after a set number of frames. Timing is
 * counted in frames of 1/60 s, so the expected frame numbers follow from seconds times 60.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "progress/UserDataHelper.h"
#include "ui/GemStatus.h"
#include "ui/LevelStatus.h"
#include "ui/NotificationShopUI.h"
#include "ui/ShakeButtonAnimation.h"
#include "ui/StaminaStatus.h"
#include "ui/TextureScroll.h"
#include "PopupFixture.h"

namespace {

using engine::GameObject;

class StatusWidgets : public PopupFixture {
protected:
    // T appears only in the optional out parameter, so callers name it explicitly. The Text is
    // added before the widget, which then finds it on its own object.
    template <class T>
    engine::Text* Counter(T** widget = nullptr) {
        GameObject* go = engine::CreateUIObject("Counter", Parent());
        auto* text = go->AddComponent<engine::Text>();
        T* w = go->AddComponent<T>();
        if (widget) *widget = w;
        return text;
    }
};

TEST_F(StatusWidgets, CountersShowTheRecordAndFollowIt) {
    UserData& record = UserDataHelper::UserData();
    // Set before the counter exists: it has to show the current value from the start, not only
    // later changes.
    record.SetGem(35);
    GemStatus* gemWidget = nullptr;
    engine::Text* gems = Counter<GemStatus>(&gemWidget);
    engine::Text* level = Counter<LevelStatus>();
    engine::Text* stamina = Counter<StaminaStatus>();
    record.SetStamina(3);
    Frame();
    EXPECT_EQ(gems->text(), "35");
    EXPECT_EQ(level->text(), "1") << "level 0 reads as 1";
    EXPECT_EQ(stamina->text(), "10") << "a fixed 10, whatever the record holds";

    record.SetGem(12);
    record.SetExp(45);  // level 3
    // No Frame() in between, so the text must come from the gem event. The level is checked only
    // after a frame.
    EXPECT_EQ(gems->text(), "12") << "at the change, not a frame later";
    Frame();
    EXPECT_EQ(level->text(), std::to_string(record.Level()));
    EXPECT_NE(record.Level(), 0);

    const size_t handlers = EventHanlder::onGemChanged().Count();
    // Immediate, because a deferred destroy would leave the handler counted on the next line.
    engine::DestroyImmediate(gemWidget->gameObject());
    EXPECT_EQ(EventHanlder::onGemChanged().Count(), handlers - 1) << "unsubscribed when destroyed";
    // Raises the event once more with the widget gone; a handler left behind would run on a
    // destroyed object.
    record.SetGem(99);
}

TEST_F(StatusWidgets, ATextureScrollMovesItsMaterialOnScaledTime) {
    GameObject* go = engine::SceneManager::CreateGameObject("Sky");
    auto* scroll = go->AddComponent<TextureScroll>();
    scroll->m_material = std::make_shared<engine::Material>();
    scroll->m_speed = 0.3f;
    // About one second, so the offset is speed * time = 0.3 * 1; the extra frame adds 0.005,
    // within the tolerance.
    Frames(61);
    EXPECT_NEAR(scroll->m_material->mainTextureOffset().x, 0.3f, 0.01f);
    // With time stopped, 30 more frames must add nothing; on unscaled time they would add 0.15.
    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_NEAR(scroll->m_material->mainTextureOffset().x, 0.3f, 0.01f);
}

class ButtonShakes : public StatusWidgets {
protected:
    template <class T>
    T* ShakingButton() {
        GameObject* go = engine::CreateUIObject("Gift", Parent());
        go->AddComponent<engine::Image>();
        go->AddComponent<engine::Button>();
        return go->AddComponent<T>();
    }
    // Frames (of 1/60 s from OnPlay) at which the button turns away from upright after a
    // rest (a swing passes upright on its way, which is not a new shake).
    template <class T>
    std::vector<int> ShakeStarts(T* shake, int frames) {
        std::vector<int> starts;
        // Far enough back that a turn in frame 0 already counts as a start: 0 - (-100) is more
        // than 10.
        int lastMoving = -100;
        for (int f = 0; f < frames; ++f) {
            Frame();
            // The angle is signed, -15 and not 345, so its absolute value is the distance from
            // upright.
            if (std::fabs(shake->transform()->localEulerAngles().z) <= 0.01f) continue;
            // After movement in frame 100, a turn in frame 105 belongs to the same shake, while
            // one in frame 120 starts a new one.
            if (f - lastMoving > 10) starts.push_back(f);
            lastMoving = f;
        }
        return starts;
    }
    static float Alpha(engine::Component* c) { return c->template GetComponent<engine::Image>()->color().a; }
};

TEST_F(ButtonShakes, ThreeShakesASecondApartEveryFourSecondsFromASecondAfterPlay) {
    auto* shake = ShakingButton<ShakeButtonAnimation>();
    Frame();
    EXPECT_FLOAT_EQ(Alpha(shake), 0.5f) << "half shown at rest";
    shake->OnPlay();
    const std::vector<int> starts = ShakeStarts(shake, 8 * 60);
    // An ASSERT, since the loop below indexes expected with the positions of starts.
    ASSERT_EQ(starts.size(), 6u);
    // Shakes begin 1, 2 and 3 s after play; the next burst is the same plus 4 s: 60 + 240 = 300.
    const int expected[] = {60, 120, 180, 300, 360, 420};
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], expected[i], 2) << "shake " << i;
    EXPECT_FLOAT_EQ(Alpha(shake), 1.f);
    EXPECT_FLOAT_EQ(shake->transform()->localEulerAngles().z, 0.f) << "upright between shakes";
    EXPECT_FLOAT_EQ(shake->transform()->localScale().x, 1.f);

    shake->OnStop();
    EXPECT_FLOAT_EQ(Alpha(shake), 0.5f);
    // Six seconds exceed the four between bursts, so a timer still running would be seen.
    EXPECT_TRUE(ShakeStarts(shake, 6 * 60).empty()) << "no burst after OnStop";
}

TEST_F(ButtonShakes, AShakeSwingsBetweenMinusAndPlusFifteenWhileItSwells) {
    auto* shake = ShakingButton<NotificationShopUI>();
    Frame();
    EXPECT_FLOAT_EQ(Alpha(shake), 1.f) << "the shop button keeps its look";
    shake->Shake();
    float lowest = 0, highest = 0, largest = 0;
    // Long enough for one whole shake, as the angle is back at 0 when the loop ends.
    for (int f = 0; f < 45; ++f) {
        Frame();
        const float z = shake->transform()->localEulerAngles().z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        largest = std::max(largest, shake->transform()->localScale().x);
    }
    EXPECT_NEAR(lowest, -15.f, 0.5f);
    EXPECT_NEAR(highest, 15.f, 0.5f);
    EXPECT_NEAR(largest, 1.1f, 0.01f);
    EXPECT_FLOAT_EQ(shake->transform()->localEulerAngles().z, 0.f);

    // Destroyed mid-burst: its later shakes go with it.
    engine::Ref<GameObject> ref(shake->gameObject());
    shake->OnPlay();
    // On the schedule of the test above, about ten frames into the first shake, with two more to
    // come; the 200 frames after the destroy span both.
    Frames(70);
    engine::Destroy(shake->gameObject());
    Frames(200);
    EXPECT_FALSE(ref);
}

}  // namespace
