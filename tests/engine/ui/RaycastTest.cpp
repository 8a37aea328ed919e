/*
 * Drives pointer and key input through the engine's queue and checks which object reacts. Pointer
 * tests build buttons or touch areas, queue events at play-field pixels with y pointing up, and
 * run Frame so that the event system raycasts and dispatches them. Results arrive in counters that
 * the listeners increment, and these keep adding up through a test, so later checks expect running
 * totals. The key test works without the scene fixture and steps the input state directly with
 * BeginFrame.
 */
#include "UiFixture.h"

#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/input/TouchArea.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

using engine::Vector2;

namespace {
// Counts what a button (and a second listener on its object) saw.
struct Probe : engine::Component,
               engine::IPointerDownHandler,
               engine::IPointerUpHandler,
               engine::IPointerEnterHandler,
               engine::IPointerExitHandler {
    int down = 0, up = 0, enter = 0, exit = 0;
    void OnPointerDown(engine::PointerEventData&) override { ++down; }
    void OnPointerUp(engine::PointerEventData&) override { ++up; }
    void OnPointerEnter(engine::PointerEventData&) override { ++enter; }
    void OnPointerExit(engine::PointerEventData&) override { ++exit; }
};
}  // namespace

class RaycastTest : public UiTest {
protected:
    // Buttons are 200 x 200 canvas units, so 100 x 100 pixels at scale 0.5, and pos is an offset
    // from the parent's centre in canvas units. The Image serves as the raycast target. The
    // listener keeps the raw clicks pointer, so the counter must outlive any click the button can
    // still receive.
    engine::Button* MakeButton(const char* name, Vector2 pos, int* clicks, engine::RectTransform* parent = nullptr) {
        auto* rt = Rect(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {200, 200}, parent);
        rt->gameObject()->AddComponent<engine::Image>();
        auto* b = rt->gameObject()->AddComponent<engine::Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Press and release go into separate frames, so the press is fully dispatched before the
    // release arrives. The id tells pointers apart; a test that still holds one finger down must
    // pass a different id.
    void Tap(Vector2 p, int id = -1) {
        engine::Input::QueuePointerDown(id, p);
        Frame();
        engine::Input::QueuePointerUp(id, p);
        Frame();
    }
};

TEST_F(RaycastTest, TopmostGraphicTakesThePointer) {
    int back = 0, front = 0;
    MakeButton("back", {0, 0}, &back);
    MakeButton("front", {50, 0}, &front);  // later sibling: drawn on top
    // The back button spans x 220 to 320 and the front one, shifted by 25 pixels, 245 to 345. So
    // 310 lies in both, while 225 lies only in the back one.
    Tap({270 + 40, 480});                  // inside both
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    Tap({270 - 45, 480});  // only the back one
    EXPECT_EQ(back, 1);

    auto hits = engine::EventSystem::RaycastAll({270 + 40, 480});
    // The list holds every graphic under the point, front to back, including the one that gets no
    // click.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "front");
    EXPECT_EQ(hits[1].gameObject->name(), "back");
}

TEST_F(RaycastTest, OverlayCanvasWithHigherOrderIsOnTop) {
    int lower = 0, upper = 0;
    auto* popupCanvasGo = engine::CreateUIObject("Popup", nullptr);
    auto* popupCanvas = popupCanvasGo->AddComponent<engine::Canvas>();
    popupCanvas->SetSortingOrder(10);
    // Lays out the new canvas first, so the button added next is placed against a sized parent.
    popupCanvas->UpdateLayout();
    MakeButton("upper", {0, 0}, &upper, popupCanvasGo->GetComponent<engine::RectTransform>());
    MakeButton("lower", {0, 0}, &lower);  // made later, but on the lower canvas
    Tap({270, 480});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
}

TEST_F(RaycastTest, BlockedAndTransparentRaycasts) {
    int clicks = 0;
    auto* button = MakeButton("button", {0, 0}, &clicks);
    // A full-screen transparent image in front blocks what is behind it.
    auto* cover = Rect("cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* img = cover->gameObject()->AddComponent<engine::Image>();
    img->SetColor(engine::Color::clear());
    Tap({270, 480});
    // Zero alpha does not stop a graphic from taking rays; only the target flag and the group
    // setting tried below do.
    EXPECT_EQ(clicks, 0);

    // Not a raycast target: rays pass.
    img->SetRaycastTarget(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);

    // A target again, but its group lets rays through.
    img->SetRaycastTarget(true);
    auto* group = cover->gameObject()->AddComponent<engine::CanvasGroup>();
    // Stays off for the rest of the test, so the cover no longer matters and the remaining taps
    // depend on the button's own settings.
    group->SetBlocksRaycasts(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);

    // A group above the button that is not interactable: it takes the ray but does not click.
    auto* buttonGroup = button->gameObject()->AddComponent<engine::CanvasGroup>();
    // This group sits on the button's own object, and the button reports itself as not
    // interactable although its own flag is still on.
    buttonGroup->SetInteractable(false);
    EXPECT_FALSE(button->IsInteractable());
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    // Restores the group first, so that the next tap is refused by the button's own flag alone.
    buttonGroup->SetInteractable(true);
    button->SetInteractable(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
}

// The frame reuses the layout its previous frame drew, so edits made between frames
// (by tests, tools, anything outside the loop) must still move where rays land. In a
// column only the layout pass moves the rows.
TEST_F(RaycastTest, EditsBetweenFramesMoveWhereTheTapLands) {
    struct Case {
        const char* what;
        std::function<void(engine::RectTransform* column, engine::GameObject* top)> edit;
    };
    // Each edit leaves the lower row in the top slot, by hiding, reordering or removing the row
    // above it.
    const std::vector<Case> cases = {
        {"top row hidden", [](engine::RectTransform*, engine::GameObject* top) { top->SetActive(false); }},
        {"top row moved last",
         [](engine::RectTransform*, engine::GameObject* top) { top->transform()->SetAsLastSibling(); }},
        {"top row destroyed", [](engine::RectTransform*, engine::GameObject* top) { engine::DestroyImmediate(top); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 200 pixels tall from y 380; rows of 100 pixels.
        auto* column = Rect("column", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {200, 400});
        // The column is centred at y 380 and spans 280 to 480. The top row therefore covers 380 to
        // 480 and the lower row 280 to 380, which puts a tap at y 430 in the top slot.
        column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        int topClicks = 0, lowerClicks = 0;
        auto* top = MakeButton("top", {0, 0}, &topClicks, column);
        MakeButton("lower", {0, 0}, &lowerClicks, column);
        Tap({270, 430});
        EXPECT_EQ(topClicks, 1);
        // Runs outside any frame, with no explicit layout call. The next tap reaches the lower row
        // only if the layout is refreshed before the raycast; with stale positions it would miss
        // that row.
        c.edit(column, top->gameObject());
        Tap({270, 430});
        EXPECT_EQ(lowerClicks, 1);
        EXPECT_EQ(topClicks, 1);
        // Removes the column so that it cannot cover the next case's rows, and while the counters
        // its buttons point to are still in scope.
        engine::DestroyImmediate(column->gameObject());
    }
}

TEST_F(RaycastTest, ClippedByARectMaskMisses) {
    int clicks = 0;
    auto* viewport = Rect("viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    // The viewport spans pixels 170..370; the button 320..420.
    MakeButton("half-out", {200, 0}, &clicks, viewport);
    // Pixel 345 is inside both the button and the viewport. Pixel 395 is still inside the button's
    // rect but beyond the mask's edge at 370, so the count must stay at 1.
    Tap({345, 480});
    EXPECT_EQ(clicks, 1);
    Tap({395, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(RaycastTest, ReleaseOutsideDoesNotClickAndEveryListenerHearsTheEvents) {
    int clicks = 0;
    auto* button = MakeButton("button", {0, 0}, &clicks);
    // Shares the object with the button, so both must receive the same events; neither may use
    // them up.
    auto* probe = button->gameObject()->AddComponent<Probe>();
    engine::Input::QueuePointerDown(-1, {270, 480});
    Frame();
    EXPECT_EQ(probe->down, 1);
    // The press comes without an earlier move, yet the enter event must still be sent in that same
    // frame.
    EXPECT_EQ(probe->enter, 1);
    EXPECT_TRUE(button->isPointerDown());
    engine::Input::QueuePointerMove(-1, {20, 20});
    Frame();
    EXPECT_EQ(probe->exit, 1);
    engine::Input::QueuePointerUp(-1, {20, 20});
    Frame();
    // The release goes to the object that took the press, even though the pointer has left it. A
    // click also needs the pointer to be over the button, so none is counted.
    EXPECT_EQ(probe->up, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(RaycastTest, TwoFingersPressTwoTouchAreasAndUiComesFirst) {
    auto* camGo = engine::SceneManager::CreateGameObject("Camera");
    camGo->AddComponent<engine::Camera>()->SetOrthographicSize(8);  // 16 units tall, 9 wide
    auto makeArea = [](const char* name, float x, int* downs, int* ups) {
        auto* go = engine::SceneManager::CreateGameObject(name);
        go->transform()->SetPosition({x, 0, 0});
        auto* area = go->AddComponent<engine::TouchArea>();
        // Two boxes 4.5 units wide at x -2.25 and 2.25 meet at 0 and together fill the 9 unit
        // view, so each half of the field belongs to one area.
        area->SetBox({4.5f, 16});
        area->onPointerDown = [downs](engine::PointerEventData&) { ++*downs; };
        area->onPointerUp = [ups](engine::PointerEventData&) { ++*ups; };
        return area;
    };
    int leftDown = 0, leftUp = 0, rightDown = 0, rightUp = 0;
    makeArea("left", -2.25f, &leftDown, &leftUp);
    makeArea("right", 2.25f, &rightDown, &rightUp);

    // The view has 540 / 9 = 60 pixels per unit, so x 100 is about -2.83 units, in the left area,
    // and x 440 is about 2.83, in the right one.
    engine::Input::QueuePointerDown(0, {100, 300});
    engine::Input::QueuePointerDown(1, {440, 300});
    Frame();
    EXPECT_EQ(leftDown, 1);
    EXPECT_EQ(rightDown, 1);
    EXPECT_EQ(engine::Input::touchCount(), 2);
    engine::Input::QueuePointerUp(1, {440, 300});
    Frame();
    EXPECT_EQ(rightUp, 1);
    // Finger 0 is still down, so releasing finger 1 must not end the left area's press.
    EXPECT_EQ(leftUp, 0);

    // A UI button over the right half takes the press instead.
    int clicks = 0;
    MakeButton("pause", {400, 800}, &clicks);  // canvas units: pixel (470, 880)
    // Uses id 2 because finger 0 is still held. The point also lies over the right area, so the
    // unchanged rightDown shows that the button kept the press from reaching it.
    Tap({470, 880}, 2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(rightDown, 1);
}

TEST(InputKeys, DownAndUpLastOneFrameHeldLasts) {
    // Input state is static and shared between tests, so it is cleared here and again at the end
    // to keep held keys from leaking either way.
    engine::Input::Reset();
    engine::Input::QueueKey(engine::KeyCode::F, true);
    engine::Input::BeginFrame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::F));
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::F));
    // Nothing new is queued, so this step only ends the one-frame down flag, while the held state
    // carries on until a release is queued.
    engine::Input::BeginFrame();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::F));
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::F));
    engine::Input::QueueKey(engine::KeyCode::F, false);
    engine::Input::BeginFrame();
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::F));
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::F));
    // A tap within one frame still reads as down and up in that frame.
    engine::Input::QueueKey(engine::KeyCode::Space, true);
    engine::Input::QueueKey(engine::KeyCode::Space, false);
    engine::Input::BeginFrame();
    EXPECT_TRUE(engine::Input::GetKeyDown(engine::KeyCode::Space));
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::Space));
    // Both queued changes are applied in order within one step, so the held state ends as released
    // although both one-frame flags are set.
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::Space));
    engine::Input::Reset();
}
