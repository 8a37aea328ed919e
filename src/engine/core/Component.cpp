/*
 * Turns changes of the enabled flag and of the object's active state into lifecycle hooks, and
 * tells ComponentLoop when to begin or stop calling the component. Refresh compares the wanted
 * state with m_live and acts on a difference.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentLoop.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() { ComponentLoop::Leave(this); }

Transform* Component::transform() const { return m_gameObject->transform(); }
const std::string& Component::name() const { return m_gameObject->name(); }

void Component::SetEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    GameObject::NoteStructureEdit();
    Refresh();
}

void Component::Refresh() {
    const bool objectActive = m_gameObject->activeInHierarchy() && !m_destroying;
    if (objectActive && !m_awoken) {
        m_awoken = true;
        Awake();
        // Awake may have deactivated or destroyed the object.
        if (!m_gameObject->activeInHierarchy() || m_destroying) return;
    }
    const bool shouldLive = objectActive && m_enabled;
    if (shouldLive == m_live) return;
    // Set before the hooks run, so a Refresh from inside OnEnable or OnDisable sees the new state
    // and does not call the same hook again.
    m_live = shouldLive;
    if (shouldLive) {
        OnEnable();
        if (!m_live) return;  // OnEnable turned it off again
        // A component that has started rejoins its lists at once; a new one waits for RunStarts,
        // which keeps Start ahead of its first Update.
        if (m_started)
            ComponentLoop::Join(this);
        else
            ComponentLoop::QueueStart(this);
    } else {
        ComponentLoop::Leave(this);
        OnDisable();
    }
}

void Component::BeginDestroy() {
    m_destroying = true;
    GameObject::NoteStructureEdit();
    if (m_live) {
        m_live = false;
        ComponentLoop::Leave(this);
        OnDisable();
    }
    ComponentLoop::Leave(this);
}

void Component::FinishDestroy() {
    if (m_awoken) OnDestroy();
    ObjectRegistry::NotifyDestroyed(GetInstanceID());
}

void Component::RunStart() {
    m_startQueued = false;
    // When not live, m_started stays false, so the next enable queues the start again.
    if (!m_live || m_started) return;
    m_started = true;
    Start();
    if (m_live) ComponentLoop::Join(this);
}

}  // namespace engine
