/*
 * Keeps one call list per callback kind, and each component remembers its position in m_slot, so
 * Leave can blank its entries without a search. Components wait in pendingStart until RunStarts
 * runs their Start, and then join the lists their callback bits name.
 */
#include "engine/core/ComponentLoop.h"

#include "engine/core/Component.h"

namespace engine {

void ComponentLoop::QueueStart(Component* c) {
    if (c->m_startQueued) return;
    c->m_startQueued = true;
    S().pendingStart.push_back(c);
}

void ComponentLoop::RunStarts() {
    // Objects made inside a Start also start in this frame, before the first Update.
    for (int guard = 0; guard < 64 && !S().pendingStart.empty(); ++guard) {
        std::vector<Component*> batch;
        // Swapped out so that a Start which queues others does not grow the vector being walked.
        // Those run in the next round; after 64 rounds the rest wait for the next call.
        batch.swap(S().pendingStart);
        for (Component* c : batch) {
            if (c) c->RunStart();
        }
    }
}

void ComponentLoop::Join(Component* c) {
    for (int list = 0; list < 3; ++list) {
        // List numbers match the callback bits: a mask of 5 joins lists 0 and 2. A slot already
        // held is skipped, so no component is listed twice.
        if (!(c->m_callbacks & (1 << list)) || c->m_slot[list] >= 0) continue;
        c->m_slot[list] = static_cast<int32_t>(S().lists[list].size());
        S().lists[list].push_back(c);
    }
}

void ComponentLoop::Leave(Component* c) {
    for (int list = 0; list < 3; ++list) {
        if (c->m_slot[list] < 0) continue;
        S().lists[list][c->m_slot[list]] = nullptr;
        c->m_slot[list] = -1;
        S().holes[list] = true;
    }
    if (c->m_startQueued) {
        for (auto& p : S().pendingStart)
            if (p == c) p = nullptr;
        c->m_startQueued = false;
    }
}

void ComponentLoop::RunList(int list) {
    auto& v = S().lists[list];
    // The count is taken up front and entries are read by index, because a Join during the pass
    // may append and reallocate the vector.
    const size_t count = v.size();
    S().running = list;
    for (size_t i = 0; i < count; ++i) {
        Component* c = v[i];
        if (!c) continue;
        switch (list) {
            case 0: c->Update(); break;
            case 1: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
    }
    S().running = -1;
    if (S().holes[list]) Compact(list);
}

void ComponentLoop::Compact(int list) {
    auto& v = S().lists[list];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        v[i]->m_slot[list] = static_cast<int32_t>(out);
        // Survivors slide down in order: A, null, B becomes A, B, and B's slot goes from 2 to 1.
        v[out++] = v[i];
    }
    v.resize(out);
    S().holes[list] = false;
}

void ComponentLoop::RunUpdate() { RunList(0); }
void ComponentLoop::RunLateUpdate() { RunList(1); }
void ComponentLoop::RunFixedUpdate() { RunList(2); }
size_t ComponentLoop::UpdateCount() {
    size_t n = 0;
    for (auto* c : S().lists[0]) n += c != nullptr;
    return n;
}

}  // namespace engine
