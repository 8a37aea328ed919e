/*
 * Measures and places stacked children, and sizes rects to their content. VerticalLayoutGroup uses
 * ChildHeight both to total the stack and to step from child to child, so the two agree. Heights
 * and positions are in the parent's units, with each child's scale included, and are divided by
 * that scale where they become a child's sizeDelta.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Looks at the child's own active flag, so a stack can be measured even under an inactive parent.
bool InLayout(const GameObject* child) {
    if (!child->activeSelf() || !child->GetComponent<RectTransform>()) return false;
    auto* le = child->GetComponent<LayoutElement>();
    return !(le && le->isActiveAndEnabled() && le->ignoreLayout);
}

// The first source that applies wins. A nested group or text counts by its preferred height only
// if a fitter will size it so; that value is asked for directly and does not depend on the fitter
// having run.
float ChildHeight(const GameObject* child) {
    // 0 is a valid preferred height; negative values fall through.
    if (auto* le = child->GetComponent<LayoutElement>(); le && le->isActiveAndEnabled() && le->preferredHeight >= 0)
        return le->preferredHeight;
    if (auto* g = child->GetComponent<VerticalLayoutGroup>(); g && g->isActiveAndEnabled()) {
        if (auto* f = child->GetComponent<ContentSizeFitter>();
            f && f->isActiveAndEnabled() && f->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
            return g->preferredHeight();
    }
    if (auto* t = child->GetComponent<Text>(); t && t->isActiveAndEnabled()) {
        if (auto* f = child->GetComponent<ContentSizeFitter>();
            f && f->isActiveAndEnabled() && f->verticalFit == ContentSizeFitter::FitMode::PreferredSize)
            return t->preferredHeight();
    }
    Vector3 s = child->transform()->localScale();
    return child->GetComponent<RectTransform>()->rect().height * s.y;
}
}  // namespace

float VerticalLayoutGroup::preferredHeight() const {
    float h = static_cast<float>(padding.top + padding.bottom);
    int n = 0;
    for (auto& c : gameObject()->children())
        if (InLayout(c.get())) {
            h += ChildHeight(c.get());
            ++n;
        }
    // Gaps lie only between children: padding 10 + 10, three children of 50 and spacing 5 give 20
    // + 150 + 10 = 180.
    if (n > 1) h += spacing * static_cast<float>(n - 1);
    return h;
}

void VerticalLayoutGroup::SetLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->rect();
    const float innerW = r.width - static_cast<float>(padding.left + padding.right);
    const float stack = preferredHeight() - static_cast<float>(padding.top + padding.bottom);
    const float innerH = r.height - static_cast<float>(padding.top + padding.bottom);
    // Reads the alignment as a 3 x 3 grid, row first: value 5 is row 1, column 2. This relies on
    // the numbering of TextAnchor.
    int row = static_cast<int>(childAlignment) / 3, col = static_cast<int>(childAlignment) % 3;
    float y = static_cast<float>(padding.top);  // distance from the top edge
    // The free space is negative when the stack is taller than the rect; a centred stack then
    // sticks out equally at both ends.
    if (row == 1) y += (innerH - stack) * 0.5f;
    if (row == 2) y += innerH - stack;
    for (auto& c : gameObject()->children()) {
        if (!InLayout(c.get())) continue;
        auto* crt = c->GetComponent<RectTransform>();
        float h = ChildHeight(c.get());
        Vector3 s = c->transform()->localScale();
        // A zero scale is treated as 1 to avoid dividing by zero.
        float sy = s.y != 0 ? s.y : 1.f;
        crt->SetAnchorMin({0, 1});
        crt->SetAnchorMax({0, 1});
        // Read after the anchors are collapsed to a point, so this is the child's sizeDelta width
        // without any stretch from the parent.
        float w = crt->rect().width;
        if (childControlWidth && childForceExpandWidth) w = innerW / (s.x != 0 ? s.x : 1.f);
        crt->SetSizeDelta({w, h / sy});
        float x = static_cast<float>(padding.left);
        float ws = w * (s.x != 0 ? s.x : 1.f);
        if (col == 1) x += (innerW - ws) * 0.5f;
        if (col == 2) x += innerW - ws;
        Vector2 p = crt->pivot();
        // Positions the pivot, measured from the parent's top left with y up, hence the minus: y
        // 10, height 50 and pivot 0.5 give -35.
        crt->SetAnchoredPosition({x + ws * p.x, -(y + h * (1.f - p.y))});
        y += h + spacing;
    }
}

// Height comes from an enabled group first, then a text; width comes from a text only. With
// neither, the rect is left alone.
void ContentSizeFitter::SetLayout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (verticalFit == FitMode::PreferredSize) {
        if (auto* g = GetComponent<VerticalLayoutGroup>(); g && g->isActiveAndEnabled())
            rt->SetSizeWithCurrentAnchors(1, g->preferredHeight());
        else if (auto* t = GetComponent<Text>(); t && t->isActiveAndEnabled())
            rt->SetSizeWithCurrentAnchors(1, t->preferredHeight());
    }
    if (horizontalFit == FitMode::PreferredSize)
        if (auto* t = GetComponent<Text>(); t && t->isActiveAndEnabled())
            rt->SetSizeWithCurrentAnchors(0, t->preferredWidth());
}

}  // namespace engine
