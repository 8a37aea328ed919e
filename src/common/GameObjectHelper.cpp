/*
 * Instantiates templates and ties delayed calls to an object by making that object the tween's id,
 * which is how KillTweens finds them again. A failed instantiation comes back as null.
 */
#include "common/GameObjectHelper.h"

#include "engine/tween/Tweens.h"

engine::GameObject* GameObjectHelper::Create(const engine::Prefab& prefab, float postion_x, float postion_y,
                                             float postion_z) {
    engine::GameObject* go = engine::Instantiate(prefab, nullptr);
    if (go) go->transform()->SetPosition({postion_x, postion_y, postion_z});
    return go;
}

engine::GameObject* GameObjectHelper::Create(const engine::Prefab& prefab, engine::Transform* parent) {
    engine::GameObject* go = engine::Instantiate(prefab, parent);
    if (go) go->transform()->SetLocalPosition({0, 0, 0});
    return go;
}

engine::GameObject* GameObjectHelper::CreateUI(const engine::Prefab& prefab, engine::Transform* parent) {
    return engine::Instantiate(prefab, parent);
}

void GameObjectHelper::SetScaleXY(engine::Transform* transform, float scaleXY) {
    if (!transform) return;
    engine::Vector3 s = transform->localScale();
    transform->SetLocalScale({scaleXY, scaleXY, s.z});
}

engine::Tween GameObjectHelper::DelayCall(engine::GameObject* go, float delay, std::function<void()> callback) {
    // The callback runs before DelayCall returns, so the caller has no chance to cancel it.
    if (delay <= 0) {
        if (callback) callback();
        return {};
    }
    engine::Tween t = engine::Tweens::DelayedCall(delay, std::move(callback));
    // Without an object the tween gets no id here, so KillTweens cannot reach it and the caller
    // must keep the returned tween to stop it.
    if (go) t.SetId(go).SetTarget(go);
    return t;
}

void GameObjectHelper::KillTweens(engine::GameObject* go) {
    if (go) engine::Tweens::Kill(go);
}
