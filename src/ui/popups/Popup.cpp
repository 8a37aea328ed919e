#include "ui/popups/Popup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tweens.h"
#include "services/Development.h"
#include "ui/popups/PopupTransition.h"

void Popup::InitPopup() {
    engine::Transform* root = transform();
    if (root->childCount() == 0) {
        Development::Log("TODO: Popup:" + gameObject()->name() + " need a root object as child", LogType::Warning);
        return;
    }
    _transitionSequence.Kill();
    _transitionSequence = engine::Tweens::NewSequence();
    // The callbacks find the popup again: the sequence dies quietly with its object, but
    // a callback must never reach a popup that is gone.
    engine::Ref<Popup> self(this);
    _transitionSequence.SetAutoKill(false)
        .SetUpdate(true)
        .SetTarget(gameObject())
        .OnComplete([self] {
            if (Popup* p = self.Get()) p->OnPopupShow();
        })
        .OnRewind([self] {
            if (Popup* p = self.Get()) p->OnPopupClosed();
        });
    InitTransitionTween();
}

void Popup::InitTransitionTween() {
    _transitionSequence.Append(PopupTransition::ScalePopup(transform()->GetChild(0)))
        .Join(PopupTransition::FadeBackground(transform(), _backgroundAlpha));
}

void Popup::OnClickPopupBackground() { _transitionSequence.PlayBackwards(); }

bool Popup::IsOpening() const {
    return _transitionSequence.IsActive() && !_transitionSequence.IsBackwards() && !_transitionSequence.IsComplete();
}

bool Popup::IsClosing() const { return _transitionSequence.IsActive() && _transitionSequence.IsBackwards(); }

void Popup::Update() {
    if (!m_closed && _transitionSequence.IsActive() && _transitionSequence.IsBackwards() &&
        _transitionSequence.Elapsed() <= 0)
        OnPopupClosed();
}

void Popup::OnPopupShow() {
    m_shown = true;
    if (OnShow) OnShow();
}

void Popup::OnPopupClosed() {
    if (m_closed) return;
    m_closed = true;
    m_shown = false;
    // A handler may open another popup or close the scene; the object goes either way.
    if (auto onClosed = OnClosed) onClosed();
    engine::Destroy(gameObject());
}
