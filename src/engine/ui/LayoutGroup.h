#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Per-child sizes a layout group uses instead of the child's own rect. A UI component.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1, preferredHeight = -1;  // -1: not set
};

// Stacks its active children top to bottom: padding, spacing, alignment of the stack
// within its rect, and optionally child widths set to the rect's width. Child heights are
// their LayoutElement preferred height, a Text's preferred height, or their own height.
// It sets the children's anchors to the top left corner and their positions; it runs in
// the layout pass, children first. A UI component.
class VerticalLayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childForceExpandWidth = true;  // with childControlWidth: children span the width

    // Height of the stack: padding + children + spacing.
    float preferredHeight() const;
    void SetLayout();
};

// Sizes its rect to its content: a vertical layout group's stack or a text's preferred
// size. A UI component, run in the layout pass.
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayout();
};

}  // namespace engine
