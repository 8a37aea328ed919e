#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

// Base of every dialog. Its object's first child is the content root that scales; the
// dark "BG" layer is made behind it when the popup opens. Made through PopupHelper from a
// template under a canvas (or another popup), it opens on InitPopup and destroys its
// object once the close animation has played back to the start. The animation runs on
// unscaled time, so popups move while the game is paused. Lives until it closes or its
// parent goes away (then it dies quietly, with no OnClosed).
//   made -> opening -> shown (OnShow) -> closing -> destroyed (OnClosed just before)
// Closing while opening reverses from where the animation is.
class Popup : public engine::Component {
public:
    float _backgroundAlpha = 0.75f;
    std::function<void()> OnClosed;
    std::function<void()> OnShow;

    // Builds the open animation and starts it. Overrides call the base first.
    virtual void InitPopup();
    // Closes the popup: the open animation played backwards.
    virtual void OnClickPopupBackground();

    // Where the popup is in its life (tests, and callers that must not close twice).
    bool IsOpening() const;
    bool IsShown() const { return m_shown; }
    bool IsClosing() const;
    const engine::Sequence& transitionSequence() const { return _transitionSequence; }

    // Finishes a close asked for before the animation moved: played backwards from its
    // very start, the sequence would only pause there and the popup would stay for ever.
    void Update() override;

protected:
    virtual void InitTransitionTween();
    virtual void OnPopupShow();
    virtual void OnPopupClosed();

    engine::Sequence _transitionSequence;

private:
    bool m_shown = false;
    bool m_closed = false;
};
