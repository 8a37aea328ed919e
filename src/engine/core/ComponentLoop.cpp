#include "engine/core/ComponentLoop.h"

#include "engine/core/Component.h"

namespace engine {

void ComponentLoop::QueueStart(Component* c) {
    if (c->m_startQueued) return;
    c->m_startQueued = true;
    s_pendingStart.push_back(c);
}

void ComponentLoop::RunStarts() {
    // Objects made inside a Start also start in this frame, before the first Update.
    for (int guard = 0; guard < 64 && !s_pendingStart.empty(); ++guard) {
        std::vector<Component*> batch;
        batch.swap(s_pendingStart);
        for (Component* c : batch) {
            if (c) c->RunStart();
        }
    }
}

void ComponentLoop::Join(Component* c) {
    for (int list = 0; list < 3; ++list) {
        if (!(c->m_callbacks & (1 << list)) || c->m_slot[list] >= 0) continue;
        c->m_slot[list] = static_cast<int32_t>(s_lists[list].size());
        s_lists[list].push_back(c);
    }
}

void ComponentLoop::Leave(Component* c) {
    for (int list = 0; list < 3; ++list) {
        if (c->m_slot[list] < 0) continue;
        s_lists[list][c->m_slot[list]] = nullptr;
        c->m_slot[list] = -1;
        s_holes[list] = true;
    }
    if (c->m_startQueued) {
        for (auto& p : s_pendingStart)
            if (p == c) p = nullptr;
        c->m_startQueued = false;
    }
}

void ComponentLoop::RunList(int list) {
    auto& v = s_lists[list];
    const size_t count = v.size();
    s_running = list;
    for (size_t i = 0; i < count; ++i) {
        Component* c = v[i];
        if (!c) continue;
        switch (list) {
            case 0: c->Update(); break;
            case 1: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
    }
    s_running = -1;
    if (s_holes[list]) Compact(list);
}

void ComponentLoop::Compact(int list) {
    auto& v = s_lists[list];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i]) continue;
        v[i]->m_slot[list] = static_cast<int32_t>(out);
        v[out++] = v[i];
    }
    v.resize(out);
    s_holes[list] = false;
}

void ComponentLoop::RunUpdate() { RunList(0); }
void ComponentLoop::RunLateUpdate() { RunList(1); }
void ComponentLoop::RunFixedUpdate() { RunList(2); }
size_t ComponentLoop::UpdateCount() {
    size_t n = 0;
    for (auto* c : s_lists[0]) n += c != nullptr;
    return n;
}

}  // namespace engine
