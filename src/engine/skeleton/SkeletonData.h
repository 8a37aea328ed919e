#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/skeleton/Animation.h"

namespace engine {

// The setup pose of one bone, relative to its parent: position, rotation in degrees
// (counter-clockwise), scale. Bones are stored parents first.
struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float length = 0;
};

enum class BlendMode { Normal, Additive };

// A drawing slot on a bone. Slots are drawn in the order they are stored (first is back);
// `attachment` is the name shown in the setup pose (empty: nothing).
struct SlotData {
    std::string name;
    int bone = 0;
    Color color;
    std::string attachment;
    BlendMode blend = BlendMode::Normal;
};

enum class AttachmentType { Rect, RoundedRect, Circle, Ellipse, Polygon, Polyline, Image };

// What a slot shows: a vector shape or an image, placed in its bone's space by an offset,
// rotation and scale. Shapes are centred on (x, y) unless they list their own points.
struct Attachment {
    std::string name;
    AttachmentType type = AttachmentType::Rect;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 1, height = 1;  // Rect, RoundedRect, Ellipse (diameters), Image
    float radius = 0.5f;          // Circle radius; RoundedRect corner radius
    std::vector<Vector2> points;  // Polygon, Polyline
    bool closed = false;          // Polyline: join the last point to the first
    Color fill = Color::white();  // alpha 0: no fill
    Color stroke = Color::clear();
    float strokeWidth = 0;  // Polyline: the line's width
    std::string image;      // Image: a path under the assets folder (.png or .svg)

    // Triangles in attachment space (before x, y, rotation, scale), three points each,
    // made once when the file is read (ShapeTessellator::Bake) so drawing only transforms.
    std::vector<Vector2> fillMesh, strokeMesh;
    bool baked = false;
};

// Attachments by (slot index, attachment name). A skin looks up its own first, then the
// data's "default" skin.
struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, Attachment> attachments;
    const Attachment* Find(int slot, const std::string& name) const {
        auto it = attachments.find({slot, name});
        return it == attachments.end() ? nullptr : &it->second;
    }
};

// A loaded skeleton file: bones, slots, skins and animations. Immutable once read; shared
// by every Skeleton made from it (SkeletonDataCache holds the shared copies).
struct SkeletonData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;  // skins[0] is "default" when the file has one
    std::vector<Animation> animations;

    int FindBone(const std::string& n) const;
    int FindSlot(const std::string& n) const;
    const Skin* FindSkin(const std::string& n) const;
    const Skin* DefaultSkin() const { return FindSkin("default"); }
    const Animation* FindAnimation(const std::string& n) const;
};

}  // namespace engine
