#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gameplay/GameConfig.h"
#include "gameplay/ObstacleData.h"
#include "gameplay/ObstacleMotion.h"

namespace engine {
class GameObject;
class Transform;
class SortingGroup;
}  // namespace engine

class GameManager;
class SkeletonHandle;
enum class AnimState : int32_t;

// The on-screen form of one note: travels its lane path to the hit point, then falls; is
// hit (and flies away), killed by the power attack, or lands on the platform (a miss).
// The base of the obstacle kinds. A component of a pooled template instance: it lives as
// long as its scene and is reused; deactivating it returns it to the pool.
class Obstacle : public engine::Component {
public:
    bool isBonus = false;
    bool isColPlatform = false;
    engine::Ref<SkeletonHandle> m_skelHandle;
    ObstacleData m_obstacleData;
    bool m_isRotateWhenDie = true;
    bool m_isDie = false;
    HitByType m_hitType = HitByType::Invalid;
    bool _isKill = false;
    engine::Ref<engine::GameObject> _effectTrail;
    HitRate m_hitRate = HitRate::None;
    engine::Transform* m_trans = nullptr;
    ObstacleMotion m_myTweener;
    std::vector<engine::Vector3> m_myPath;
    float m_speedRotate = 0;
    bool m_isScary = false;
    engine::Ref<engine::SortingGroup> m_sortingGroup;
    // Counts spawns over the pooled instance's lives, so a watcher can tell two lives apart.
    uint64_t m_spawnSerial = 0;
    // Set by the spawner: the path and the fall after it run on the level clock from this
    // time (the note's `timeAppear`), not on summed frame times.
    bool m_onLevelClock = false;
    float m_spawnClock = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    virtual void MoveDown();
    virtual void MoveDownComplete();
    void MovePathFollow(const std::vector<engine::Vector3>& path);
    bool CheckOver(engine::Vector3 position) const;
    virtual void Hit();
    virtual void ShowEffectHit();
    virtual void OnKill();
    virtual void PlayEffectKill();
    virtual void Force();
    virtual void SetupSizeForRear() {}
    virtual void CheckScary();
    virtual void CollisionWithPlatform();

    void StopMovement();
    // Takes the obstacle off the field at once, wherever it is in its life (a restart or
    // a revive): back to the pool with everything it borrowed, or gone if made per use.
    virtual void Retire();
    bool IsTapNode() const;
    bool IsHoldNode() const;
    bool CheckOverPlatform(engine::Vector3 position) const;
    void ResetMe();
    void Rotate();
    void PauseMove() { m_myTweener.SetPaused(true); }
    void ResumeMove() { m_myTweener.SetPaused(false); }
    void ChangeSkin(const std::string& name);
    const Korvalin::Data::NoteData& NoteData() const { return m_obstacleData.m_noteData; }
    void SetNoteData(const Korvalin::Data::NoteData& note) { m_obstacleData.m_noteData = note; }
    LineIndex Line() const { return m_obstacleData.m_line; }
    void SetLine(LineIndex line) { m_obstacleData.m_line = line; }
    engine::Transform* Trans() const { return m_trans; }
    // Where the obstacle is drawn: its judged position moved by the player's visual offset.
    engine::Vector3 DrawnPosition() const;
    bool IsDie() const { return m_isDie; }

protected:
    GameManager* Manager() const;
    // Moves the obstacle's children (its drawing) by `worldShift` from the root.
    void ShiftView(engine::Vector3 worldShift);
    void PlaySkelState(AnimState state);
    // The sorting layer and order of the obstacle's drawing group.
    void SetSorting(const char* layer, int order);
    // Creates a one-shot effect from the template catalog at a world position.
    void CreateEffect(const char* templateName, engine::Vector3 position);
    // Takes a pooled skeletal effect, places it and plays it.
    void PlayPooledEffect(const char* poolName, engine::Vector3 position);
    void BaseEnable();
    void BaseDisable();
    // Moves the obstacle to where its movement is this frame: at the level clock for a
    // movement on the clock (handing on to the next movement of a chain at the same
    // clock), by the frame time otherwise.
    void StepMotion();
    // The straight fall after the path, on the clock when the path was: it begins where
    // and when the path ended.
    void StartFall(float distance, float durationSec, std::function<void()> onComplete);

    bool m_disabledByPool = false;

private:
    engine::Vector3 m_viewShiftLocal;
};
