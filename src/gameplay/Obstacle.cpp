/*
 * Carries a note along its path, into a fall and, when hit, into a jump off the field, all through
 * the single movement in m_myTweener. Completion callbacks link the stages: MovePathFollow leads
 * to MoveDown, then to MoveDownComplete, which leaves the lane and deactivates the object. Hit
 * breaks that chain, as Force kills the movement and starts the jump. Update steps the movement
 * before anything else. The root transform holds the judged position, while ShiftView offsets only
 * the children that are drawn.
 */
#include "gameplay/Obstacle.h"

#include <random>

#include "common/PoolManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SortingGroup.h"
#include "gameplay/EffectSkelHandle.h"
#include "gameplay/GameManager.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/HitPoint.h"
#include "gameplay/SkeletonHandle.h"

void Obstacle::Awake() {
    m_trans = transform();
    if (!m_sortingGroup) m_sortingGroup = GetComponent<engine::SortingGroup>();
}

void Obstacle::OnEnable() { BaseEnable(); }

void Obstacle::BaseEnable() {
    ResetMe();
    // A life that ended before the jump completed can leave its trail attached, so the next life
    // removes it.
    if (auto* trail = _effectTrail.Get()) engine::Destroy(trail);
    _effectTrail = nullptr;
}

void Obstacle::OnDisable() { BaseDisable(); }

void Obstacle::BaseDisable() {
    m_myTweener.Kill();
    // Takes the visual offset back out, so a reused instance starts with its children in their own
    // places.
    ShiftView({});
}

GameManager* Obstacle::Manager() const { return GameManager::Instance(); }

void Obstacle::PlaySkelState(AnimState state) {
    if (auto* skel = m_skelHandle.Get()) skel->PlayStateAnim(state);
}

void Obstacle::SetSorting(const char* layer, int order) {
    if (auto* group = m_sortingGroup.Get()) {
        group->SetSortingLayerName(layer);
        group->SetSortingOrder(order);
    }
}

void Obstacle::CreateEffect(const char* templateName, engine::Vector3 position) {
    engine::Prefab prefab = engine::PrefabRegistry::Get(templateName);
    if (!prefab) return;
    if (engine::GameObject* fx = engine::Instantiate(prefab)) fx->transform()->SetPosition(position);
}

void Obstacle::PlayPooledEffect(const char* poolName, engine::Vector3 position) {
    GameManager* gm = Manager();
    PoolManager* pool = gm ? gm->Pool() : nullptr;
    if (!pool) return;
    engine::GameObject* fx = pool->GetFreeObject(poolName);
    if (!fx) return;
    fx->transform()->SetPosition(position);
    fx->SetActive(true);
    if (auto* handle = fx->GetComponent<EffectSkelHandle>()) handle->PlayEffect();
}

void Obstacle::StepMotion() {
    if (!m_trans) return;
    engine::Vector3 p;
    // Movements off the level clock advance by frame time and are drawn without an offset.
    if (!m_myTweener.OnClock()) {
        ShiftView({});
        if (m_myTweener.Step(engine::Time::deltaTime(), p)) m_trans->SetPosition(p);
        return;
    }
    GameManager* gm = Manager();
    if (!gm || m_myTweener.Paused()) return;
    const float clock = gm->LevelClockNow();
    // The completion reads where the movement ended (the fall starts there), so the
    // position is set before it runs. A chain is at most path, fall, end.
    for (int i = 0; i < 3 && m_myTweener.OnClock(); ++i) {
        const bool ended = m_myTweener.SampleAt(clock, p);
        m_trans->SetPosition(p);
        if (!ended) {
            // The drawing leads or trails by the distance covered in the offset time: at 10 units
            // a second downwards, an offset of 0.05 s shifts it 0.5 down.
            ShiftView(m_myTweener.VelocityAt(clock) * gm->VisualOffsetSec());
            return;
        }
        // The completion may start the next movement, which the loop then samples at the same
        // clock. If the path ended at 2.00 and the clock reads 2.01, the fall is already 0.01 s
        // old, so no time is lost between stages.
        m_myTweener.Finish();
    }
    if (!m_myTweener.OnClock()) ShiftView({});
}

void Obstacle::ShiftView(engine::Vector3 worldShift) {
    if (!m_trans) return;
    // Children are placed in the root's own space, so the world shift is converted through its
    // rotation and scale.
    const engine::Vector3 local = worldShift == engine::Vector3{}
                                      ? engine::Vector3{}
                                      : m_trans->InverseTransformPoint(m_trans->position() + worldShift);
    if (local == m_viewShiftLocal) return;
    // The root stays where the obstacle is judged; only what it draws moves.
    for (int i = 0; i < m_trans->childCount(); ++i) {
        engine::Transform* child = m_trans->GetChild(i);
        // Removes the old shift before adding the new one, so shifts never pile up: a child at 1.2
        // with an old shift of 0.2 and a new one of 0.3 goes to 1.3.
        child->SetLocalPosition(child->localPosition() - m_viewShiftLocal + local);
    }
    m_viewShiftLocal = local;
}

engine::Vector3 Obstacle::DrawnPosition() const {
    return m_trans ? m_trans->TransformPoint(m_viewShiftLocal) : engine::Vector3{};
}

void Obstacle::Update() {
    StepMotion();
    // A completion run by StepMotion may just have deactivated the object; the rest would then act
    // on a finished life.
    if (!gameObject()->activeInHierarchy()) return;
    if (m_isDie && m_isRotateWhenDie) Rotate();
    CheckScary();
}

void Obstacle::Rotate() {
    auto e = m_trans->localEulerAngles();
    e.z += m_speedRotate;
    m_trans->SetLocalEulerAngles(e);
}

void Obstacle::CheckScary() {
    if (m_isScary || !m_skelHandle) return;
    GameManager* gm = Manager();
    LineHitManager* lines = gm ? gm->m_lineHitManager.Get() : nullptr;
    if (!lines) return;
    // Fires once per life, less than 3 units above the line manager: with that at y -2, as soon as
    // the obstacle is below y 1. ResetMe arms it again.
    if (m_trans->position().y - lines->transform()->position().y < 3.f) {
        m_isScary = true;
        PlaySkelState(AnimState::PreScary);
    }
}

void Obstacle::MovePathFollow(const std::vector<engine::Vector3>& path) {
    if (path.empty()) return;
    m_myPath = path;
    m_trans->SetPosition(path.front());
    if (m_onLevelClock) {
        m_myTweener.StartPathAt(path, GameConfig::SPEED_OBSTACLE_MOVE, m_spawnClock, [this] { MoveDown(); });
        // Places the obstacle where the clock says at once, so one spawned late does not show at
        // the path's start. m_spawnClock must be set before this call.
        StepMotion();
        return;
    }
    m_myTweener.StartPath(path, GameConfig::SPEED_OBSTACLE_MOVE, [this] { MoveDown(); });
    // A tween made during the frame's updates takes its first step in the same frame; so
    // does this movement, or every obstacle would meet its hit point a frame late.
    engine::Vector3 p;
    if (m_myTweener.Step(engine::Time::deltaTime(), p)) m_trans->SetPosition(p);
}

void Obstacle::MoveDown() {
    if (m_myPath.empty()) return;
    GameManager* gm = Manager();
    const float length = gm ? gm->PathLength() : 0.f;
    m_myTweener.Kill();
    // SPEED_OBSTACLE_MOVE is passed as a duration, not a speed, so the fall takes as long as the
    // path did.
    StartFall(length, GameConfig::SPEED_OBSTACLE_MOVE, [this] { MoveDownComplete(); });
}

// On the clock, the fall starts at the previous movement's end time, not at the current time.
// MoveDown has already called Kill by then, so EndClock must still be readable after it.
void Obstacle::StartFall(float distance, float durationSec, std::function<void()> onComplete) {
    if (m_onLevelClock)
        m_myTweener.StartFallAt(m_trans->position(), distance, durationSec, m_myTweener.EndClock(),
                                std::move(onComplete));
    else
        m_myTweener.StartFall(m_trans->position(), distance, durationSec, std::move(onComplete));
}

void Obstacle::MoveDownComplete() {
    if (GameManager* gm = Manager()) gm->RemoveFromLane(this, Line());
    m_myTweener.Kill();
    gameObject()->SetActive(false);
}

bool Obstacle::CheckOver(engine::Vector3 position) const { return m_trans->position().y < position.y; }

// Force reads m_hitRate and ShowEffectHit reads m_hitType, so both must be set before this call.
// Setting m_isDie also lets Update spin the obstacle.
void Obstacle::Hit() {
    m_isDie = true;
    ShowEffectHit();
    Force();
}

void Obstacle::ShowEffectHit() {
    const engine::Vector3 at = m_trans->position();
    switch (m_hitType) {
        case HitByType::Guitar: PlayPooledEffect("FxHit", at); break;
        case HitByType::Hand: PlayPooledEffect("EffectHandHit", at); break;
        case HitByType::Double: CreateEffect("EffectDoubleHit", at); break;
        default: PlayPooledEffect("EffectKickHit", at); break;
    }
}

// _isKill goes first so that Force adds no trail. MoveDownComplete then cancels the jump Hit has
// just started, so a killed obstacle vanishes instead of flying off.
void Obstacle::OnKill() {
    _isKill = true;
    m_hitRate = HitRate::Cool;
    PlayEffectKill();
    Hit();
    MoveDownComplete();
}

void Obstacle::PlayEffectKill() { CreateEffect("FxEnemyExpolosion", m_trans->position()); }

// Throws the obstacle outwards from its lane's hit point, 5 units to the right for the right lane
// and to the left otherwise. Height and duration are drawn separately by rating: for Perfect,
// draws of 0.5 give a height of 5.5 and 1.25 s. A rating of None keeps the defaults of 5 and 1 s.
void Obstacle::Force() {
    auto uniform = [](float a, float b) { return a + (b - a) * GameManager::EffectRandom01(); };
    const bool right = Line() == LineIndex::RightLine;
    m_speedRotate = uniform(8.f, 12.f);
    if (right) m_speedRotate = -m_speedRotate;
    GameManager* gm = Manager();
    engine::Vector3 end = gm ? gm->GetPosHit(Line()) : m_trans->position();
    end.x += right ? 5.f : -5.f;
    end.z = 0;
    m_myTweener.Kill();
    float height = 5.f, duration = 1.f;
    switch (m_hitRate) {
        case HitRate::Perfect:
            height = uniform(5.f, 6.f);
            duration = uniform(1.f, 1.5f);
            break;
        case HitRate::Great:
            height = uniform(4.5f, 5.f);
            duration = uniform(1.f, 1.5f);
            break;
        case HitRate::Cool:
            height = uniform(4.f, 4.5f);
            duration = uniform(1.5f, 2.f);
            break;
        case HitRate::None: break;
    }
    if (m_hitRate == HitRate::Perfect && !_isKill) {
        engine::Prefab trail = engine::PrefabRegistry::Get(right ? "FxTrailRight" : "FxTrailLeft");
        if (trail)
            if (engine::GameObject* fx = engine::Instantiate(trail, m_trans)) {
                fx->transform()->SetLocalPosition({});
                _effectTrail = fx;
            }
    }
    m_myTweener.StartJump(m_trans->position(), end, height, duration, [this] {
        if (auto* trail = _effectTrail.Get()) engine::Destroy(trail);
        _effectTrail = nullptr;
        m_myTweener.Kill();
        gameObject()->SetActive(false);
    });
}

void Obstacle::CollisionWithPlatform() { isColPlatform = true; }

// True from half a unit above the given point: for y -4, anything below -3.5 counts.
bool Obstacle::CheckOverPlatform(engine::Vector3 position) const {
    return m_trans && m_trans->position().y < position.y + 0.5f;
}

// Does not take the obstacle out of its lane, unlike MoveDownComplete, so the caller has to deal
// with the lane.
void Obstacle::Retire() {
    if (isBonus) {
        engine::Destroy(gameObject());
        return;
    }
    m_myTweener.Kill();
    gameObject()->SetActive(false);
}

void Obstacle::StopMovement() {
    BaseDisable();
    StopAllCoroutines();
    // An obstacle that has landed on the platform keeps its animation running.
    if (!isColPlatform)
        if (auto* skel = m_skelHandle.Get()) skel->StopAnim();
}

// Either the template's kind or the note's own type is enough.
bool Obstacle::IsTapNode() const {
    return m_obstacleData.m_type == ObstacleType::Tap || m_obstacleData.m_noteData.type == 0;
}

bool Obstacle::IsHoldNode() const {
    return m_obstacleData.m_type == ObstacleType::Hold || m_obstacleData.m_noteData.type == 1;
}

// Clears what belongs to one life; the note data, path and spawn counter stay. The skeleton is
// activated before its animation is started.
void Obstacle::ResetMe() {
    _isKill = false;
    m_isScary = false;
    m_isDie = false;
    isColPlatform = false;
    m_hitRate = HitRate::None;
    if (m_trans) m_trans->SetLocalEulerAngles({});
    if (auto* skel = m_skelHandle.Get()) {
        skel->gameObject()->SetActive(true);
        skel->PlayStateAnim(AnimState::Normal);
    }
}

void Obstacle::ChangeSkin(const std::string& name) {
    if (auto* skel = m_skelHandle.Get()) skel->ChangeSkin(name);
}
