/*
 * Drives the guitar shop through real popups, cards and events, then checks what the player sees
 * against the user record. A typical test puts gems or guitars into the record, opens the popup,
 * runs frames and clicks a card found by its id. Results are read back from the card, the marker,
 * the notice and, where saving matters, the prefs on disk. Record, prefs and event handlers are
 * shared state, so tests that loop over cases reset or close things between rounds. Two tests
 * leave the popup out and exercise the catalog parser and the affordability check directly.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/scenes/ShopCatalog.h"
#include "engine/storage/PlayerPrefs.h"
#include "gameplay/EventHanlder.h"
#include "progress/GameDataManager.h"
#include "progress/Keys.h"
#include "progress/UserDataHelper.h"
#include "gameplay/SkeletonTemplates.h"
#include "engine/skeleton/Skeleton.h"
#include "ui/CharacterUI.h"
#include "ui/GhitarItemManager.h"
#include "ui/GhitarItemUI.h"
#include "ui/GhitarSelected.h"
#include "ui/ShopsFactory.h"
#include "ui/SpritesFactory.h"
#include "ui/popups/NoticationPopup.h"
#include "ui/popups/PopupHelper.h"
#include "ui/popups/ShopPopup.h"
#include "PopupFixture.h"

namespace {

using engine::GameObject;

class Shop : public PopupFixture {
protected:
    // The base SetUp goes first because canvas belongs to the base fixture; popups and game code
    // then find it through MainCanvas.
    void SetUp() override {
        PopupFixture::SetUp();
        GameDataManager::MainCanvas() = canvas;
    }
    // Fetched on each call, so a test can unload the record midway without holding on to a
    // reference from before.
    UserData& Record() { return UserDataHelper::UserData(); }
    // Returns after 20 frames, so a test clicks cards and reads states once the popup's first
    // frames are over.
    ShopPopup* Open() {
        ShopPopup* shop = PopupHelper::CreateShopPopup(Parent());
        Frames(20);
        return shop;
    }
    // Looks only at direct children of the guitars page and skips those without a GhitarItemUI,
    // such as effects. Null when no card has that id.
    static GhitarItemUI* Card(ShopPopup* shop, int id) {
        GameObject* page = shop->_struments->gameObject();
        for (auto& child : page->children())
            if (auto* card = child->GetComponent<GhitarItemUI>(); card && card->ID() == id) return card;
        return nullptr;
    }
    // The id of the first shop guitar of that kind.
    static int FirstOf(UnlockByType type) {
        for (auto& g : ShopsFactory::Instance()->_ghitars)
            if (g._unlockType == type) return g._id;
        return 0;
    }
    // An unknown id gives -1, so the purchase test's check for a price above 0 rejects a missing
    // guitar as well as a free one.
    static int PriceOf(int id) {
        for (auto& g : ShopsFactory::Instance()->_ghitars)
            if (g._id == id) return g._valueUnlock;
        return -1;
    }
    // No popup reads as an empty string, which lets a test expect "" for "nothing was announced".
    std::string Notice() {
        NoticationPopup* n = PopupHelper::NotificationPopup().Get();
        return n ? n->text() : "";
    }
    // The record as a fresh run reads it from disk.
    static UserData& Reloaded() {
        // Unload has to come before the read: with the old record still in memory, UserData()
        // could answer from it and a change that was never saved would go unnoticed.
        UserDataHelper::Unload();
        engine::PlayerPrefs::Load();
        return UserDataHelper::UserData();
    }
};

TEST_F(Shop, TheCheckStopsAtTheFirstGemGuitarOwnedOrAffordable) {
    ShopsFactory factory;
    factory.Init();
    auto config = [](int id, UnlockByType type, int price) {
        GhitarItemConfig c;
        c._id = id;
        c._unlockType = type;
        c._valueUnlock = price;
        return c;
    };
    // Shorthand for the two gem guitars that the cases compare.
    auto gem = [&](int id, int price) { return config(id, UnlockByType::Gem, price); };
    struct Case {
        bool ownA;
        int priceA, gems;
        bool expected;
    };
    // Guitar 2 costs 100 throughout. Owned A ends the search with false, although 500 gems would
    // buy guitar 2. With A at 800 the search moves on: 500 gems reach guitar 2, 99 reach neither.
    // In the last case A costs exactly the 500 gems held.
    for (auto c :
         {Case{true, 100, 500, false}, {false, 800, 500, true}, {false, 800, 99, false}, {false, 500, 500, true}}) {
        SCOPED_TRACE(testing::Message() << "A owned " << c.ownA << " priced " << c.priceA << ", gems " << c.gems);
        // Clears the record in memory and the prefs behind it, so that a guitar owned in one case
        // is not still owned in the next.
        UserDataHelper::Unload();
        engine::PlayerPrefs::DeleteAll();
        // The video guitar stands first with price 0; the case with 99 gems would come out true if
        // it counted as affordable.
        factory._ghitars = {config(9, UnlockByType::WatchVideo, 0), gem(1, c.priceA), gem(2, 100)};
        if (c.ownA) Record().AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(1, GhitarItemState::Unlocked, true));
        Record().SetGem(c.gems);
        EXPECT_EQ(factory.IsCanBuyShop(), c.expected);
    }
}

TEST_F(Shop, GuitarIdsUseTheLookOneBelowAndNoGuitarUsesTheDefault) {
    const SpritesFactory* sprites = SpritesFactory::Instance();
    ASSERT_NE(sprites, nullptr);
    // Item ids start at 1 and looks at 0, so id 1 must give the very same entry as the default
    // look and id 10 the skin Ghitar10.
    EXPECT_EQ(sprites->GetGhitarInfoToItem(std::make_shared<GhitarItemInfo>(1, GhitarItemState::Unlocked, true)),
              sprites->GetGhitarInfo(static_cast<int>(GhitarType::Default)));
    EXPECT_EQ(sprites->GetGhitarInfoToItem(nullptr)->Skin(), "Ghitar1");
    EXPECT_EQ(
        sprites->GetGhitarInfoToItem(std::make_shared<GhitarItemInfo>(10, GhitarItemState::Unlocked, true))->Skin(),
        "Ghitar10");
    // An index outside the table gives null instead of falling back to the default, unlike a null
    // item above.
    EXPECT_EQ(sprites->GetGhitarInfo(42), nullptr);
}

TEST_F(Shop, CardsStartInTheirUnlockKindsStateAndOwnedOnesStayOwned) {
    // Owns one gem guitar before the popup opens, since the test is about the state in which cards
    // are built.
    Record().AddOrUpdateItemInfo(
        std::make_shared<GhitarItemInfo>(FirstOf(UnlockByType::Gem), GhitarItemState::Unlocked, true));
    ShopPopup* shop = Open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->CurrentContent(), shop->_struments.Get()) << "the guitars page opens first";
    for (auto& config : ShopsFactory::Instance()->_ghitars) {
        GhitarItemUI* card = Card(shop, config._id);
        ASSERT_NE(card, nullptr) << config._id;
        // The state names are close: Unlocked means owned or free, Unlock means it can still be
        // obtained by gems or video, Lock means the level is missing. Ownership is tested first,
        // so the owned gem guitar expects Unlocked and not Unlock.
        const GhitarItemState want = Record().IsContainGhitar(config._id) || config._unlockType == UnlockByType::Free
                                         ? GhitarItemState::Unlocked
                                     : config._unlockType == UnlockByType::Level ? GhitarItemState::Lock
                                                                                 : GhitarItemState::Unlock;
        EXPECT_EQ(card->State(), want) << config._id;
        const bool gemMarker = card->_stateUnlockGem->activeSelf();
        EXPECT_EQ(gemMarker, want == GhitarItemState::Unlock && config._unlockType == UnlockByType::Gem) << config._id;
        EXPECT_EQ(card->_stateLock->activeSelf(), want == GhitarItemState::Lock) << config._id;
    }
    auto* marker = engine::SceneManager::FindObjectOfType<GhitarSelected>();
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->gameObject()->activeInHierarchy());
    // The marker is a child of the card in use, so its parent tells which guitar is selected.
    EXPECT_EQ(marker->transform()->parent(), Card(shop, FirstOf(UnlockByType::Gem))->transform());
    EXPECT_EQ(marker->transform()->GetSiblingIndex(), 0) << "drawn behind the card's content";
}

TEST_F(Shop, BuyingForGemsChargesOnceAndSavesThePriceWithTheGuitar) {
    const int id = FirstOf(UnlockByType::Gem);
    const int price = PriceOf(id);
    ASSERT_GT(price, 0);
    // Exactly the price: the purchase must go through at equality and leave 0, and a second charge
    // could not be paid.
    Record().SetGem(price);
    ShopPopup* shop = Open();
    GhitarItemUI* card = Card(shop, id);
    // Stays null unless the event fires, so the ASSERT below also proves that the purchase was
    // announced.
    GhitarItemInfoPtr changed;
    EventHanlder::onGhitarChanged().Add(
        MulticastEvent<GhitarItemInfoPtr>::Handler(this, "test", [&](GhitarItemInfoPtr info) { changed = info; }));
    card->OnClick();
    card->OnClick();  // a double tap: the second finds the guitar owned
    EXPECT_EQ(Record().Gem(), 0);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Id(), id);
    EXPECT_EQ(card->State(), GhitarItemState::Unlocked);
    EXPECT_FALSE(card->_stateUnlockGem->activeSelf());
    // Had the second tap tried to buy again with 0 gems, a notice about missing gems would show
    // here.
    EXPECT_EQ(Notice(), "");
    // From here on the checks use the record read back from disk, which shows that gems, guitar
    // and selection were saved and not just changed in memory.
    UserData& stored = Reloaded();
    EXPECT_EQ(stored.Gem(), 0);
    ASSERT_NE(stored.GetGhitarUsing(), nullptr);
    EXPECT_EQ(stored.GetGhitarUsing()->Id(), id);
}

// A level guitar stays locked: tapping it does nothing at all.
TEST_F(Shop, OneGemShortOrAVideoNotWatchedOrALevelTooLowChangesNothing) {
    struct Case {
        UnlockByType type;
        std::string notice;
    };
    for (const Case& c : {Case{UnlockByType::Gem, "NOT ENOUGH GEM"}, Case{UnlockByType::WatchVideo, "Ads Fail"},
                          Case{UnlockByType::Level, ""}}) {
        const int id = FirstOf(c.type);
        SCOPED_TRACE(id);
        const int price = PriceOf(id);
        // One gem below the price for the gem guitar. The other kinds get 5000, so a lack of gems
        // cannot be what holds them back.
        Record().SetGem(c.type == UnlockByType::Gem ? price - 1 : 5000);
        const int before = Record().Gem();
        ShopPopup* shop = Open();
        GhitarItemUI* card = Card(shop, id);
        const GhitarItemState state = card->State();
        card->OnClick();
        Frames(20);
        EXPECT_EQ(Notice(), c.notice);
        EXPECT_EQ(card->State(), state);
        EXPECT_EQ(Record().Gem(), before);
        EXPECT_FALSE(Record().IsContainGhitar(id));
        // The waiting animation may never have been created; if it was, it must be hidden again
        // after the failed video.
        if (GameObject* wait = PopupHelper::LoadingAnim().Get()) {
            EXPECT_FALSE(wait->activeSelf());
        }
        // Popups outlive a loop round, so both are closed and given 30 frames to go. Otherwise the
        // video notice would still be there when the level case expects none.
        if (NoticationPopup* n = PopupHelper::NotificationPopup().Get()) n->OnClose();
        shop->OnClose();
        Frames(30);
    }
}

TEST_F(Shop, SelectingAnOwnedGuitarMovesTheMarkerAndIsTheOnlyOneInUse) {
    const int a = FirstOf(UnlockByType::Free);
    const int b = FirstOf(UnlockByType::Gem);
    // Both guitars are owned but only a is in use, so the click on b has to switch the flag and
    // not merely set it.
    Record().AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(b, GhitarItemState::Unlocked, false));
    Record().AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(a, GhitarItemState::Unlocked, true));
    ShopPopup* shop = Open();
    auto* marker = engine::SceneManager::FindObjectOfType<GhitarSelected>();
    EXPECT_EQ(marker->transform()->parent(), Card(shop, a)->transform());
    // Counts pick effects by object name among the page's direct children, where the cards also
    // live.
    auto countFx = [&] {
        int n = 0;
        for (auto& child : shop->_struments->gameObject()->children()) n += child->name() == "FxPickItem" ? 1 : 0;
        return n;
    };
    Card(shop, a)->OnClick();
    EXPECT_EQ(countFx(), 0) << "the guitar already in use makes no pick effect";
    Card(shop, b)->OnClick();
    EXPECT_EQ(countFx(), 1);
    EXPECT_EQ(marker->transform()->parent(), Card(shop, b)->transform());
    // One frame lets the layout place the marker under its new parent before the centres are
    // measured.
    Frame();
    const engine::Vector2 on = Center(marker->gameObject()), card = Center(Card(shop, b)->gameObject());
    EXPECT_NEAR(on.x, card.x, 2);
    EXPECT_NEAR(on.y, card.y, 2) << "the frame sits on the card";
    // Picking a guitar stores its id here too.
    EXPECT_EQ(GameDataManager::IdSongReviewCurrent(), b);
    // Counted on the reloaded record: a must have lost its flag on disk, or the sum would be 2.
    int inUse = 0;
    for (auto& g : Reloaded().Ghitars()) inUse += g->IsUsing() ? 1 : 0;
    EXPECT_EQ(inUse, 1);
    EXPECT_EQ(UserDataHelper::UserData().GetGhitarUsing()->Id(), b);
}

TEST_F(Shop, TabsSwitchPagesAndClosingStopsListeningAndAsksForTheShopCheck) {
    ShopPopup* shop = Open();
    // A Ref goes empty when its object is destroyed, so the last line can test for that without
    // touching a dead pointer.
    engine::Ref<ShopPopup> ref(shop);
    EventHanlder::OnClick(ButtonType::ShopDiamond);
    EXPECT_EQ(shop->CurrentContent(), shop->_diamond.Get());
    // A button that is no shop tab reaches the same listener and must leave the page as it is.
    EventHanlder::OnClick(ButtonType::PlayList);
    EXPECT_EQ(shop->CurrentContent(), shop->_diamond.Get());
    EventHanlder::OnClick(ButtonType::ShopHealth);
    EXPECT_EQ(shop->CurrentContent(), shop->_health.Get());
    Frames(20);
    EXPECT_FALSE(shop->_diamond->gameObject()->activeSelf()) << "the page slid out is put away";
    int checks = 0;
    std::vector<bool> home;
    EventHanlder::onCheckShop().Add(MulticastEvent<>::Handler(this, "check", [&] { ++checks; }));
    EventHanlder::onShowUIHomeEffect().Add(
        MulticastEvent<bool>::Handler(this, "home", [&](bool on) { home.push_back(on); }));
    shop->OnClose();
    // The second close comes while the first is still running; the counts below show that it sends
    // nothing again.
    shop->OnClose();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(home, std::vector<bool>{true});
    EventHanlder::OnClick(ButtonType::ShopDiamond);
    EXPECT_EQ(shop->CurrentContent(), shop->_health.Get()) << "a closing shop no longer listens";
    Frames(30);
    EXPECT_FALSE(ref.Get());
}

TEST_F(Shop, TheCatalogRefusesBadEntriesByName) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each text has one defect to be reported, and the expected fragment is what leads an editor
    // to it: a path such as ghitars[0].id, or the rule broken. A full match is not required, so
    // the wording around it may change.
    for (auto c : {Case{R"({"ghitars":[{"id":11,"unlock":"Gem","value":5}]})", "ghitars[0].id"},
                   {R"({"ghitars":[{"id":2,"unlock":"Gem"},{"id":2,"unlock":"Free"}]})", "listed twice"},
                   {R"({"ghitars":[{"id":2,"unlock":"Cash","value":1}]})", "unlock must be"},
                   {R"({"ghitars":[{"id":2,"unlock":"Gem","value":-1}]})", "ghitars[0].value"},
                   {R"({"gems":[{"gems":5}]})", "gems[0] needs a name"},
                   {"[1,2]", "not a JSON object"}}) {
        SCOPED_TRACE(c.text);
        try {
            ShopCatalog::Parse(c.text);
            // Reached only if Parse returned normally. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    const ShopCatalog& shipped = ShopCatalog::Get();
    EXPECT_EQ(shipped.ghitars.size(), 10u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(shipped.storeUrl.rfind("https://", 0), 0u);
}

// A purchase is one save: a child buys guitar after guitar and is killed at a random
// moment; on disk the gems spent always match the guitars owned.
TEST_F(Shop, APurchaseKilledPartWayLeavesThePriceAndTheGuitarTogether) {
    // With three guitars on disk the gems must read 999979: 1000000 - 999979 = 21 = 3 * 7. Any
    // other pair means that a save split the purchase.
    constexpr int kStart = 1000000, kPrice = 7;
    const std::filesystem::path file = engine::PlayerPrefs::FilePath();
    // The fixed seed repeats the same delays, though where the kill lands still depends on
    // scheduling.
    std::mt19937 rng(7);
    int bought = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        UserDataHelper::Unload();
        engine::PlayerPrefs::DeleteAll();
        // Set before the fork, so a child killed ahead of its first purchase must still leave 0
        // spent and 0 owned.
        Record().SetGem(kStart);
        const pid_t child = ::fork();
        // Must stop here on failure: kill with pid -1 would signal every process the user is
        // allowed to signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The loop has no exit on purpose. Were the child to leave it, it would carry on as a
            // second test runner; SIGKILL is its only end. Each id is new, so each click is a
            // purchase and not a selection.
            for (int id = 1;; ++id) {
                GameObject* go = engine::SceneManager::CreateGameObject("Card");
                auto* card = go->AddComponent<GhitarItemUI>();
                GhitarItemConfig config;
                config._id = id;
                config._unlockType = UnlockByType::Gem;
                config._valueUnlock = kPrice;
                card->ConstructConfig(config);
                card->OnClick();
                engine::Destroy(go);
            }
        }
        // Between 2 and 20 ms, to spread the kills over startup, purchases and file writes.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 20000)(rng)));
        ::kill(child, SIGKILL);
        // Waiting until the child is gone guarantees that nothing writes the file while it is read
        // below.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        std::ifstream in(file);
        const auto prefs = nlohmann::json::parse(in);
        // The record is stored as a JSON string inside the prefs JSON, hence the second parse.
        const auto user = nlohmann::json::parse(prefs[Keys::UserData].get<std::string>());
        const int spent = kStart - user["_gem"].get<int>();
        const size_t owned = user["_ghitarItems"].size();
        EXPECT_EQ(spent, static_cast<int>(owned) * kPrice);
        // Counts rounds with at least one guitar, not guitars. Without it the test could pass on 0
        // == 0 in all 20 rounds.
        bought += owned > 0 ? 1 : 0;
    }
    EXPECT_GT(bought, 0) << "no purchase reached the disk";
}

TEST_F(Shop, TheMenuCharacterHoldsTheGuitarPickedAtOnceAndDancesToAPreview) {
    const int b = FirstOf(UnlockByType::Gem);
    // Owned but not in use, so the character starts with the default look and the click below only
    // selects.
    Record().AddOrUpdateItemInfo(std::make_shared<GhitarItemInfo>(b, GhitarItemState::Unlocked, false));
    GameObject* go = engine::SceneManager::CreateGameObject("Character");
    ASSERT_NE(SkeletonTemplates::AddSkeleton(go, "Player"), nullptr);
    auto* character = go->AddComponent<CharacterUI>();
    Frame();
    const engine::Skeleton* skeleton = go->GetComponent<engine::SkeletonAnimation>()->skeleton();
    EXPECT_EQ(skeleton->skinName(), "Ghitar1") << "no guitar in use: the default look";
    EXPECT_EQ(character->Animation().Current(), character->_anim2);

    ShopPopup* shop = Open();
    Card(shop, b)->OnClick();
    // No frame has run since the click: the skin must change within the event itself.
    EXPECT_EQ(skeleton->skinName(), "Ghitar" + std::to_string(b));

    EventHanlder::OnReviewSong(1, PageType::Songs, true);
    EXPECT_EQ(character->Animation().Current(), character->_anim1);
    EXPECT_GE(character->NextStepSec(), 5.f);
    EXPECT_LE(character->NextStepSec(), 8.f);
    // Runs just past the announced wait, whatever length was drawn, so exactly one step of the
    // dance is taken.
    RunFor(character->NextStepSec() + 0.05f);
    const std::string second = character->Animation().Current();
    EXPECT_TRUE(second == character->_anim2 || second == character->_anim3) << second;
    EXPECT_GE(character->NextStepSec(), 2.f);
    EXPECT_LE(character->NextStepSec(), 5.f);
    RunFor(character->NextStepSec() + 0.05f);
    EXPECT_EQ(character->Animation().Current(), character->_anim1);
    EventHanlder::OnReviewSong(1, PageType::Songs, false);
    EXPECT_EQ(character->Animation().Current(), character->_anim2);
    // Nine seconds is longer than the longest wait of 8, so a step still scheduled would show up.
    RunFor(9);
    EXPECT_EQ(character->Animation().Current(), character->_anim2) << "the dance stops with the preview";
}

}  // namespace
