#include "UiFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

using engine::Vector2;

// A 600-unit-tall viewport centred on the canvas (pixels 330..630 in y) over a list of
// `rows` rows of 100 units with 20 spacing and 20 padding: 20 + 120 * rows units tall.
class ScrollTest : public UiTest {
protected:
    void Build(int rows) {
        viewport = Rect("viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 600});
        viewport->gameObject()->AddComponent<engine::Image>();
        viewport->gameObject()->AddComponent<engine::RectMask2D>();
        scroll = viewport->gameObject()->AddComponent<engine::ScrollRect>();
        content = Rect("content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, viewport);
        auto* layout = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
        layout->padding = {20, 20, 20, 20};
        layout->spacing = 20;
        layout->childControlWidth = true;
        content->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
            engine::ContentSizeFitter::FitMode::PreferredSize;
        scroll->SetContent(content);
        for (int i = 0; i < rows; ++i) {
            auto* row = Rect("row", {0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {100, 100}, content);
            row->gameObject()->AddComponent<engine::Image>();
            auto* b = row->gameObject()->AddComponent<engine::Button>();
            b->onClick.AddListener([this, i] { clicked = i; });
        }
        auto* barRt = Rect("bar", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {20, 0}, viewport);
        bar = barRt->gameObject()->AddComponent<engine::Scrollbar>();
        bar->SetHandleRect(Rect("handle", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, barRt));
        scroll->SetVerticalScrollbar(bar);
        Frame();
    }
    float ContentY() const { return content->anchoredPosition().y; }
    // Presses at `from` and moves to `to` over `steps` frames, still pressed.
    void Hold(Vector2 from, Vector2 to, int steps) {
        engine::Input::QueuePointerDown(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            engine::Input::QueuePointerMove(0, Vector2::Lerp(from, to, static_cast<float>(i) / steps));
            Frame();
        }
    }
    void Release(Vector2 at) {
        engine::Input::QueuePointerUp(0, at);
        Frame();
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        Hold(from, to, steps);
        Release(to);
    }

    engine::RectTransform* viewport = nullptr;
    engine::RectTransform* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::Scrollbar* bar = nullptr;
    int clicked = -1;
};

TEST_F(ScrollTest, LayoutStacksRowsAndSizesTheContent) {
    Build(10);
    EXPECT_FLOAT_EQ(content->rect().height, 20 + 120 * 10);
    auto* first = content->transform()->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>();
    auto* second = content->transform()->GetChild(1)->gameObject()->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(first->anchoredPosition().y, -70);  // 20 padding + half a row
    EXPECT_FLOAT_EQ(second->anchoredPosition().y, -190);
    EXPECT_FLOAT_EQ(first->rect().width, 800 - 40);  // width controlled, minus padding
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_NEAR(bar->size(), 600.f / 1220.f, 1e-4f);
}

TEST_F(ScrollTest, DragScrollsCoastsAndStaysInRange) {
    Build(10);
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    // Drag up by 100 pixels (200 units) over 5 frames: the list follows the finger.
    Hold({270, 400}, {270, 500}, 5);
    EXPECT_NEAR(ContentY(), 200.f, 0.5f);
    Release({270, 500});
    // Then it coasts on with the velocity it had, slowing down.
    const float released = ContentY();
    for (int i = 0; i < 10; ++i) Frame();
    const float coasted = ContentY();
    EXPECT_GT(coasted, released + 50);
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));

    // A long drag past the end stops at the end: the content's bottom at the view's.
    Drag({270, 340}, {270, 620}, 4);
    Drag({270, 340}, {270, 620}, 4);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(ContentY(), 1220.f - 600.f, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-4f);
    // And back past the top.
    for (int k = 0; k < 4; ++k) Drag({270, 620}, {270, 340}, 4);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(ContentY(), 0.f, 0.5f);
}

TEST_F(ScrollTest, ElasticOverscrollSpringsBack) {
    Build(10);
    Drag({270, 600}, {270, 340}, 4);  // pull down past the top
    EXPECT_LT(ContentY(), -1.f);
    EXPECT_GT(ContentY(), -520.f);  // the rubber band gives less than the pull
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(ContentY(), 0.f, 0.5f);
}

TEST_F(ScrollTest, WheelScrollsAndClamps) {
    Build(10);
    engine::Input::QueueScroll({270, 480}, {0, -1});  // wheel down: further down the list
    Frame();
    EXPECT_NEAR(ContentY(), scroll->scrollSensitivity, 0.01f);
    for (int i = 0; i < 40; ++i) engine::Input::QueueScroll({270, 480}, {0, -1});
    Frame();
    EXPECT_NEAR(ContentY(), 620.f, 0.01f);
    // Outside the view the wheel does nothing.
    engine::Input::QueueScroll({270, 100}, {0, 3});
    Frame();
    EXPECT_NEAR(ContentY(), 620.f, 0.01f);
}

TEST_F(ScrollTest, TapClicksARowButADragDoesNot) {
    Build(10);
    // The first row's centre is 70 units below the content top: pixel y 630 - 35.
    engine::Input::QueuePointerDown(0, {270, 595});
    Frame();
    engine::Input::QueuePointerUp(0, {272, 596});
    Frame();
    EXPECT_EQ(clicked, 0);
    clicked = -1;
    Hold({270, 595}, {270, 630}, 3);  // 35 pixels: a scroll, not a tap
    EXPECT_NEAR(ContentY(), 70.f, 0.5f);
    Release({270, 630});
    EXPECT_EQ(clicked, -1);
}

TEST_F(ScrollTest, ScrollbarHidesWhenTheListFitsAndMovesTheList) {
    Build(3);  // 380 units in a 600 view
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    Drag({270, 400}, {270, 500}, 3);
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(ContentY(), 0.f, 0.5f);

    for (int i = 0; i < 5; ++i) {
        auto* row = Rect("more", {0, 1}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {100, 100}, content);
        row->gameObject()->AddComponent<engine::Image>();
    }
    Frame();
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    bar->SetValue(0.f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-4f);
    EXPECT_NEAR(ContentY(), 980.f - 600.f, 0.5f);
}
