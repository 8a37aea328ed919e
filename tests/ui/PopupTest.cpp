/*
 * Checks how popups open, close, stack, block touches, make sounds and report to the rest of the
 * game. Each test makes popups under the fixture's canvas, steps frames, and then reads the object
 * tree, the callbacks or the recorded sounds. A popup destroys itself once its closing animation
 * ends, so tests that outlast it hold a Ref, which reads empty when the object is gone, and not a
 * bare pointer. Most waits are chosen around the 0.2 s animation: just short of it, just past it,
 * or well beyond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/EventHanlder.h"
#include "ui/popups/LoadingAnimAds.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/NotificationTexts.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/PrefabsFactory.h"
#include "PopupFixture.h"

namespace {

using engine::GameObject;

// Takes the callable by value and moves it into a handler filed under the owner and the fixed key
// "home".
template <class F>
MulticastEvent<bool>::Handler HomeHandler(const void* owner, F fn) {
    return MulticastEvent<bool>::Handler(owner, "home", std::move(fn));
}

class Popups : public PopupFixture {
protected:
    NoticationPopup* Notify(const std::string& text = "Ads Fail") {
        return PopupHelper::CreateNoticationPopup(Parent(), text);
    }
    static GameObject* Content(Popup* p) { return FindChild(p->gameObject(), "Content"); }
    static engine::Image* Background(Popup* p) {
        // Found by object name; a popup made without a dark layer gives null.
        GameObject* bg = FindChild(p->gameObject(), "BG");
        return bg ? bg->GetComponent<engine::Image>() : nullptr;
    }
    // A button under everything, over the whole canvas: what a popup must keep touches from.
    engine::Button* ButtonBehind(int* clicks) {
        GameObject* go = PopupKit::MakeRoot("Behind", Parent());
        go->AddComponent<engine::Image>();
        auto* b = go->AddComponent<engine::Button>();
        // Counts into the caller's variable, which must still exist whenever the button is
        // clicked.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(Popups, BackClosesTheNewestMessageOnlyAsItsButtonWould) {
    engine::Ref<NoticationPopup> first(Notify("NOT ENOUGH GEM"));
    RunFor(0.5f);
    engine::Ref<NoticationPopup> second(Notify("Ads Fail"));
    RunFor(0.5f);
    ASSERT_TRUE(first.Get() && second.Get());
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    // Three times the closing animation: had the press reached both messages, the first would be
    // gone by now as well.
    RunFor(0.6f);
    EXPECT_FALSE(second.Get());
    ASSERT_TRUE(first.Get()) << "one press closes one message";
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    RunFor(0.6f);
    EXPECT_FALSE(first.Get());
}

TEST_F(Popups, OpensFromHalfSizeOnRealTimeAndClosesBackwardsThenDestroysItself) {
    // The game is paused: the animation must run anyway.
    engine::Time::SetTimeScale(0);
    NoticationPopup* popup = Notify();
    ASSERT_NE(popup, nullptr);
    int shown = 0, closed = 0;
    bool objectAliveAtClose = false;
    engine::Ref<GameObject> object(popup->gameObject());
    popup->OnShow = [&] { ++shown; };
    popup->OnClosed = [&] {
        ++closed;
        // Read inside the callback, because by the time the test can look again the object may
        // already be destroyed.
        objectAliveAtClose = static_cast<bool>(object);
    };
    engine::Transform* content = Content(popup)->transform();
    EXPECT_FLOAT_EQ(content->localScale().x, 0.5f);
    ASSERT_NE(Background(popup), nullptr);
    EXPECT_EQ(popup->transform()->GetChild(0)->gameObject()->name(), "BG") << "the dark layer is drawn first";
    EXPECT_FLOAT_EQ(Background(popup)->color().a, 0);

    // Out-back: the content overshoots its size before it settles.
    float largest = 0;
    // 11 frames are 0.183 s, just short of the 0.2 s animation; the two that follow make 0.217 s,
    // just past it. The close below is measured with the same 11 and 2.
    for (int i = 0; i < 11; ++i) {
        Frame();
        largest = std::max(largest, content->localScale().x);
    }
    EXPECT_GT(largest, 1.f);
    EXPECT_EQ(shown, 0) << "not shown before 0.2 s";
    Frames(2);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_FLOAT_EQ(content->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(Background(popup)->color().a, popup->_backgroundAlpha);

    popup->OnClose();
    Frames(11);
    EXPECT_EQ(closed, 0);
    EXPECT_LT(content->localScale().x, 1.f);
    Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(objectAliveAtClose) << "OnClosed comes just before the object goes";
    EXPECT_FALSE(object) << "gone at the end of the frame it closed in";
    // Extra frames, so that a second OnShow or OnClosed would be counted.
    Frames(5);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(Popups, ClosingWhileOpeningReversesFromWhereItIs) {
    // Closing from halfway takes about as long as the opening had run: 3 frames open must be gone
    // within 5. A close that always played its full 0.2 s, 12 frames, would miss every limit here.
    struct Case {
        int framesOpen;
        int framesToClose;  // at most
    };
    // 0: closed in the frame it was made, before its animation moved at all.
    for (Case c : {Case{0, 2}, {3, 5}, {8, 10}}) {
        SCOPED_TRACE(testing::Message() << c.framesOpen << " frames open");
        NoticationPopup* popup = Notify();
        engine::Ref<GameObject> object(popup->gameObject());
        int shown = 0, closed = 0;
        popup->OnShow = [&] { ++shown; };
        popup->OnClosed = [&] { ++closed; };
        Frames(c.framesOpen);
        popup->OnClickPopupBackground();
        Frames(c.framesToClose);
        // Even the longest case, 8 frames or 0.133 s, turns back before the opening is complete,
        // so OnShow must not fire.
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(object);
    }
}

TEST_F(Popups, TheDarkLayerKeepsEveryTouchFromWhatLiesBehind) {
    int behind = 0;
    ButtonBehind(&behind);
    // Proves that the button does receive touches here; without this the unchanged count below
    // would mean nothing.
    Tap({270, 900});
    ASSERT_EQ(behind, 1);

    NoticationPopup* popup = Notify();
    engine::Ref<GameObject> object(popup->gameObject());
    RunFor(0.25f);
    // Near a corner, at the spot that worked before, at the right edge and in the centre of the
    // 540 x 960 field.
    for (engine::Vector2 at : {engine::Vector2{5, 5}, {270, 900}, {535, 480}, {270, 480}}) Tap(at);
    EXPECT_EQ(behind, 1) << "no touch reached the button under the popup";

    // Its OK button closes it (the same input path), and then touches reach through again.
    int homeShown = -1;
    EventHanlder::onShowUIHomeEffect().Add(HomeHandler(this, [&](bool show) { homeShown = show; }));
    Tap(Center(FindChild(popup->gameObject(), "ButtonOk")));
    RunFor(0.25f);
    EXPECT_FALSE(object);
    EXPECT_EQ(homeShown, 1);
    Tap({270, 900});
    EXPECT_EQ(behind, 2);
}

TEST_F(Popups, StackInTheOrderMadeAndCloseOneAtATime) {
    NoticationPopup* first = Notify("Network Error");
    NoticationPopup* second = Notify("Audio Error");
    engine::Ref<GameObject> a(first->gameObject()), b(second->gameObject());
    RunFor(0.25f);
    // Later siblings are drawn over earlier ones, so the higher index is the one on top.
    EXPECT_GT(second->transform()->GetSiblingIndex(), first->transform()->GetSiblingIndex()) << "last made on top";
    EXPECT_EQ(PopupHelper::NotificationPopup().Get(), second);

    // Both OK buttons sit at the same place: the tap reaches the top one only.
    Tap(Center(FindChild(second->gameObject(), "ButtonOk")));
    RunFor(0.25f);
    EXPECT_FALSE(b);
    ASSERT_TRUE(a);
    EXPECT_TRUE(first->IsShown());
    Tap(Center(FindChild(first->gameObject(), "ButtonOk")));
    RunFor(0.25f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(PopupHelper::NotificationPopup()) << "the reference reads empty once its popup is gone";
}

TEST_F(Popups, APopupWhoseSceneUnloadsMidAnimationGoesQuietly) {
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "opening");
        NoticationPopup* popup = Notify();
        int calls = 0;
        popup->OnShow = [&] { ++calls; };
        popup->OnClosed = [&] { ++calls; };
        if (closing) {
            RunFor(0.25f);
            // The finished opening has already called OnShow, which must not count against the
            // close.
            calls = 0;
            popup->OnClose();
        }
        // 4 frames are 0.067 s, so the animation is still running when the scene goes.
        Frames(4);
        // Loading the same scene again replaces the popup's canvas; BuildScene stores the new one,
        // which the next round uses.
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("PopupTest"));
        // 0.33 s, longer than the rest of either animation, so a callback left behind would have
        // fired.
        Frames(20);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(engine::Tweens::ActiveCount(), 0) << "its animation died with it";
    }
}

TEST_F(Popups, MakingOperationsSoundOnceAndHandOverTheirData) {
    // Empties the record, so the next read holds just the sounds made from here on.
    Sound()->TakePlayed();
    NoticationPopup* popup = Notify("NOT ENOUGH GEM");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(), "NOT ENOUGH GEM");
    EXPECT_EQ(Sound()->TakePlayed(), std::vector<std::string>{"UIPopup"});

    // Returns null and shows a "Coming Soon" notification in its place.
    EXPECT_EQ(PopupHelper::CreateAchievementPopup(Parent()), nullptr);
    ASSERT_TRUE(PopupHelper::NotificationPopup());
    EXPECT_EQ(PopupHelper::NotificationPopup()->text(), "Coming Soon");
    EXPECT_EQ(Sound()->TakePlayed(), std::vector<std::string>{"UIPopup"}) << "once, through its notification";

    // A kind that makes no sound, and a template that holds no such popup.
    auto bare = engine::Prefab{"Bare", [](engine::Transform* p) { return PopupKit::MakeRoot("Bare", p); }};
    EXPECT_EQ(PopupHelper::MakePopup<NoticationPopup>(bare, Parent(), false), nullptr);
    EXPECT_TRUE(Sound()->TakePlayed().empty());
}

TEST_F(Popups, APopupWithoutAContentRootWarnsAndStaysAsMade) {
    std::vector<std::string> warnings;
    const int listener = engine::Log::AddListener([&](engine::Log::Level level, const std::string& line) {
        if (level == engine::Log::Level::Warning) warnings.push_back(line);
    });
    GameObject* go = PopupKit::MakeRoot("Empty", Parent());
    auto* popup = go->AddComponent<Popup>();
    popup->InitPopup();
    // Removed before the checks, so the list holds just what InitPopup logged, and the listener
    // does not outlast the vector it writes to.
    engine::Log::RemoveListener(listener);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("TODO: Popup:Empty need a root object as child"), std::string::npos);
    EXPECT_EQ(go->transform()->childCount(), 0) << "no background";
    // A popup that was not set up has no close to play: the click must leave the object alone,
    // even after 0.5 s.
    popup->OnClickPopupBackground();
    RunFor(0.5f);
    EXPECT_FALSE(go->IsDestroying());
}

TEST_F(Popups, TheNotificationTellsTheHomeEffectToStepBackWhileItIsUp) {
    std::vector<bool> events;
    // Added before the popup is made, because the false is sent while it is being created.
    EventHanlder::onShowUIHomeEffect().Add(HomeHandler(this, [&](bool show) { events.push_back(show); }));
    NoticationPopup* popup = Notify();
    EXPECT_EQ(events, std::vector<bool>{false});
    RunFor(0.25f);
    popup->OnClose();
    // The true comes at the start of the close, within the OnClose call, and does not wait for the
    // animation.
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
}

TEST_F(Popups, EveryMessageFitsItsBox) {
    std::vector<std::string> texts(NotificationTexts::Fixed.begin(), NotificationTexts::Fixed.end());
    // Both ends of the one, two and three digit levels, since the number changes the width of the
    // text.
    for (int level : {1, 9, 10, 99, 100, 999}) texts.push_back(NotificationTexts::UnlockAtLevel(level));
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        NoticationPopup* popup = Notify(text);
        engine::Text* label = popup->_noticationTmp.Get();
        ASSERT_NE(label, nullptr);
        const engine::Vector2 box = label->rectTransform()->size();
        EXPECT_LE(label->preferredWidth(), box.x);
        EXPECT_LE(label->preferredHeight(), box.y);
        // Keeps a message from passing the box checks by shrinking its font too far.
        EXPECT_GE(label->fontSize(), 60.f) << "readable at phone size";
        // Removed at once, without a closing animation, so the messages do not pile up.
        engine::DestroyImmediate(popup->gameObject());
    }
}

TEST_F(Popups, TheAdWaitIndicatorIsOneObjectMovedToWhereItIsAsked) {
    GameObject* other = PopupKit::MakeRoot("Other", Parent());
    GameObject* first = PopupHelper::LoadingAnimAds(Parent());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->GetComponent<LoadingAnimAds>(), nullptr);
    GameObject* second = PopupHelper::LoadingAnimAds(other->transform());
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->transform()->parent(), other->transform());

    // Destroyed with what it was under: the next request makes a fresh one.
    engine::Destroy(other);
    // Destroy takes effect as the frame runs, so the reference is read after it.
    Frame();
    EXPECT_FALSE(PopupHelper::LoadingAnim());
    GameObject* fresh = PopupHelper::LoadingAnimAds(Parent());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(PopupHelper::LoadingAnim().Get(), fresh);
}

}  // namespace
