/*
 * Runs a hold note as a head, a stretched body and a tail, with dots borrowed from the pool along
 * the body. SetupSizeForRear fits the body to the note's duration and lays the dots. Hit leaves
 * the note moving and marks it as held, and Update finishes it once the tail passes the hit point.
 * A landing on the platform swaps in the lost look instead. MoveDownComplete and Retire give the
 * dots back before the hold itself goes.
 */
#include "gameplay/ObstacleHold.h"

#include "common/PoolManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/GlobalManager.h"
#include "gameplay/LineHitManager.h"
#include "gameplay/NodeDecor.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (auto* o = obj.Get()) o->SetActive(on);
}
void SetMask(const engine::Ref<engine::SpriteRenderer>& r, bool outside) {
    if (auto* s = r.Get())
        s->SetMaskInteraction(outside ? engine::SpriteMaskInteraction::VisibleOutsideMask
                                      : engine::SpriteMaskInteraction::None);
}
}  // namespace

// Replaces the base version without calling BaseEnable, so whatever a hold must restart with is
// set here, undoing the masks, sorting and lost look of its last life.
void ObstacleHold::OnEnable() {
    _isKill = false;
    m_isDie = false;
    isColPlatform = false;
    m_countTimeAnimDie = 0;
    m_dotsVisible = true;
    SetSorting("Obstacle", 0);
    if (auto* body = m_rearSpriteRenderer.Get()) body->gameObject()->SetActive(true);
    Show(m_objHead, true);
    SetMask(m_rearSpriteRenderer, false);
    SetMask(m_releaseNodeSpriteRenderer, false);
    if (auto* tail = m_releaseNode.Get(); tail && m_transReleaseNodeHolder)
        tail->transform()->SetPosition(m_transReleaseNodeHolder->position());
    Show(m_releaseNode, true);
    Show(m_lose, false);
    Show(m_rearLose, false);
    Show(m_releaseNodeLose, false);
}

// Without a tail object the hold counts as having no length, and the head's height is used.
float ObstacleHold::TailY() const {
    if (auto* tail = m_releaseNode.Get()) return tail->transform()->position().y;
    return m_trans->position().y;
}

void ObstacleHold::MoveDown() {
    GameManager* gm = Manager();
    const float L = gm ? gm->PathLength() : 0.f;
    // Also guards the division by L below.
    if (L <= 0) return;
    const float a = TailY() - m_trans->position().y;
    m_myTweener.Kill();
    auto done = [this] { MoveDownComplete(); };
    // A hold at least as long as the path must fall further for its tail to get through, so its
    // time grows with the distance and the speed stays the same. With L 10, a duration of 2 and a
    // 15, it falls 20 in 4 s, still 5 units a second.
    if (a < L)
        StartFall(L, GameConfig::SPEED_OBSTACLE_MOVE, done);
    else
        StartFall(a + 5, (a + 5) * GameConfig::SPEED_OBSTACLE_MOVE / L, done);
}

void ObstacleHold::SetupSizeForRear() {
    const float d = NoteData().duration;
    if (d <= 0) return;
    GameManager* gm = Manager();
    engine::SpriteRenderer* body = m_rearSpriteRenderer.Get();
    if (!gm || !body) return;
    engine::Transform* bodyTrans = body->transform()->parent() ? body->transform()->parent() : body->transform();
    // Back to unit scale before measuring, or the stretch from an earlier life would be counted in
    // the height.
    bodyTrans->SetLocalScale({1, 1, 1});
    const float h = body->bounds().size.y;
    // A duration of 1.5 at 4 units a second needs 6 units, so a body 2 high is scaled by 3.
    if (h > 0) bodyTrans->SetLocalScale({1, d * gm->GetDistancePerSecond() / h, 1});
    // Read after the stretch, in case that moved the holder, and before the dots, whose row is
    // measured up to the tail.
    if (auto* tail = m_releaseNode.Get(); tail && m_transReleaseNodeHolder)
        tail->transform()->SetPosition(m_transReleaseNodeHolder->position());
    ReturnDots();
    PoolManager* pool = gm->Pool();
    if (!pool) return;
    const float headY = m_objHead ? m_objHead->transform()->localPosition().y : 0.f;
    const float tailY = m_releaseNode ? m_releaseNode->transform()->localPosition().y : 0.f;
    float y = headY;
    int count = 0;
    // Dots sit 0.4 apart on alternating sides and stop short of the tail: from head 0 to tail 1.8
    // they land at 0.4, 0.8, 1.2 and 1.6. If the pool has none to give, the row just ends early.
    while (y < tailY - 0.4f) {
        y += 0.4f;
        engine::GameObject* dot = pool->GetFreeObject("NodeDecor");
        if (!dot) break;
        dot->transform()->SetParent(m_trans, false);
        dot->transform()->SetLocalPosition({count % 2 == 0 ? -0.2f : 0.2f, y, 0});
        dot->SetActive(true);
        ++count;
        if (auto* decor = dot->GetComponent<NodeDecor>()) {
            if (GlobalManager* global = gm->Global()) decor->SetSprite(global->GetSpriteNodeDecor());
            m_listNodeDecor.push_back(decor);
        }
    }
}

void ObstacleHold::ReturnDots() {
    GameManager* gm = Manager();
    PoolManager* pool = gm ? gm->Pool() : nullptr;
    for (auto& ref : m_listNodeDecor)
        if (NodeDecor* dot = ref.Get()) {
            // Moved under the pool first; left as a child, the dot would share the fate of this
            // hold.
            if (pool) dot->transform()->SetParent(pool->transform(), false);
            dot->gameObject()->SetActive(false);
        }
    m_listNodeDecor.clear();
}

void ObstacleHold::SetMasked(bool outside) {
    SetMask(m_rearSpriteRenderer, outside);
    SetMask(m_releaseNodeSpriteRenderer, outside);
    for (auto& ref : m_listNodeDecor)
        if (NodeDecor* dot = ref.Get()) dot->SetMaskOutside(outside);
}

// Unlike the base version this does not call Force, so the hold keeps moving. The mask setting
// hides whatever part lies inside a sprite mask.
void ObstacleHold::Hit() {
    m_isDie = true;
    ShowEffectHit();
    Show(m_objHead, false);
    SetMasked(true);
    GameManager* gm = Manager();
    if (LineHitManager* lines = gm ? gm->m_lineHitManager.Get() : nullptr) {
        lines->PlayEffectHold(Line());
        lines->PlayEffectHoldStart(Line());
    }
}

void ObstacleHold::Update() {
    StepMotion();
    if (!gameObject()->activeInHierarchy()) return;
    GameManager* gm = Manager();
    // m_isDie means being held here, not finished; a hold that was never hit does not end this
    // way.
    if (m_isDie && gm && TailY() < gm->GetPosHit(Line()).y) {
        gm->SetIsDoneHold(true);
        if (LineHitManager* lines = gm->m_lineHitManager.Get()) {
            lines->StopEffectHoldStart(Line());
            lines->PlayEffectHoldEnd(Line());
        }
        m_myTweener.Kill();
        MoveDownComplete();
        return;
    }
    if (isColPlatform) {
        m_countTimeAnimDie += engine::Time::deltaTime();
        // After landing, the dots flip between shown and hidden each time more than 0.15 s has
        // built up.
        if (m_countTimeAnimDie > 0.15f) {
            m_countTimeAnimDie = 0;
            m_dotsVisible = !m_dotsVisible;
            for (auto& ref : m_listNodeDecor)
                if (NodeDecor* dot = ref.Get()) dot->SetAlpha(m_dotsVisible ? 1.f : 0.f);
        }
    }
}

void ObstacleHold::CollisionWithPlatform() {
    isColPlatform = true;
    SetSorting("UI", 100);
    Show(m_objHead, false);
    Show(m_lose, true);
    if (auto* lostTail = m_releaseNodeLose.Get()) {
        lostTail->SetActive(true);
        if (auto* tail = m_releaseNode.Get()) lostTail->transform()->SetPosition(tail->transform()->position());
    }
    Show(m_releaseNode, false);
    engine::SpriteRenderer* body = m_rearSpriteRenderer.Get();
    engine::Transform* bodyTrans =
        body ? (body->transform()->parent() ? body->transform()->parent() : body->transform()) : nullptr;
    if (bodyTrans) bodyTrans->gameObject()->SetActive(false);
    if (auto* lostBody = m_rearLose.Get()) {
        lostBody->SetActive(true);
        // Copies the stretch, so the lost body matches the scale of the one it replaces.
        if (bodyTrans) lostBody->transform()->SetLocalScale(bodyTrans->localScale());
    }
    // Ends the dots' own fades, which would otherwise overwrite the alpha that Update now blinks.
    for (auto& ref : m_listNodeDecor)
        if (NodeDecor* dot = ref.Get()) dot->StopAnim();
}

void ObstacleHold::MoveDownComplete() {
    if (GameManager* gm = Manager()) gm->RemoveFromLane(this, Line());
    m_myTweener.Kill();
    ReturnDots();
    gameObject()->SetActive(false);
}

// Dots go back first, because the base call deactivates or destroys the object they hang from.
void ObstacleHold::Retire() {
    ReturnDots();
    Obstacle::Retire();
}

void ObstacleHold::OnKill() {
    _isKill = true;
    Obstacle::MoveDownComplete();
    PlayEffectKill();
    GameManager* gm = Manager();
    if (LineHitManager* lines = gm ? gm->m_lineHitManager.Get() : nullptr) lines->StopEffectHoldStart(Line());
    m_listNodeDecor.clear();
    engine::Destroy(gameObject());
}
