#pragma once

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/tween/Tween.h"

// Small scene-object helpers shared by gameplay and presentation: copies of object
// templates, delayed calls owned by an object, and transform and colour touches. Static.
class GameObjectHelper {
public:
    // A copy of `prefab` at the scene root, placed at that world position.
    static engine::GameObject* Create(const engine::Prefab& prefab, float postion_x, float postion_y, float postion_z);
    // A copy under `parent` with its local position at zero.
    static engine::GameObject* Create(const engine::Prefab& prefab, engine::Transform* parent);
    // A copy under `parent` keeping the template's own local layout (scale, position):
    // a template's builder sets those values itself, so the copy already carries them.
    static engine::GameObject* CreateUI(const engine::Prefab& prefab, engine::Transform* parent);

    // Calls `callback` after `delay` seconds of scaled game time, as a tween with `go` as
    // its id: KillTweens(go) cancels it, and so does destroying `go`. A delay of 0 or less
    // calls back at once and returns an empty tween.
    static engine::Tween DelayCall(engine::GameObject* go, float delay, std::function<void()> callback);
    // Kills every tween whose id (or target) is `go`, without completing them.
    static void KillTweens(engine::GameObject* go);

    // Sets the local scale's x and y, keeping z.
    static void SetScaleXY(engine::Transform* transform, float scaleXY);
    // Sets the alpha of anything with color() / SetColor(Color) (images, texts, sprites).
    template <class TImage>
    static void SetAlpha(TImage* image, float alpha) {
        if (!image) return;
        image->SetColor(image->color().WithAlpha(alpha));
    }
    // Calls `callback` with each direct child's T, in child order, for the children that have one.
    template <class T>
    static void GetComponentChild(engine::Transform* transform, const std::function<void(T*)>& callback) {
        if (!transform || !callback) return;
        for (int i = 0; i < transform->childCount(); ++i)
            if (T* t = transform->GetChild(i)->template GetComponent<T>()) callback(t);
    }
    // True when the object faces left (negative local x scale).
    static bool LeftDir(const engine::Transform* transform) { return transform && transform->localScale().x < 0; }
};
