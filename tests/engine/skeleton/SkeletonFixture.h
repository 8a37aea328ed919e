/*
 * Provides the arm skeleton the tests share, as JSON text plus a helper that parses it. The tests
 * depend on its exact numbers and on its order: upper is bone 1, lower is bone 2, hand is slot 0
 * and glow is slot 1. Reordering entries or changing a key therefore changes expectations in the
 * tests that call ArmData.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/SkeletonJson.h"

// A two-bone arm with a hand slot, two skins and a few one-second animations.
inline const char* kArmJson = R"({
  "skeleton": {"name": "arm"},
  "bones": [
    {"name": "root"},
    {"name": "upper", "parent": "root", "y": 1, "rotation": 10},
    {"name": "lower", "parent": "upper", "x": 2, "scaleX": 2}
  ],
  "slots": [
    {"name": "hand", "bone": "lower", "attachment": "fist", "color": "#ffffff"},
    {"name": "glow", "bone": "upper", "color": "#ff000080", "blend": "additive"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "hand": {"fist": {"type": "circle", "radius": 0.5, "fill": "#00ff00"},
               "open": {"type": "rect", "width": 1, "height": 2}},
      "glow": {"halo": {"type": "ellipse", "width": 2, "height": 1}}}},
    {"name": "gold", "attachments": {
      "hand": {"fist": {"type": "roundrect", "width": 1, "height": 1, "radius": 0.2, "fill": "#ffcc00"}}}}
  ],
  "animations": {
    "swing": {"bones": {"upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    "hold":  {"bones": {"upper": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
    "lift":  {"bones": {"upper": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": 2}]},
                        "lower": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 0.5}]}}},
    "open":  {"slots": {"hand": {"attachment": [{"time": 0.5, "name": "open"}],
                                 "color": [{"time": 0, "color": "#ffffffff"}, {"time": 1, "color": "#00000000"}]}}},
    "steps": {"bones": {"upper": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 90}]}}},
    "eased": {"bones": {"upper": {"rotate": [{"time": 0, "angle": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": 1, "angle": 100}]}}}
  }
})";

// Parses the text anew on each call, so a test gets its own data. The error text is dropped, which
// means a mistake in kArmJson shows up as a null pointer without a reason; callers that use the
// result directly rely on the JSON being valid.
inline std::shared_ptr<engine::SkeletonData> ArmData() {
    std::string error;
    return engine::SkeletonJson::ReadText(kArmJson, &error);
}
