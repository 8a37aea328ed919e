/*
 * Follows the menu's popups through gifts, rewards, settings, tutorial and level-ups, and checks
 * above all that gems are paid once. Popups are made through PopupHelper or by building the real
 * menu buttons, then closed by their own handlers, with frames run in between for their
 * animations. A restart is imitated by destroying the popups and reading the saved data again, so
 * what survives must have reached the disk. Tests of the gift's schedule pin the device clock and
 * move it by hand. Nearly all state is global, so the order of these steps matters.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "app/scenes/MenuButtons.h"
#include "engine/device/Device.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "progress/GamePrefs.h"
#include "progress/GiftDaily.h"
#include "progress/TimeHelper.h"
#include "progress/UserDataHelper.h"
#include "ui/OnOffMusicUI.h"
#include "ui/popups/GiftDailyPopup.h"
#include "ui/popups/LevelUpPopup.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/PopupKit.h"
#include "ui/popups/SettingPopup.h"
#include "ui/popups/ShopPopup.h"
#include "ui/popups/TutorialPopup.h"
#include "PopupFixture.h"

namespace {

using engine::GameObject;

class MenuPopups : public PopupFixture {
protected:
    // The canvas comes from the base SetUp, so it can be handed on as the main canvas only after
    // that call.
    void SetUp() override {
        PopupFixture::SetUp();
        GameDataManager::MainCanvas() = canvas;
    }
    // Gives the device its real clock back, also after a test that never pinned it, where this
    // changes nothing.
    void TearDown() override {
        engine::Device::SetNowForTesting(std::nullopt);
        PopupFixture::TearDown();
    }
    // Fetched at each use, so that no reference is kept across UserDataHelper::Unload.
    UserData& Record() { return UserDataHelper::UserData(); }
    static float ScaleOf(GameObject* go) { return go->transform()->localScale().x; }
    // Null when there is no such object, which several tests use to show that a popup has closed
    // or never opened.
    template <class T>
    static T* Find() {
        return engine::SceneManager::FindObjectOfType<T>();
    }
    // Pins the local clock (UTC here) at `hours` past an arbitrary day.
    static void SetClock(double hours) {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        using namespace std::chrono;
        // With TZ set to UTC above, hour 10 reads as 10:00 on a machine in any time zone.
        // Fractions count as parts of an hour: 12.9 is 12:54.
        engine::Device::SetNowForTesting(system_clock::time_point(
            duration_cast<system_clock::duration>(days{20000} + duration<double, std::ratio<3600>>(hours))));
    }
};

TEST_F(MenuPopups, TheGiftRevealsItsPartsInTurnAndPaysOnceOnOk) {
    Record().SetGem(10);
    GiftDailyPopup* gift = PopupHelper::CreateGiftDailyPopup(Parent(), 5);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->_valueTmp->text(), "+5");
    GameObject* icon = gift->_icon.Get();
    GameObject* value = gift->_valueTmp->gameObject();
    GameObject* ok = gift->_btnOk.Get();
    // The parts exist from the start at scale 0, so a part not yet revealed is told by its scale
    // and not by its active state.
    for (GameObject* part : {icon, value, ok}) EXPECT_EQ(ScaleOf(part), 0.f);
    EXPECT_FALSE(gift->_appearEffect->activeSelf());
    RunFor(0.25f);
    EXPECT_TRUE(gift->_appearEffect->activeSelf()) << "shown once the popup has opened";
    EXPECT_EQ(ScaleOf(icon), 0.f) << "nothing pops before 0.3 s";
    RunFor(0.3f);  // 0.55 s: the icon is done, the amount on its way, the button waiting
    EXPECT_FLOAT_EQ(ScaleOf(icon), 1.f);
    EXPECT_GT(ScaleOf(value), 0.f);
    EXPECT_EQ(ScaleOf(ok), 0.f);
    // 0.95 s in all, by which time the last of the three has grown to full size.
    RunFor(0.4f);
    for (GameObject* part : {icon, value, ok}) EXPECT_FLOAT_EQ(ScaleOf(part), 1.f);

    int checks = 0;
    // Counts the shop checks, to show both that closing asks for one and that the double tap does
    // not ask for two.
    EventHanlder::onCheckShop().Add(MulticastEvent<>::Handler(this, "check", [&] { ++checks; }));
    engine::Ref<GiftDailyPopup> ref(gift);
    // The gems are added within the first call: 10 + 5 = 15. The second call arrives while the
    // popup is still closing and must add nothing.
    gift->OnClose();
    gift->OnClose();  // a double tap on OK
    EXPECT_EQ(Record().Gem(), 15);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(checks, 0) << "the shop check waits for the popup to close";
    RunFor(0.6f);
    EXPECT_FALSE(ref.Get());
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(Record().Gem(), 15);
    // Drops the record held in memory, so the 15 read next can only come from the saved data.
    UserDataHelper::Unload();
    engine::PlayerPrefs::Load();
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 15) << "saved with the OK press";
}

TEST_F(MenuPopups, TheRewardClosesANotificationStillShown) {
    NoticationPopup* notice = PopupHelper::CreateNoticationPopup(Parent(), "Ads Fail");
    // The notification is expected to be destroyed, so it is watched through a Ref; the raw
    // pointer could not be asked afterwards.
    engine::Ref<NoticationPopup> ref(notice);
    Frames(5);
    RewardPopup* reward = PopupHelper::CreateRewardPopup(Parent(), 20);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->_valueTmp->text(), "+20");
    RunFor(0.5f);
    EXPECT_FALSE(ref.Get());
    EXPECT_TRUE(reward->IsShown());
}

TEST_F(MenuPopups, TheSettingsDimTheMenuAndOpenTheShopOnlyOnceClosed) {
    // A bare root with this name and a CanvasGroup is all the menu this test needs. Its alpha goes
    // to 0 while the settings are up and returns to 1 as soon as OnShop is called, before the shop
    // appears.
    GameObject* menu = PopupKit::MakeRoot("MainMenuUI", Parent());
    auto* group = menu->AddComponent<engine::CanvasGroup>();
    SettingPopup* settings = PopupHelper::CreateSettingPopup(Parent());
    ASSERT_NE(settings, nullptr);
    RunFor(0.3f);
    EXPECT_EQ(group->alpha(), 0.f);
    settings->OnShop();
    EXPECT_EQ(group->alpha(), 1.f);
    EXPECT_EQ(Find<ShopPopup>(), nullptr);
    // Checked at once and again three frames later, as a shop opened on the next frame would pass
    // the first check alone.
    Frames(3);
    EXPECT_EQ(Find<ShopPopup>(), nullptr) << "not while the settings are closing";
    RunFor(0.4f);
    ShopPopup* shop = Find<ShopPopup>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->transform()->parent(), Parent());
    EXPECT_EQ(Find<SettingPopup>(), nullptr);
}

TEST_F(MenuPopups, TheSwitchesSilenceAndAreRememberedByTheNextRun) {
    SettingPopup* settings = PopupHelper::CreateSettingPopup(Parent());
    RunFor(0.3f);
    auto switches = settings->gameObject()->GetComponentsInChildren<OnOffMusicUI>();
    ASSERT_EQ(switches.size(), 2u);
    // Told apart by their flag, so the test does not depend on the order in which the children are
    // found.
    OnOffMusicUI* music = switches[0]->_isMusic ? switches[0] : switches[1];
    OnOffMusicUI* sound = switches[0]->_isMusic ? switches[1] : switches[0];
    std::vector<bool> musicEvents;
    EventHanlder::onMusic().Add(
        MulticastEvent<bool>::Handler(this, "music", [&](bool on) { musicEvents.push_back(on); }));
    Tap(Center(music->gameObject()));
    Tap(Center(sound->gameObject()));
    EXPECT_FALSE(music->IsOn());
    EXPECT_EQ(music->_descriptionTmp->text(), "Off");
    EXPECT_EQ(musicEvents, std::vector<bool>{false}) << "the menu's preview hears it at once";
    // Throws away what the taps themselves may have played, so the next check sees only the effect
    // asked for here.
    Sound()->TakePlayed();
    Sound()->PlaySoundEffect("buttonDefault");
    EXPECT_TRUE(Sound()->TakePlayed().empty()) << "sound off plays nothing";

    engine::PlayerPrefs::Reset();  // the next run reads what is on disk
    engine::PlayerPrefs::Load();
    EXPECT_FALSE(GamePrefs::MusicEnabled());
    EXPECT_FALSE(GamePrefs::SoundEnabled());
    settings->OnClose();
    RunFor(0.3f);
    SettingPopup* again = PopupHelper::CreateSettingPopup(Parent());
    Frames(2);
    for (OnOffMusicUI* s : again->gameObject()->GetComponentsInChildren<OnOffMusicUI>()) EXPECT_FALSE(s->IsOn());
    // Switches only the sound back on, so the last check shows that the silence came from the
    // setting and can be undone.
    for (OnOffMusicUI* s : again->gameObject()->GetComponentsInChildren<OnOffMusicUI>())
        if (!s->_isMusic) s->OnClick();
    Sound()->PlaySoundEffect("buttonDefault");
    EXPECT_FALSE(Sound()->TakePlayed().empty());
}

TEST_F(MenuPopups, ClosingHowToPlayBeforeTheTutorialWasDoneRecordsIt) {
    ASSERT_FALSE(UserDataHelper::Tutorial().IsDone());
    // The popup opens over a paused game; closing it must set the time going again as well as
    // record the tutorial.
    engine::Time::SetTimeScale(0);
    TutorialPopup* tutorial = PopupHelper::CreateTutorialPopup(Parent());
    ASSERT_NE(tutorial, nullptr);
    RunFor(0.3f);
    tutorial->OnClose();
    EXPECT_TRUE(UserDataHelper::Tutorial().IsDone());
    EXPECT_EQ(engine::Time::timeScale(), 1.f);
    LevelUpPopup* level = PopupHelper::CreateLevelPopup(Parent());
    ASSERT_NE(level, nullptr);
    engine::Ref<LevelUpPopup> ref(level);
    RunFor(0.3f);
    level->Close();
    RunFor(0.3f);
    EXPECT_FALSE(ref.Get());
}

// The menu's gift button on its schedule: ready three hours after collection, "Not Ready"
// before, and a clock set back after collecting pays nothing until it passes the
// collection again.
TEST_F(MenuPopups, TheMenuGiftPaysOnItsScheduleAndNeverTwiceForAClockSetBack) {
    SetClock(10);
    // Four hours since the last collection is more than the three required, so the gift is ready
    // when the menu is built.
    TimeHelper::SetOldDaily(TimeHelper::CurrentTime() - std::chrono::hours(4));
    MenuButtons::Build(Parent());
    Frames(2);
    GiftDaily* gift = Find<GiftDaily>();
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(gift->IsActive());
    // The wait after the tap is long enough for the gift popup to reveal its parts. The same 1.2 s
    // follows each clock change below, to give the button time to notice the new hour.
    auto press = [&] {
        Tap(Center(gift->gameObject()));
        RunFor(1.2f);
    };
    press();
    GiftDailyPopup* popup = Find<GiftDailyPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Value(), 5);
    popup->OnClose();
    RunFor(0.6f);
    EXPECT_EQ(Record().Gem(), 5);
    // Same clock, gift just taken: the press brings the notice in place of a second gift.
    press();
    ASSERT_NE(PopupHelper::NotificationPopup().Get(), nullptr);
    EXPECT_EQ(PopupHelper::NotificationPopup()->text(), "Not Ready");
    PopupHelper::NotificationPopup()->OnClose();
    RunFor(0.4f);

    // The collection at 10:00 now lies in the future. Taking the distance without its sign would
    // give five hours and make the gift ready, so this guards the comparison.
    SetClock(5);  // set back five hours
    RunFor(1.2f);
    EXPECT_FALSE(gift->IsActive());
    // 12:54 is 2.9 hours after collecting, and 13.01 below is 36 seconds past the full three
    // hours.
    SetClock(12.9);
    RunFor(1.2f);
    EXPECT_FALSE(gift->IsActive()) << "collected at 10:00, ready on the 13:00 boundary";
    SetClock(13.01);
    RunFor(1.2f);
    EXPECT_TRUE(gift->IsActive());
    // Becoming ready pays nothing by itself; the gems are still those of the first OK.
    EXPECT_EQ(Record().Gem(), 5);
}

// Levels rise in the level's settlement; the menu celebrates each rise once, and a first
// menu only takes note of the level.
TEST_F(MenuPopups, TheMenuShowsLevelUpOnceForALevelReachedSinceItLastLooked) {
    // One visit to the menu: build it, look for the popup, then clear everything away. Whether it
    // was shown is noted before closing, and the 0.4 s lets popup and menu go, so the next visit
    // cannot find the old popup.
    auto menu = [&] {
        GameObject* root = PopupKit::MakeRoot("Menu", Parent());
        MenuButtons::Build(root->transform());
        Frames(2);
        LevelUpPopup* popup = Find<LevelUpPopup>();
        const bool shown = popup != nullptr;
        if (popup) popup->Close();
        engine::Destroy(root);
        RunFor(0.4f);
        return shown;
    };
    Record().SetLevel(1);
    EXPECT_FALSE(menu()) << "the first menu";
    Record().SetExp(19);
    EXPECT_FALSE(menu()) << "19 experience is still level 1";
    // One more point of experience crosses the limit, and the record raises its level by itself.
    Record().SetExp(20);
    ASSERT_EQ(Record().Level(), 2);
    EXPECT_TRUE(menu());
    EXPECT_FALSE(menu()) << "once per level";
}

// The timer restarts when the gift is taken, the gems come with the popup's OK: a run that
// ends in between shows the same gift at the next start, and pays it once.
TEST_F(MenuPopups, AGiftTakenButNotCollectedComesBackAfterARestart) {
    SetClock(10);
    TimeHelper::SetOldDaily(TimeHelper::CurrentTime() - std::chrono::hours(4));
    GameObject* menu = PopupKit::MakeRoot("Menu", Parent());
    MenuButtons::Build(menu->transform());
    Frames(2);
    // Restarts the timer at once, while the gems wait for the popup's OK. The test stops between
    // the two.
    Find<GiftDaily>()->OnClick();
    ASSERT_NE(Find<GiftDailyPopup>(), nullptr);

    // The run ends with the popup up; the next one reads the disk.
    engine::Destroy(menu);
    // The popup may hang elsewhere than under the menu, so it is destroyed on its own if it is
    // still there.
    if (GiftDailyPopup* p = Find<GiftDailyPopup>()) engine::Destroy(p->gameObject());
    Frames(2);
    // The record goes first and the preferences after it, so that the next use of the record
    // builds it from what Load has read.
    UserDataHelper::Unload();
    engine::PlayerPrefs::Reset();
    engine::PlayerPrefs::Load();
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 0);
    auto restart = [&] {
        GameObject* root = PopupKit::MakeRoot("Menu", Parent());
        MenuButtons::Build(root->transform());
        Frames(2);
        return root;
    };
    GameObject* again = restart();
    EXPECT_FALSE(Find<GiftDaily>()->IsActive()) << "the timer did restart";
    GiftDailyPopup* popup = Find<GiftDailyPopup>();
    ASSERT_NE(popup, nullptr) << "the gift is shown again";
    EXPECT_EQ(popup->Value(), 5);
    // Lets the popup finish its reveal before OK is pressed.
    RunFor(1.f);
    popup->OnClose();
    RunFor(0.6f);
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 5);

    // A second restart, now after the payment: neither the popup nor another five gems may come.
    engine::Destroy(again);
    Frames(2);
    UserDataHelper::Unload();
    engine::PlayerPrefs::Reset();
    engine::PlayerPrefs::Load();
    restart();
    EXPECT_EQ(Find<GiftDailyPopup>(), nullptr) << "paid once";
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 5);
}

TEST_F(MenuPopups, ARewardNotCollectedComesBackAtTheNextMenuAndPaysOnce) {
    PopupHelper::CreateRewardPopup(Parent(), 20);
    RunFor(0.5f);
    // Ends the run without pressing OK and starts the next: remove the popup, forget the data in
    // memory, load the saved data and build a new menu. Returns the reward popup that menu brought
    // up, or null if nothing was owed.
    auto nextRun = [&] {
        if (RewardPopup* p = Find<RewardPopup>()) engine::Destroy(p->gameObject());
        Frames(2);
        UserDataHelper::Unload();
        engine::PlayerPrefs::Reset();
        engine::PlayerPrefs::Load();
        GameObject* root = PopupKit::MakeRoot("Menu", Parent());
        MenuButtons::Build(root->transform());
        Frames(2);
        return Find<RewardPopup>();
    };
    RewardPopup* again = nextRun();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Value(), 20);
    // Showing the reward again must not pay it; that is left to OK.
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 0);
    again = nextRun();  // ended again before OK
    ASSERT_NE(again, nullptr);
    // Had each showing added to the amount owed, the third would read more than 20.
    EXPECT_EQ(again->Value(), 20) << "shown again, not doubled";
    RunFor(1.f);
    again->OnClose();
    RunFor(0.6f);
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 20);
    EXPECT_EQ(nextRun(), nullptr) << "paid once";
    EXPECT_EQ(UserDataHelper::UserData().Gem(), 20);
}

}  // namespace
