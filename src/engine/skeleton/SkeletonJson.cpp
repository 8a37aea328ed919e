/*
 * Turns skeleton JSON into a SkeletonData with names resolved to indices. ReadFile loads the bytes
 * and passes them to ReadText, which parses the JSON and runs Parse over it. Parse reads bones,
 * slots, skins and animations in that order, because each later section refers to earlier ones by
 * name and looks them up in the data built so far. The helpers report bad content by throwing, and
 * ReadText turns the exception into nullptr and a message, so a half-built skeleton is not
 * returned.
 */
#include "engine/skeleton/SkeletonJson.h"

#include "engine/platform/Files.h"
#include "engine/skeleton/SkeletonGeometry.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {

using nlohmann::json;

// Derives from std::runtime_error so that the one std::exception handler in ReadText takes it
// together with the JSON library's own errors.
struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A missing key and an explicit null both give the fallback; a value of another type is an error
// rather than a silent default. On a JSON value that is not an object, find returns end(), so the
// fallback applies there too.
float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw ParseError(std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

// Follows the rules of Num. Callers that pass no fallback get an empty string for an absent field
// and use that to detect it.
std::string Str(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw ParseError(std::string("\"") + key + "\" must be a string");
    return it->get<std::string>();
}

Color ParseColor(const std::string& text) {
    // The size test comes first so that text[0] exists. The digits are checked before std::stoul
    // because it would accept a sign or leading spaces and stop quietly at the first bad
    // character. The unsigned char cast keeps std::isxdigit defined for bytes above 127.
    const bool ok =
        (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!ok) throw ParseError("colour \"" + text + "\" is not #RRGGBB or #RRGGBBAA");
    uint32_t v = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    // Six digits carry no alpha, so they move up one byte and get full opacity: "#102030" reads as
    // 0x102030 and becomes 0x102030ff.
    if (text.size() == 7) v = (v << 8) | 0xff;
    return Color::FromHex(v);
}

// Only an absent or empty colour takes the fallback; a malformed one still throws in ParseColor.
Color ColorField(const json& j, const char* key, Color fallback) {
    const std::string s = Str(j, key);
    return s.empty() ? fallback : ParseColor(s);
}

// Reads the optional "curve" of a key. With no curve, or with "linear", the default-constructed
// Curve is returned unchanged.
Curve ParseCurve(const json& key) {
    Curve c;
    auto it = key.find("curve");
    if (it == key.end() || it->is_null()) return c;
    if (it->is_string()) {
        const auto s = it->get<std::string>();
        if (s == "stepped")
            c.type = Curve::Type::Stepped;
        else if (s != "linear")
            throw ParseError("unknown curve \"" + s + "\"");
        return c;
    }
    if (!it->is_array() || it->size() != 4) throw ParseError("a bezier curve is [cx1, cy1, cx2, cy2]");
    c.type = Curve::Type::Bezier;
    // The x controls are held in [0, 1] so that time cannot run backwards along the curve. The y
    // controls stay free, which lets a value overshoot: [1.5, -0.2, 0.5, 1.2] is stored as 1,
    // -0.2, 0.5, 1.2.
    c.cx1 = std::clamp((*it)[0].get<float>(), 0.f, 1.f);
    c.cy1 = (*it)[1].get<float>();
    c.cx2 = std::clamp((*it)[2].get<float>(), 0.f, 1.f);
    c.cy2 = (*it)[3].get<float>();
    return c;
}

AttachmentType ParseType(const std::string& s) {
    if (s == "rect") return AttachmentType::Rect;
    if (s == "roundrect") return AttachmentType::RoundedRect;
    if (s == "circle") return AttachmentType::Circle;
    if (s == "ellipse") return AttachmentType::Ellipse;
    if (s == "polygon") return AttachmentType::Polygon;
    if (s == "polyline") return AttachmentType::Polyline;
    if (s == "image") return AttachmentType::Image;
    throw ParseError("unknown attachment type \"" + s + "\"");
}

Attachment ParseAttachment(const std::string& name, const json& j) {
    if (!j.is_object()) throw ParseError("attachment \"" + name + "\" must be an object");
    Attachment a;
    a.name = name;
    // The type has to be known first, since the defaults for radius, fill, stroke and stroke width
    // below depend on it.
    a.type = ParseType(Str(j, "type", "rect"));
    a.x = Num(j, "x", 0);
    a.y = Num(j, "y", 0);
    a.rotation = Num(j, "rotation", 0);
    a.scaleX = Num(j, "scaleX", 1);
    a.scaleY = Num(j, "scaleY", 1);
    a.width = Num(j, "width", 1);
    a.height = Num(j, "height", 1);
    a.radius = Num(j, "radius", a.type == AttachmentType::RoundedRect ? 0.1f : 0.5f);
    // A polyline defaults to a white stroke 0.05 wide and no fill, the other types to a white fill
    // and no stroke. A rect that gives only a "stroke" colour still has width 0, so it needs its
    // own "strokeWidth".
    a.fill = ColorField(j, "fill", a.type == AttachmentType::Polyline ? Color::clear() : Color::white());
    a.stroke = ColorField(j, "stroke", a.type == AttachmentType::Polyline ? Color::white() : Color::clear());
    a.strokeWidth = Num(j, "strokeWidth", a.type == AttachmentType::Polyline ? 0.05f : 0.f);
    a.closed = j.value("closed", false);
    a.image = Str(j, "path");
    if (auto it = j.find("points"); it != j.end()) {
        // The list is flat, so [0, 0, 1, 0, 1, 1] makes three points. Rejecting an odd count keeps
        // the i + 1 access below within the array.
        if (!it->is_array() || it->size() % 2) throw ParseError("\"points\" of \"" + name + "\" is [x, y, x, y, ...]");
        for (size_t i = 0; i < it->size(); i += 2)
            a.points.push_back({(*it)[i].get<float>(), (*it)[i + 1].get<float>()});
    }
    // The minimum counts are checked after reading, so a polygon or polyline with no "points"
    // field at all is refused here as well.
    if (a.type == AttachmentType::Polygon && a.points.size() < 3)
        throw ParseError("polygon \"" + name + "\" needs at least three points");
    if (a.type == AttachmentType::Polyline && a.points.size() < 2)
        throw ParseError("polyline \"" + name + "\" needs at least two points");
    if (a.type == AttachmentType::Image && a.image.empty()) throw ParseError("image \"" + name + "\" has no \"path\"");
    return a;
}

// Needs data.slots to be complete, because slot names are turned into indices here. Appends one
// skin, and only after all its attachments have parsed.
void ParseSkin(SkeletonData& data, const std::string& skinName, const json& slots) {
    if (!slots.is_object()) throw ParseError("skin \"" + skinName + "\" must map slots to attachments");
    Skin skin;
    skin.name = skinName;
    for (auto& [slotName, atts] : slots.items()) {
        const int slot = data.FindSlot(slotName);
        if (slot < 0) throw ParseError("skin \"" + skinName + "\" names unknown slot \"" + slotName + "\"");
        if (!atts.is_object())
            throw ParseError("skin \"" + skinName + "\" slot \"" + slotName + "\" must be an object");
        for (auto& [attName, att] : atts.items()) {
            Attachment a = ParseAttachment(attName, att);
            // The fill and stroke meshes are built once at load, after every field of the
            // attachment is set and before it is moved into the skin.
            ShapeTessellator::Bake(a);
            // The key pairs the slot index with the name, so two slots may each have an attachment
            // of the same name.
            skin.attachments[{slot, attName}] = std::move(a);
        }
    }
    data.skins.push_back(std::move(skin));
}

// Never returns an empty list; ParseAnimation relies on that when it takes the last key's time.
std::vector<Timeline::Key> ParseKeys(const json& arr, Timeline::Kind kind) {
    if (!arr.is_array() || arr.empty()) throw ParseError("a timeline is a non-empty array of keys");
    std::vector<Timeline::Key> keys;
    for (const auto& k : arr) {
        if (!k.is_object()) throw ParseError("a key must be an object");
        Timeline::Key key;
        key.time = Num(k, "time", 0);
        if (key.time < 0) throw ParseError("key times cannot be negative");
        key.curve = ParseCurve(k);
        // A missing component takes the neutral value of its kind: 0 for angles and offsets, 1 for
        // scales, opaque white for colours. An attachment key without a name keeps an empty
        // string.
        switch (kind) {
            case Timeline::Kind::Rotate: key.v[0] = Num(k, "angle", 0); break;
            case Timeline::Kind::Translate:
                key.v[0] = Num(k, "x", 0);
                key.v[1] = Num(k, "y", 0);
                break;
            case Timeline::Kind::Scale:
                key.v[0] = Num(k, "x", 1);
                key.v[1] = Num(k, "y", 1);
                break;
            case Timeline::Kind::Color: {
                const Color c = ParseColor(Str(k, "color", "#ffffffff"));
                key.v[0] = c.r, key.v[1] = c.g, key.v[2] = c.b, key.v[3] = c.a;
                break;
            }
            case Timeline::Kind::Attachment: key.name = Str(k, "name"); break;
        }
        keys.push_back(std::move(key));
    }
    // Keys may come in any order in the file. The sort is stable so that keys at the same time
    // keep their written order, and afterwards the last key holds the greatest time.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return keys;
}

// Needs the bones and slots already in data, since timelines store their indices as targets. An
// unknown name or channel fails the whole load.
Animation ParseAnimation(const SkeletonData& data, const std::string& name, const json& j) {
    if (!j.is_object()) throw ParseError("animation \"" + name + "\" must be an object");
    std::vector<Timeline> timelines;
    float duration = 0;
    // Each channel becomes one timeline, and the running duration grows to the latest key time
    // seen so far.
    auto add = [&](Timeline::Kind kind, int target, const json& arr) {
        Timeline tl;
        tl.kind = kind;
        tl.target = target;
        tl.keys = ParseKeys(arr, kind);
        duration = std::max(duration, tl.keys.back().time);
        timelines.push_back(std::move(tl));
    };
    if (auto it = j.find("bones"); it != j.end()) {
        for (auto& [boneName, channels] : it->items()) {
            const int bone = data.FindBone(boneName);
            if (bone < 0) throw ParseError("animation \"" + name + "\" names unknown bone \"" + boneName + "\"");
            for (auto& [channel, arr] : channels.items()) {
                if (channel == "rotate")
                    add(Timeline::Kind::Rotate, bone, arr);
                else if (channel == "translate")
                    add(Timeline::Kind::Translate, bone, arr);
                else if (channel == "scale")
                    add(Timeline::Kind::Scale, bone, arr);
                else
                    throw ParseError("animation \"" + name + "\": unknown bone channel \"" + channel + "\"");
            }
        }
    }
    if (auto it = j.find("slots"); it != j.end()) {
        for (auto& [slotName, channels] : it->items()) {
            const int slot = data.FindSlot(slotName);
            if (slot < 0) throw ParseError("animation \"" + name + "\" names unknown slot \"" + slotName + "\"");
            for (auto& [channel, arr] : channels.items()) {
                if (channel == "color")
                    add(Timeline::Kind::Color, slot, arr);
                else if (channel == "attachment")
                    add(Timeline::Kind::Attachment, slot, arr);
                else
                    throw ParseError("animation \"" + name + "\": unknown slot channel \"" + channel + "\"");
            }
        }
    }
    // An explicit "duration" can lengthen the animation but not cut off keys: with a last key at
    // 1.5, a duration of 1 gives 1.5 and a duration of 2 gives 2.
    duration = std::max(duration, Num(j, "duration", 0));
    return Animation(name, std::move(timelines), duration);
}

std::shared_ptr<SkeletonData> Parse(const json& root) {
    if (!root.is_object()) throw ParseError("the file must hold a JSON object");
    auto data = std::make_shared<SkeletonData>();
    if (auto it = root.find("skeleton"); it != root.end() && it->is_object()) data->name = Str(*it, "name");

    // A missing "bones" makes at() throw, which ReadText reports like any other error. The other
    // sections are optional.
    const auto& bones = root.at("bones");
    if (!bones.is_array() || bones.empty()) throw ParseError("\"bones\" must be a non-empty array");
    for (const auto& b : bones) {
        BoneData bd;
        bd.name = Str(b, "name");
        if (bd.name.empty()) throw ParseError("every bone needs a name");
        // Names must be unique because parents, slots and animations find a bone by its name
        // alone.
        if (data->FindBone(bd.name) >= 0) throw ParseError("bone \"" + bd.name + "\" is defined twice");
        const std::string parent = Str(b, "parent");
        if (!parent.empty()) {
            // Only bones already read can match, so a parent's index is lower than its child's.
            // This also rules out cycles and a bone that is its own parent.
            bd.parent = data->FindBone(parent);
            if (bd.parent < 0)
                throw ParseError("bone \"" + bd.name + "\" has parent \"" + parent +
                                 "\", which is not defined before it");
        }
        bd.x = Num(b, "x", 0);
        bd.y = Num(b, "y", 0);
        bd.rotation = Num(b, "rotation", 0);
        bd.scaleX = Num(b, "scaleX", 1);
        bd.scaleY = Num(b, "scaleY", 1);
        bd.length = Num(b, "length", 0);
        data->bones.push_back(std::move(bd));
    }

    if (auto it = root.find("slots"); it != root.end()) {
        for (const auto& s : *it) {
            SlotData sd;
            sd.name = Str(s, "name");
            if (sd.name.empty()) throw ParseError("every slot needs a name");
            if (data->FindSlot(sd.name) >= 0) throw ParseError("slot \"" + sd.name + "\" is defined twice");
            const std::string bone = Str(s, "bone");
            sd.bone = data->FindBone(bone);
            // A slot without a "bone" field ends up here too, since no bone has an empty name.
            if (sd.bone < 0) throw ParseError("slot \"" + sd.name + "\" is on unknown bone \"" + bone + "\"");
            sd.color = ColorField(s, "color", Color::white());
            sd.attachment = Str(s, "attachment");
            const std::string blend = Str(s, "blend", "normal");
            if (blend == "additive")
                sd.blend = BlendMode::Additive;
            else if (blend != "normal")
                throw ParseError("unknown blend \"" + blend + "\"");
            data->slots.push_back(std::move(sd));
        }
    }

    if (auto it = root.find("skins"); it != root.end()) {
        // Two layouts are accepted: an array of objects with "name" and "attachments", or an
        // object that maps each skin name straight to its slots. In the array form a missing
        // "attachments" gives a skin with nothing in it.
        if (it->is_array()) {
            for (const auto& s : *it) ParseSkin(*data, Str(s, "name"), s.value("attachments", json::object()));
        } else if (it->is_object()) {
            for (auto& [name, slots] : it->items()) ParseSkin(*data, name, slots);
        } else {
            throw ParseError("\"skins\" must be an array or an object");
        }
    }
    // Keep "default" first so lookups fall back to it cheaply.
    std::stable_partition(data->skins.begin(), data->skins.end(), [](const Skin& s) { return s.name == "default"; });

    if (auto it = root.find("animations"); it != root.end()) {
        // The JSON library iterates an object in key order, so animations are stored sorted by
        // name and not in file order.
        for (auto& [name, anim] : it->items()) data->animations.push_back(ParseAnimation(*data, name, anim));
    }
    return data;
}

}  // namespace

// On success the error string is left untouched; a caller that does not want the message may pass
// null.
std::shared_ptr<SkeletonData> SkeletonJson::ReadText(const std::string& text, std::string* error) {
    try {
        return Parse(json::parse(text));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return nullptr;
}

std::shared_ptr<SkeletonData> SkeletonJson::ReadFile(const std::string& path, std::string* error) {
    FileBytes read = Files::Read(path);
    if (!read) {
        if (error) *error = "cannot open " + read.message;
        return nullptr;
    }
    // The message goes to a local string first so that the path can be put in front of it.
    std::string inner;
    auto data = ReadText(std::string(read.bytes.begin(), read.bytes.end()), &inner);
    if (!data && error) *error = path + ": " + inner;
    return data;
}

}  // namespace engine
