/*
 * Checks the skeleton pipeline from JSON text to coloured triangles: parsing and its error
 * messages, easing curves, animations, world transforms, skins, tessellation and vertex batches.
 * Most tests parse the arm with ArmData, build a Skeleton over it, edit the pose through bones()
 * or slots(), and check what the next stage derives from that pose. The pose is shared, mutable
 * state: Apply writes into it, so the animation tests return to the setup pose before they sample
 * another time. Expected numbers come straight from the fixture's JSON and change with it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "SkeletonFixture.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonGeometry.h"

using namespace engine;

TEST(SkeletonJson, ReadsBonesSlotsSkinsAndAnimations) {
    auto data = ArmData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "arm");
    ASSERT_EQ(data->bones.size(), 3u);
    // Parents are stored as indices into the bones array: root is 0 and upper is 1, so lower, at
    // index 2, holds 1.
    EXPECT_EQ(data->bones[2].parent, 1);
    EXPECT_FLOAT_EQ(data->bones[1].rotation, 10);
    ASSERT_EQ(data->slots.size(), 2u);
    EXPECT_EQ(data->slots[1].blend, BlendMode::Additive);
    // The fixture gives glow the colour #ff000080, whose last byte 0x80 is 128, so alpha is 128 /
    // 255, about 0.502.
    EXPECT_NEAR(data->slots[1].color.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(data->skins.front().name, "default");
    ASSERT_TRUE(data->FindAnimation("swing"));
    // The duration matches the time of the last key, here 1.
    EXPECT_FLOAT_EQ(data->FindAnimation("swing")->duration(), 1);
}

// Feeds the reader one flawed document at a time. A rejected text must give a false result and
// also fill the error string; only a fragment of the message is compared, so the wording around it
// can change without breaking the test.
TEST(SkeletonJson, RejectsBrokenFilesWithAMessage) {
    struct Case {
        const char* json;
        const char* mentions;
    };
    const Case cases[] = {
        {"not json", "parse"},
        {R"({"bones": []})", "bones"},
        {R"({"bones": [{"name": "a", "parent": "b"}]})", "parent \"b\""},
        {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "twice"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "unknown bone \"x\""},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "red"}]})", "colour"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"p": {"type": "polygon", "points": [0, 0, 1, 1]}}}}})",
         "three points"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"p": {"type": "hexagon"}}}}})",
         "hexagon"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"b": {"rotate": [{"time": 0}]}}}}})",
         "unknown bone \"b\""},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": -1}]}}}}})",
         "negative"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}}})",
         "wobbly"},
        {R"({"bones": [{"name": "a", "x": "1"}]})", "\"x\" must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        EXPECT_FALSE(SkeletonJson::ReadText(c.json, &error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(SkeletonJson, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(SkeletonJson::ReadFile("/nonexistent/skeleton.json", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(Curve, LinearSteppedAndBezier) {
    Curve linear, stepped, ease;
    stepped.type = Curve::Type::Stepped;
    ease.type = Curve::Type::Bezier;
    ease.cx1 = 0.42f, ease.cy1 = 0, ease.cx2 = 0.58f, ease.cy2 = 1;
    EXPECT_FLOAT_EQ(linear.Evaluate(0.3f), 0.3f);
    // A stepped curve holds the first key's value for the whole span and switches only when t
    // reaches 1.
    EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 0);
    EXPECT_FLOAT_EQ(stepped.Evaluate(1), 1);
    // The control points (0.42, 0) and (0.58, 1) mirror each other around the centre, so the curve
    // passes through (0.5, 0.5). The tolerance leaves room for finding the curve parameter
    // numerically.
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-3);
    EXPECT_LT(ease.Evaluate(0.2f), 0.2f);  // slow start
    EXPECT_GT(ease.Evaluate(0.8f), 0.8f);  // slow end
    EXPECT_NEAR(ease.Evaluate(0), 0, 1e-4);
    EXPECT_NEAR(ease.Evaluate(1), 1, 1e-4);
}

TEST(Animation, KeysAreOffsetsFromTheSetupPose) {
    auto data = ArmData();
    Skeleton sk(data);
    struct Case {
        const char* anim;
        float time;
        float rotation, x, y, lowerScaleX;
    };
    // Keys add to the setup pose. For swing at 0.5 the key gives 45 and the setup angle is 10, so
    // 55; at time 2 the last key holds, 90 + 10 = 100. For lift at 0.5 upper moves by (2, 1) from
    // (0, 1) to (2, 2), and lower's key of 2 combines with its setup scale of 2 to give 4.
    for (auto c : {Case{"swing", 0.5f, 55, 0, 1, 2}, Case{"swing", 2, 100, 0, 1, 2}, Case{"steps", 0.9f, 10, 0, 1, 2},
                   Case{"steps", 1, 100, 0, 1, 2}, Case{"lift", 0.5f, 10, 2, 2, 4}, Case{"eased", 0.5f, 60, 0, 1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.anim << " at " << c.time);
        // One skeleton serves every case, and lift changes values that eased has no keys for, so
        // the pose is reset to keep one case from leaking into the next.
        sk.SetToSetupPose();
        data->FindAnimation(c.anim)->Apply(sk, c.time, 1);
        // The wide tolerance is for eased: a curve error of 0.001 over a 100 degree swing already
        // amounts to 0.1 degrees.
        EXPECT_NEAR(sk.bones()[1].rotation, c.rotation, 0.2f);
        EXPECT_NEAR(sk.bones()[1].x, c.x, 1e-4);
        EXPECT_NEAR(sk.bones()[1].y, c.y, 1e-4);
        EXPECT_NEAR(sk.bones()[2].scaleX, c.lowerScaleX, 1e-4);
    }
}

TEST(Animation, SlotColourAndAttachmentKeys) {
    auto data = ArmData();
    Skeleton sk(data);
    const auto* open = data->FindAnimation("open");
    open->Apply(sk, 0.25f, 1);
    EXPECT_EQ(sk.slots()[0].attachment, "fist");  // before the first attachment key
    // The colour keys run from opaque white at 0 to transparent black at 1, so a quarter of the
    // way alpha is 0.75; the slot's white setup colour leaves that unchanged.
    EXPECT_NEAR(sk.slots()[0].color.a, 0.75f, 1e-4);
    sk.SetToSetupPose();
    // A key counts as reached at exactly its own time, 0.5.
    open->Apply(sk, 0.5f, 1);
    EXPECT_EQ(sk.slots()[0].attachment, "open");
    sk.SetToSetupPose();
    open->Apply(sk, 0.5f, 0.4f);  // a fading-out animation no longer swaps attachments
    EXPECT_EQ(sk.slots()[0].attachment, "fist");
}

TEST(Skeleton, WorldTransformComposesParents) {
    Skeleton sk(ArmData());
    sk.bones()[1].rotation = 90;
    sk.UpdateWorldTransform();
    // lower sits 2 along upper's x axis, which now points up.
    const Vector2 p = sk.bones()[2].world.Apply({0, 0});
    // upper stands at (0, 1), and 2 units along its turned x axis lead to (0, 3).
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 3, 1e-5);
    // lower's own x scale 2: one unit along it is two in the world.
    const Vector2 q = sk.bones()[2].world.Apply({1, 0});
    EXPECT_NEAR(q.y - p.y, 2, 1e-5);
}

// An attachment is looked up in the current skin first and then in the default one, so gold needs
// to list just what it replaces. Asking for an unknown skin returns false and keeps the current
// skin.
TEST(Skeleton, SkinsSwapAttachmentsAndFallBackToDefault) {
    Skeleton sk(ArmData());
    EXPECT_EQ(sk.GetAttachment(0, "fist")->type, AttachmentType::Circle);
    EXPECT_TRUE(sk.SetSkin("gold"));
    EXPECT_EQ(sk.skinName(), "gold");
    EXPECT_EQ(sk.GetAttachment(0, "fist")->type, AttachmentType::RoundedRect);
    EXPECT_EQ(sk.GetAttachment(0, "open")->type, AttachmentType::Rect);  // only in default
    EXPECT_EQ(sk.GetAttachment(1, "fist"), nullptr);                     // wrong slot
    EXPECT_FALSE(sk.SetSkin("silver"));
    EXPECT_EQ(sk.skinName(), "gold");
    sk.slots()[0].attachment = "open";
    sk.SetSlotsToSetupPose();
    EXPECT_EQ(sk.slots()[0].attachment, "fist");
    EXPECT_TRUE(sk.SetSkin(""));
    EXPECT_EQ(sk.skinName(), "default");
}

TEST(ShapeTessellator, ConcavePolygonIsCoveredExactly) {
    // An L shape of area 3.
    const std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (bool reversed : {false, true}) {
        auto poly = l;
        if (reversed) std::reverse(poly.begin(), poly.end());
        const auto tris = ShapeTessellator::Triangulate(poly);
        // A simple polygon with n corners splits into n - 2 triangles, so 6 corners give 4
        // triangles, or 12 indices. Both corner orders must work.
        ASSERT_EQ(tris.size(), 12u);
        float area = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            const Vector2 a = poly[tris[i]], b = poly[tris[i + 1]], c = poly[tris[i + 2]];
            // Half the cross product is the signed area. Taking the absolute value keeps triangles
            // of opposite winding from cancelling out and hiding an overlap.
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
        }
        EXPECT_NEAR(area, 3, 1e-5);
    }
}

TEST(SkeletonGeometry, DrawsSlotsInOrderWithTintsAndSkips) {
    Skeleton sk(ArmData());
    SkeletonGeometry g;
    g.Append(sk, Affine2{});
    ASSERT_EQ(g.batches.size(), 1u);  // the glow slot shows nothing in the setup pose
    EXPECT_EQ(g.batches[0].vertices.size() % 3, 0u);
    // Green is the fist's fill colour; the slot and skeleton tints are both white here and leave
    // it as it is.
    EXPECT_EQ(g.batches[0].vertices[0].color, Color(0, 1, 0, 1));

    sk.slots()[1].attachment = "halo";
    sk.color = Color(1, 1, 1, 0.5f);
    // Append adds to the batches already held, so the geometry is cleared before each new draw.
    g.Clear();
    g.Append(sk, Affine2::FromTRS(10, 0, 0, 1, 1));
    ASSERT_EQ(g.batches.size(), 2u);
    EXPECT_EQ(g.batches[1].blend, BlendMode::Additive);
    // Alphas multiply: the skeleton's 0.5 times the slot's 128 / 255 gives about 0.251.
    EXPECT_NEAR(g.batches[1].vertices[0].color.a, 0.5f * 128 / 255.f, 1e-5);
    Vector2 lo, hi;
    ASSERT_TRUE(g.Bounds(lo, hi));
    EXPECT_GT(lo.x, 7.f);  // moved by the world offset

    sk.slots()[0].color.a = 0;  // invisible slots are skipped
    g.Clear();
    g.Append(sk, Affine2{});
    EXPECT_EQ(g.batches.size(), 1u);
}

TEST(SkeletonGeometry, StrokedPolylineHasAQuadPerSegment) {
    const auto tris = ShapeTessellator::Stroke({{0, 0}, {1, 0}, {1, 1}}, 0.2f, false);
    EXPECT_EQ(tris.size(), 12u);
    // Closing the line adds a third segment from the last point to the first. Each segment is a
    // quad of two triangles, so 3 * 6 = 18 entries against 12 for the open line; a single point
    // has no segment and yields nothing.
    EXPECT_EQ(ShapeTessellator::Stroke({{0, 0}, {1, 0}, {1, 1}}, 0.2f, true).size(), 18u);
    EXPECT_TRUE(ShapeTessellator::Stroke({{0, 0}}, 0.2f, false).empty());
}
