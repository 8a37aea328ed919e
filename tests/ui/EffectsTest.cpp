/*
 * Checks the small components that animate, hide, destroy or re-slice a UI or scene object, by
 * running a known number of frames and reading back scale, colour, position or active state. A
 * frame is 1/60 s, so frame counts stand for times, and checks sit a frame or two to either side
 * of a deadline to allow for rounding. Setting the time scale to 0 separates effects on scaled
 * time from the button zoom, which goes on while paused. Button tests send pointer events through
 * the input queue instead of calling the components.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/ButtonAudio.h"
#include "ui/effects/AlphaUI.h"
#include "ui/effects/AutoActive.h"
#include "ui/effects/AutoDestroy.h"
#include "ui/effects/AutoDestroyAnimation.h"
#include "ui/effects/ButtonZoom.h"
#include "ui/effects/GlowEffectUI.h"
#include "ui/effects/MoveScroll.h"
#include "ui/effects/Rotate.h"
#include "ui/effects/RotateObject.h"
#include "ui/effects/ScaleObject.h"
#include "ui/effects/SpriteAnimation.h"
#include "ui/effects/TimeToLive.h"
#include "ui/effects/UIScalable.h"
#include "ui/effects/ZoomEffect.h"
#include "ui/popups/PopupKit.h"
#include "PopupFixture.h"

namespace {

using engine::GameObject;

class Effects : public PopupFixture {
protected:
    // A 300 x 300 image at the centre of the canvas.
    GameObject* Widget(const std::string& name = "Widget") {
        // Widgets made in one test lie on top of each other at the centre; that does no harm where
        // no pointer is used.
        GameObject* go = engine::CreateUIObject(name, Parent());
        go->GetComponent<engine::RectTransform>()->SetSizeDelta({300, 300});
        go->AddComponent<engine::Image>();
        return go;
    }
    // Reads x alone, which is enough for effects that scale evenly.
    static float ScaleOf(GameObject* go) { return go->transform()->localScale().x; }
    // The pointer position that hits a Widget.
    static constexpr engine::Vector2 kCentre{270, 480};
};

// Four frames are 0.067 s, inside the tenth of a second, so the scale must be between the two
// ends; eight are 0.133 s, past it, so it must have arrived exactly.
TEST_F(Effects, APressedButtonGrowsTenPercentInATenthOfASecondEvenWhilePaused) {
    engine::Time::SetTimeScale(0);
    GameObject* go = Widget("Button");
    go->AddComponent<engine::Button>();
    go->AddComponent<ButtonZoom>();
    Frame();
    engine::Input::QueuePointerDown(0, kCentre);
    Frames(4);
    EXPECT_GT(ScaleOf(go), 1.f);
    EXPECT_LT(ScaleOf(go), 1.1f);
    Frames(4);
    EXPECT_FLOAT_EQ(ScaleOf(go), 1.1f);

    // The finger slides off: it shrinks; back on: it grows again.
    engine::Input::QueuePointerMove(0, {20, 20});
    Frames(8);
    EXPECT_FLOAT_EQ(ScaleOf(go), 1.f);
    engine::Input::QueuePointerMove(0, kCentre);
    Frames(8);
    EXPECT_FLOAT_EQ(ScaleOf(go), 1.1f);
    engine::Input::QueuePointerUp(0, kCentre);
    Frames(8);
    EXPECT_FLOAT_EQ(ScaleOf(go), 1.f);
}

// The third case is the counterpart to the first two: the same press does zoom, and to the
// component's own factor.
TEST_F(Effects, AButtonThatCannotBePressedDoesNotZoom) {
    struct Case {
        const char* why;
        bool interactable, enable;
        float zoomFactor, expected;
    };
    for (Case c : {Case{"not interactable", false, true, -1, 1.f},
                   {"zoom switched off", true, false, -1, 1.f},
                   {"its own factor", true, true, 1.25f, 1.25f}}) {
        SCOPED_TRACE(c.why);
        GameObject* go = Widget("Button");
        auto* button = go->AddComponent<engine::Button>();
        button->SetInteractable(c.interactable);
        auto* zoom = go->AddComponent<ButtonZoom>();
        zoom->_zoomFactor = c.zoomFactor;
        Frame();
        zoom->SetIsEnable(c.enable);
        engine::Input::QueuePointerDown(0, kCentre);
        Frames(8);
        EXPECT_FLOAT_EQ(ScaleOf(go), c.expected);
        engine::Input::QueuePointerUp(0, kCentre);
        Frames(8);
        // The next case puts its button at the same spot, so this one must be gone at once or both
        // would lie under the pointer.
        engine::DestroyImmediate(go);
    }
}

TEST_F(Effects, ButtonsPlayTheirSoundOnEveryClick) {
    engine::Button* plain = PopupKit::MakeButton(Parent(), "Plain", "OK", {0, 300});
    engine::Button* named = PopupKit::MakeButton(Parent(), "Named", "GO", {0, -300});
    named->GetComponent<ButtonAudio>()->buttonName = "UIPopup";
    engine::Button* close = PopupKit::MakeCloseButton(Parent(), {400, 800});
    int closes = 0;
    close->onClick.AddListener([&] { ++closes; });
    Frame();
    // Empties the list of played sounds, so that what is read below comes from the three taps
    // alone.
    Sound()->TakePlayed();
    Tap(Center(plain->gameObject()));
    Tap(Center(named->gameObject()));
    Tap(Center(close->gameObject()));
    // The order is the order of the taps. A button given no name of its own plays the default
    // sound, and so does the close button.
    EXPECT_EQ(Sound()->TakePlayed(), (std::vector<std::string>{"buttonDefault", "UIPopup", "buttonDefault"}));
    EXPECT_EQ(closes, 1);
    Tap({20, 20});
    EXPECT_TRUE(Sound()->TakePlayed().empty()) << "a tap beside the buttons";
}

// Four effects with different periods share one timeline. Counted from the end of the pause, the
// checks fall at frames 15, 28, 30, 33, 60 and 120, so a change to one Frames call moves every
// check after it.
TEST_F(Effects, LoopingEffectsRunOnScaledTimeForAsLongAsTheyLive) {
    GameObject* zoom = Widget();
    zoom->AddComponent<ZoomEffect>();  // to 1.3 over 1 s and back
    GameObject* pulse = Widget();
    pulse->AddComponent<ScaleObject>();  // to 1.2 over 0.5 s and back, evenly
    GameObject* glow = Widget();
    auto* g = glow->AddComponent<GlowEffectUI>();  // to 1.3 over 0.5 s, then again from the start
    g->_alpha = 0.4f;
    GameObject* fade = Widget();
    fade->GetComponent<engine::Image>()->SetColor({1, 0, 0, 1});
    auto* a = fade->AddComponent<AlphaUI>();  // to 0.2 over 1 s and back
    a->_alpha = 0.2f;
    a->_duration = 1.f;
    Frame();

    engine::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_FLOAT_EQ(ScaleOf(zoom), 1.f) << "nothing moves while the game is paused";
    EXPECT_FLOAT_EQ(ScaleOf(pulse), 1.f);
    engine::Time::SetTimeScale(1);

    Frames(15);  // 0.25 s
    // Halfway through the 0.5 s rise: 1 + 0.2 * 0.5 = 1.1.
    EXPECT_NEAR(ScaleOf(pulse), 1.1f, 1e-3) << "linear";
    Frames(13);  // just before 0.5 s
    // An even rise would be at 1 + 0.3 * 28 / 30 = 1.28 here, outside the tolerance, so this also
    // shows that the glow slows down towards its end. It is read before frame 30 because the
    // restart would throw the value back to 1.
    EXPECT_NEAR(ScaleOf(glow), 1.3f, 0.01f);
    EXPECT_NEAR(glow->GetComponent<engine::Image>()->color().a, 0.4f, 0.01f);
    Frames(2);  // 0.5 s
    EXPECT_NEAR(ScaleOf(pulse), 1.2f, 1e-3);
    Frames(3);
    // Frame 33 is 0.05 s into the second round. An effect that went back the way it came would
    // still be near 1.3.
    EXPECT_LT(ScaleOf(glow), 1.1f) << "the glow starts again from its start";
    Frames(27);  // 1 s
    EXPECT_NEAR(ScaleOf(zoom), 1.3f, 1e-3);
    EXPECT_NEAR(ScaleOf(pulse), 1.f, 1e-3);
    const engine::Color c = fade->GetComponent<engine::Image>()->color();
    EXPECT_NEAR(c.a, 0.2f, 1e-3);
    EXPECT_FLOAT_EQ(c.r, 1.f) << "the colour is kept";
    Frames(60);  // 2 s
    EXPECT_NEAR(ScaleOf(zoom), 1.f, 1e-3);
    EXPECT_NEAR(fade->GetComponent<engine::Image>()->color().a, 1.f, 1e-3);

    engine::DestroyImmediate(zoom);
    Frames(2);
    // Two frames into its third round the pulse is at 1 + 0.2 * 2 / 30 = 1.013, which is why the
    // tolerance is wider here.
    EXPECT_NEAR(ScaleOf(pulse), 1.f, 0.02f) << "the others go on";
}

TEST_F(Effects, AutoActiveHidesItsObjectAfterEachShowing) {
    GameObject* go = Widget();
    go->SetActive(false);
    // Set while the object is inactive, so the duration is in place before the first showing
    // starts its count.
    go->AddComponent<AutoActive>()->_duration = 0.5f;
    go->SetActive(true);
    Frames(20);
    // Hidden and shown again before the first hide came: the new showing gets its full time.
    go->SetActive(false);
    go->SetActive(true);
    Frames(25);
    // 45 frames, or 0.75 s, have passed since the first showing but only 25, or 0.42 s, since the
    // second. A hide left over from the first would have struck by now.
    EXPECT_TRUE(go->activeSelf());
    // 31 frames from the second showing are 0.517 s, just past the limit.
    Frames(6);
    EXPECT_FALSE(go->activeSelf());

    engine::Time::SetTimeScale(0);
    go->SetActive(true);
    Frames(60);
    EXPECT_TRUE(go->activeSelf()) << "scaled time";
}

TEST_F(Effects, AutoDestroyCallsBackThenDestroysAfterItsDelay) {
    GameObject* go = Widget();
    auto* d = go->AddComponent<AutoDestroy>();
    d->_delay = 0.5f;
    // A Ref turns false once its object is destroyed, so it can be asked after the raw pointer has
    // become useless.
    engine::Ref<GameObject> ref(go);
    GameObject* calledWith = nullptr;
    bool aliveAtCall = false;
    // Notes whether the object still existed inside the call, since afterwards both orders would
    // look the same.
    d->Callback([&](GameObject* o) {
        calledWith = o;
        aliveAtCall = static_cast<bool>(ref);
    });
    Frames(30);
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_EQ(calledWith, go);
    EXPECT_TRUE(aliveAtCall);
    EXPECT_FALSE(ref);
}

TEST_F(Effects, AutoDestroyAnimationWaitsForItsAnimationAndOnePhysicsStep) {
    std::string error;
    // The one animation lasts until its last key, at 1.5 s, which is the length the frame count
    // below is built on.
    auto data = engine::SkeletonJson::ReadText(
        R"({"skeleton": {"name": "burst"}, "bones": [{"name": "root"}],
            "animations": {"burst": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1.5, "angle": 90}]}}}}})",
        &error);
    ASSERT_TRUE(data) << error;
    GameObject* fx = engine::SceneManager::CreateGameObject("Fx");
    GameObject* body = engine::SceneManager::CreateGameObject("Body", fx->transform());
    auto* anim = body->AddComponent<engine::SkeletonAnimation>();
    anim->Initialize(data);
    // Played once, not looped, so that it has an end to wait for. The animation sits on a child
    // while AutoDestroyAnimation is on the parent, so the parent has to find it below itself and
    // goes as a whole.
    anim->state()->SetAnimation(0, "burst", false);
    fx->AddComponent<AutoDestroyAnimation>();
    engine::Ref<GameObject> withAnimation(fx);
    // 1.5 s + 0.02 s is frame 92 of 1/60 s.
    Frames(91);
    EXPECT_TRUE(withAnimation);
    Frames(1);
    EXPECT_FALSE(withAnimation);

    engine::Ref<GameObject> without(engine::SceneManager::CreateGameObject("Plain"));
    without->AddComponent<AutoDestroyAnimation>();
    Frame();
    EXPECT_FALSE(without) << "nothing to wait for";
}

TEST_F(Effects, TimeToLiveHidesItsObjectAfterItsTimeFromEachShowing) {
    GameObject* go = engine::SceneManager::CreateGameObject("Spark");
    go->SetActive(false);
    go->AddComponent<TimeToLive>()->timeLive = 0.5f;
    // The second round shows that the count starts anew: 29 frames are 0.483 s and 31 are 0.517 s,
    // around the 0.5 s limit.
    for (int showing = 0; showing < 2; ++showing) {
        go->SetActive(true);
        Frames(29);
        EXPECT_TRUE(go->activeSelf());
        Frames(2);
        EXPECT_FALSE(go->activeSelf());
    }
    // timeLive keeps its default here, and the object outlasts ten seconds.
    auto* forever = engine::SceneManager::CreateGameObject("Forever")->AddComponent<TimeToLive>();
    Frames(600);
    EXPECT_TRUE(forever->gameObject()->activeSelf()) << "0 is no limit";
}

TEST_F(Effects, MoversStepWithScaledTime) {
    GameObject* strip = engine::SceneManager::CreateGameObject("Strip");
    strip->transform()->SetPosition({3, 1, 0});
    strip->AddComponent<MoveScroll>()->m_speed = 2.f;
    Frames(60);
    EXPECT_NEAR(strip->transform()->position().x, 1.f, 1e-3);
    // 181 frames at 2 units a second are 6.03 units, from 3 to just beyond -3. The extra frame is
    // there because 180 would end on the limit itself, where rounding decides.
    Frames(121);  // past -3: back at the start
    EXPECT_FLOAT_EQ(strip->transform()->position().x, 3.f);
    Frames(1);
    EXPECT_NEAR(strip->transform()->position().x, 3.f - 2.f / 60.f, 1e-3);

    auto a = engine::Sprite::White(), b = engine::Sprite::White();
    GameObject* book = engine::SceneManager::CreateGameObject("Book");
    // Kept inactive until the sprites and the time are set, so the animation starts with its full
    // list.
    book->SetActive(false);
    auto* renderer = book->AddComponent<engine::SpriteRenderer>();
    auto* flip = book->AddComponent<SpriteAnimation>();
    // A sprite object of its own on the same texture, so the comparisons below can tell the two
    // pictures apart.
    auto c = engine::Sprite::Create(a->texture(), a->rect(), {0, 0});
    flip->listSprite = {a, c};
    flip->time = 0.25f;
    book->SetActive(true);
    EXPECT_EQ(renderer->sprite(), a);
    // 16 frames are 0.267 s, one change; 32 are 0.533 s, two changes and not yet the third at 0.75
    // s.
    Frames(16);
    EXPECT_EQ(renderer->sprite(), c);
    Frames(16);
    EXPECT_EQ(renderer->sprite(), a) << "wraps to the first";
    (void)b;
}

}  // namespace

namespace {

TEST_F(Effects, RotatorsTurnAtTheirRatesAndUIScalableNineSlicesItsImage) {
    GameObject* wheel = engine::SceneManager::CreateGameObject("Wheel");
    auto* turn = wheel->AddComponent<RotateObject>();
    turn->m_speed = 2.f;
    turn->m_isClockwide = true;
    GameObject* coin = engine::SceneManager::CreateGameObject("Coin");
    coin->AddComponent<Rotate>();
    Frames(60);  // 50 physics steps of 0.02 s
    // 2 degrees * 50 steps, negative for clockwise. The tolerance is one step's turn, as the
    // frames need not fit the physics steps exactly.
    EXPECT_NEAR(wheel->transform()->localEulerAngles().z, -100.f, 2.f) << "degrees per physics step, clockwise";
    EXPECT_NEAR(coin->transform()->localEulerAngles().y, 100.f, 2.f) << "100 degrees a second about y";
    engine::Time::SetTimeScale(0);
    const float z = wheel->transform()->localEulerAngles().z;
    Frames(30);
    EXPECT_FLOAT_EQ(wheel->transform()->localEulerAngles().z, z) << "no physics steps while paused";
    engine::Time::SetTimeScale(1);

    GameObject* plate = Widget();
    auto* image = plate->GetComponent<engine::Image>();
    auto white = engine::Sprite::White();
    // Made with its pivot in a corner, so the centred pivot found below must come from UIScalable.
    image->SetSprite(engine::Sprite::Create(white->texture(), white->rect(), {0, 0}));
    plate->AddComponent<UIScalable>()->m_border = {4, 5, 6, 7};
    Frame();
    const engine::SpritePtr& shown = image->overrideSprite();
    // The sliced sprite goes into the override and the image's own sprite stays as it was; only
    // the texture is shared. The last number of m_border comes out as the top border.
    ASSERT_NE(shown, image->sprite());
    EXPECT_EQ(shown->texture(), white->texture());
    EXPECT_FLOAT_EQ(shown->border().top, 7.f);
    EXPECT_FLOAT_EQ(shown->pivot().x, 0.5f);
}

}  // namespace
