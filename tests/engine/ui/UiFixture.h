/*
 * Gives UI tests a running app, one root canvas, a helper that builds rects under it and a helper
 * that steps time. SetUp has to run before Rect or Frame is used, since both work on the canvas
 * and app it creates.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

// A headless 540 x 960 play field with an empty scene and a root canvas (reference
// 1080 x 1920, so one canvas unit is half a pixel).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::SceneManager::RegisterScene("UiTest", [](engine::Scene&) {});
        engine::SceneManager::LoadSceneNow("UiTest");
        platform = std::make_unique<engine::HeadlessPlatform>(540, 960);
        app = std::make_unique<engine::App>(platform.get());
        canvasObject = engine::CreateUIObject("Canvas", nullptr);
        canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->UpdateLayout();
    }

    // A child rect of `parent` (the canvas when null).
    engine::RectTransform* Rect(const char* name, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 sizeDelta,
                                engine::RectTransform* parent = nullptr) {
        auto* go = engine::CreateUIObject(name, parent ? parent->transform() : canvasObject->transform());
        auto* rt = go->GetComponent<engine::RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(sizeDelta);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    // Steps a fixed sixtieth of a second, so tests measure time in calls: 120 calls are two
    // seconds, however long they really take.
    void Frame() { app->Frame(1.f / 60.f); }

    // Declared before app, so it is destroyed after it: members go in reverse order, and the app
    // was handed this object's raw pointer.
    std::unique_ptr<engine::HeadlessPlatform> platform;
    std::unique_ptr<engine::App> app;
    // The fixture never deletes these two pointers; they only refer to what SetUp created.
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
};
