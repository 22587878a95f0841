#include "content/runner/runner_animations.h"

#include "content/runner/runner_rig.h"
#include "engine/core/assert.h"
#include "engine/core/format.h"

#include <cmath>
#include <initializer_list>
#include <memory>

namespace loopway::runner
{
namespace
{
using engine::AnimationClip;
using engine::BoneProperty;
using engine::Ease;
using engine::Keyframe;

// [SECTION] Poses: deltas from the rest pose (standing straight, limbs hanging down).
// Angles in degrees, counter-clockwise: a limb at a positive angle swings forward (+x); a positive
// shin or forearm angle bends the joint forward. A positive body angle leans back.

struct Pose
{
    float bx = 0, by = 0, br = 0, head = 0;
    float aL = 0, fL = 0, aR = 0, fR = 0;
    float lL = 0, sL = 0, lR = 0, sR = 0;
    float sx = 1, sy = 1;

    Pose& Move(float x, float y)
    {
        bx = x, by = y;
        return *this;
    }
    Pose& Lean(float degrees)
    {
        br = degrees;
        return *this;
    }
    Pose& Nod(float degrees)
    {
        head = degrees;
        return *this;
    }
    Pose& ArmsL(float upper, float fore)
    {
        aL = upper, fL = fore;
        return *this;
    }
    Pose& ArmsR(float upper, float fore)
    {
        aR = upper, fR = fore;
        return *this;
    }
    Pose& Arms(float lU, float lF, float rU, float rF) { return ArmsL(lU, lF).ArmsR(rU, rF); }
    Pose& LegsL(float thigh, float shin)
    {
        lL = thigh, sL = shin;
        return *this;
    }
    Pose& LegsR(float thigh, float shin)
    {
        lR = thigh, sR = shin;
        return *this;
    }
    Pose& Legs(float lT, float lS, float rT, float rS) { return LegsL(lT, lS).LegsR(rT, rS); }
    Pose& Scale(float x, float y)
    {
        sx = x, sy = y;
        return *this;
    }
    /// Lying along the ground with the hips `x` from the feet's place, leaning `degrees` (+90 on the
    /// back, -90 on the face): on the curve of the track there, so no part sinks through its rim.
    Pose& Lie(float x, float degrees);
    /// Bends at the hips: the torso leans, the legs keep their angles to the ground.
    Pose& Bow(float degrees)
    {
        br += degrees, lL -= degrees, lR -= degrees;
        return *this;
    }
};

// The runner runs on the inside of the circle, head to the centre; past the rim is the dark
// background. The ground is not flat: on the tightest shipped track (radius 0.59 for a figure 1.4 ×
// 0.135 high, some three figure heights) it rises toward the centre by x² / 2R a distance x from the
// feet, and a figure lying flat or sliding along must follow it.
constexpr float TRACK_RADIUS = 3.0f;
constexpr float Rise(float x)
{
    return x * x / (2 * TRACK_RADIUS);
}
/// Lying on the back or the face: the hips drop until the head rests on the ground.
constexpr float LYING = -(HIP_HEIGHT - HEAD_RADIUS - 0.02f);

Pose& Pose::Lie(float x, float degrees)
{
    bx = x;
    by = LYING + Rise(x);
    // The ground there is turned by x / R (counter-clockwise ahead of the feet).
    br = degrees + x / TRACK_RADIUS * 180.0f / engine::PI;
    return *this;
}

/// The offset of a child bone of the body (built at `rest` in the body's frame) that puts it at
/// `target` in the feet's frame while the body holds `body` (unscaled).
engine::Vec2 ChildOffset(const Pose& body, engine::Vec2 rest, engine::Vec2 target)
{
    const engine::Vec2 d = target - engine::Vec2{body.bx, HIP_HEIGHT + body.by};
    const float a = -body.br * engine::PI / 180.0f;
    const engine::Vec2 local{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a)};
    return local - rest;
}

struct PoseKey
{
    float time;
    Pose pose;
    Ease ease = Ease::InOut;
};

/// Writes a track for every pose field that moves (or leaves rest) somewhere in the keys.
void Poses(AnimationClip& clip, std::initializer_list<PoseKey> keys)
{
    struct Field
    {
        const char* bone;
        BoneProperty property;
        float Pose::*member;
        float neutral;
    };
    static const Field fields[] = {
        {bones::BODY, BoneProperty::OffsetX, &Pose::bx, 0},
        {bones::BODY, BoneProperty::OffsetY, &Pose::by, 0},
        {bones::BODY, BoneProperty::Rotation, &Pose::br, 0},
        {bones::HEAD, BoneProperty::Rotation, &Pose::head, 0},
        {bones::ARM_L, BoneProperty::Rotation, &Pose::aL, 0},
        {bones::FOREARM_L, BoneProperty::Rotation, &Pose::fL, 0},
        {bones::ARM_R, BoneProperty::Rotation, &Pose::aR, 0},
        {bones::FOREARM_R, BoneProperty::Rotation, &Pose::fR, 0},
        {bones::LEG_L, BoneProperty::Rotation, &Pose::lL, 0},
        {bones::SHIN_L, BoneProperty::Rotation, &Pose::sL, 0},
        {bones::LEG_R, BoneProperty::Rotation, &Pose::lR, 0},
        {bones::SHIN_R, BoneProperty::Rotation, &Pose::sR, 0},
        {bones::BODY, BoneProperty::ScaleX, &Pose::sx, 1},
        {bones::BODY, BoneProperty::ScaleY, &Pose::sy, 1},
    };
    for (const Field& f : fields)
    {
        bool used = false;
        for (const PoseKey& k : keys)
            used = used || k.pose.*f.member != f.neutral;
        if (!used)
            continue;
        std::vector<Keyframe> curve;
        for (const PoseKey& k : keys)
            curve.push_back({k.time, k.pose.*f.member, k.ease});
        clip.Track(f.bone, f.property, std::move(curve));
    }
}

std::shared_ptr<AnimationClip> NewClip(std::string name, float length, bool loop)
{
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = std::move(name);
    clip->Length = length;
    clip->Loop = loop;
    return clip;
}

// [SECTION] Locomotion

std::shared_ptr<AnimationClip> RunClip()
{
    auto c = NewClip("Run", 0.44f, true);
    const Pose contactL = Pose{}.Move(0, -0.025f).Lean(-14).Arms(38, 80, -42, 95).Legs(38, -18, -38, -75);
    const Pose passL = Pose{}.Move(0, 0.02f).Lean(-12).Arms(0, 95, 0, 95).Legs(2, -100, 12, -8);
    const Pose contactR = Pose{}.Move(0, -0.025f).Lean(-14).Arms(-42, 95, 38, 80).Legs(-38, -75, 38, -18);
    const Pose passR = Pose{}.Move(0, 0.02f).Lean(-12).Arms(0, 95, 0, 95).Legs(12, -8, 2, -100);
    Poses(*c, {{0, contactL}, {0.11f, passR}, {0.22f, contactR}, {0.33f, passL}, {0.44f, contactL}});
    return c;
}

std::shared_ptr<AnimationClip> JumpClip()
{
    auto c = NewClip("Jump", 0.3f, false);
    const Pose push = Pose{}.Lean(-10).Arms(-30, 40, -50, 40).Legs(10, -5, -35, -20);
    const Pose tuck = Pose{}.Move(0, 0.04f).Lean(-6).Arms(140, 30, 115, 40).Legs(75, -110, 35, -95);
    Poses(*c, {{0, push, Ease::Out}, {0.22f, tuck}, {0.3f, tuck}});
    return c;
}

// [SECTION] Victories (looping)

std::shared_ptr<AnimationClip> Victory(int n)
{
    auto c = NewClip(VictoryStateName(n), 1, true);
    const Pose stand{};
    switch (n)
    {
    case 1:
    { // cheering hops, both arms up
        c->Length = 0.7f;
        const Pose down = Pose{}.Move(0, -0.06f).Arms(-145, 10, 150, -10).Legs(25, -50, 25, -50);
        const Pose up = Pose{}.Move(0, 0.28f).Arms(-160, -15, 165, 15).Legs(20, -70, 35, -80);
        Poses(*c, {{0, down, Ease::Out}, {0.3f, up, Ease::In}, {0.6f, down}, {0.7f, down}});
        break;
    }
    case 2:
    { // fist pumps with the near arm
        c->Length = 0.5f;
        const Pose low = Pose{}.Move(0, -0.02f).Lean(4).Arms(-10, 20, 60, 120).Legs(8, -10, -8, -5);
        const Pose high = Pose{}.Move(0, 0.02f).Lean(6).Arms(-15, 20, 170, 5).Legs(8, -10, -8, -5);
        Poses(*c, {{0, low, Ease::Out}, {0.18f, high}, {0.5f, low}});
        break;
    }
    case 3:
    { // backflip, then a proud landing
        c->Length = 1.4f;
        const Pose crouch = Pose{}.Move(0, -0.12f).Lean(-15).Arms(-40, 20, -50, 20).Legs(55, -100, 50, -100);
        const Pose air = Pose{}.Move(0, 0.55f).Lean(180).Arms(120, 40, 110, 40).Legs(90, -130, 85, -130);
        const Pose land = Pose{}.Move(0, -0.08f).Lean(360).Arms(150, 0, 160, 0).Legs(40, -80, 35, -80);
        const Pose proud = Pose{}.Lean(360).Arms(150, 0, 160, 0);
        Poses(*c, {{0, stand},
                   {0.2f, crouch, Ease::Out},
                   {0.5f, air, Ease::Linear},
                   {0.8f, land, Ease::Out},
                   {1.0f, proud},
                   {1.4f, proud}});
        break;
    }
    case 4:
    { // hip-swaying dance
        c->Length = 0.8f;
        const Pose left =
            Pose{}.Move(-0.05f, -0.03f).Lean(10).Arms(150, 30, -20, 100).Legs(-15, -10, 20, -40);
        const Pose right =
            Pose{}.Move(0.05f, -0.03f).Lean(-10).Arms(-20, 100, 150, 30).Legs(-20, -40, 15, -10);
        Poses(*c, {{0, left}, {0.4f, right}, {0.8f, left}});
        break;
    }
    case 5:
    { // waving overhead
        c->Length = 0.6f;
        const Pose a = Pose{}.Lean(5).Nod(8).Arms(-5, 10, 150, 40).Legs(6, -4, -6, -4);
        const Pose b = Pose{}.Lean(5).Nod(8).Arms(-5, 10, 150, -40).Legs(6, -4, -6, -4);
        Poses(*c, {{0, a}, {0.3f, b}, {0.6f, a}});
        break;
    }
    case 6:
    { // turning around on the spot, arms out
        c->Length = 1.2f;
        const Pose out = Pose{}.Move(0, 0.03f).Arms(90, 0, 90, 0).Legs(10, -30, -10, -10);
        Pose turned = out;
        turned.Scale(-1, 1);
        Pose mid = out;
        mid.Scale(0.05f, 1);
        Poses(*c, {{0, out, Ease::Linear},
                   {0.3f, mid, Ease::Linear},
                   {0.6f, turned, Ease::Linear},
                   {0.9f, mid, Ease::Linear},
                   {1.2f, out}});
        break;
    }
    case 7:
    { // jumping jacks
        c->Length = 0.5f;
        const Pose closed = Pose{}.Arms(-10, 0, 10, 0).Legs(-5, 0, 5, 0);
        const Pose open = Pose{}.Move(0, 0.14f).Arms(-160, 0, 160, 0).Legs(-30, 0, 30, 0);
        Poses(*c, {{0, closed, Ease::Out}, {0.25f, open, Ease::In}, {0.5f, closed}});
        break;
    }
    case 8:
    { // a deep bow with a sweep of the arm
        c->Length = 1.6f;
        const Pose bow = Pose{}.Move(0, -0.02f).Nod(-10).Arms(-20, 30, 70, 40).Legs(0, 0, 8, 0).Bow(-65);
        const Pose flourish = Pose{}.Lean(5).Arms(-20, 30, 140, -20).Legs(0, 0, 8, 0);
        Poses(*c, {{0, stand}, {0.35f, flourish}, {0.8f, bow}, {1.2f, bow}, {1.6f, stand}});
        break;
    }
    default:
        LOOPWAY_ASSERT(false, "victory numbers run from 1 to VICTORY_COUNT");
    }
    return c;
}

// [SECTION] Deaths (one-shot, each ends with the completion marker)

std::shared_ptr<AnimationClip> Death(int n)
{
    // Every death ends with the figure lying, sitting or heaped on the track, still to be seen when
    // the revive card shows; none slides through the rim or fades away.
    auto c = NewClip(DeathStateName(n), 1, false);
    const Pose stand{};
    switch (n)
    {
    case 1:
    { // falls flat on the back
        c->Length = 0.9f;
        const Pose hit = Pose{}.Move(-0.05f, 0.05f).Lean(25).Arms(120, 30, 140, 20).Legs(30, -20, 10, -10);
        const Pose down = Pose{}.Lie(-0.25f, 92).Arms(150, 10, 170, 0).Legs(15, -5, 5, 0);
        Poses(*c, {{0, stand}, {0.15f, hit, Ease::In}, {0.6f, down, Ease::Out}, {0.9f, down}});
        break;
    }
    case 2:
    { // falls face down
        c->Length = 0.9f;
        const Pose stumble =
            Pose{}.Move(0.05f, -0.02f).Lean(-30).Arms(60, 40, 70, 40).Legs(40, -60, -30, -20);
        const Pose flat = Pose{}.Lie(0.3f, -92).Arms(-15, -20, -25, -10).Legs(-5, 0, -10, -5);
        Poses(*c, {{0, stand}, {0.2f, stumble}, {0.6f, flat, Ease::Out}, {0.9f, flat}});
        break;
    }
    case 3:
    { // spins up into the air and lands flat
        c->Length = 1.4f;
        const Pose up = Pose{}.Move(0, 0.35f).Lean(-360).Arms(90, 0, -90, 0).Legs(20, -20, -20, -20);
        const Pose spun = Pose{}.Lie(0.1f, -810).Arms(185, 0, 195, -10).Legs(10, 0, -10, 0);
        // Tucked for the last turn, so the legs clear the ground as it comes down.
        const Pose tuck = Pose{}.Move(0.08f, 0.1f).Lean(-720).Arms(120, 40, 130, 40).Legs(70, -120, 60, -120);
        Poses(*c, {{0, stand, Ease::Linear},
                   {0.5f, up, Ease::Linear},
                   {0.85f, tuck, Ease::Linear},
                   {1.1f, spun, Ease::Out},
                   {1.4f, spun}});
        break;
    }
    case 4:
    { // explodes into pieces that scatter and land round the fallen torso
        c->Length = 1.3f;
        const Pose torso = Pose{}.Lie(-0.1f, 90);
        Poses(*c,
              {{0, stand}, {0.35f, Pose{}.Move(0, 0.1f).Lean(30)}, {1.0f, torso, Ease::Out}, {1.3f, torso}});
        struct Piece
        {
            const char* bone;
            engine::Vec2 rest;    // where the rig builds it, in the body's frame
            float upX, upY, spin; // the flight, in the body's frame
            float landX, angle;   // where it lands (along the ground) and lies (its world angle)
        };
        const float shoulder = TORSO_LENGTH - SHOULDER_DROP;
        const Piece pieces[] = {
            {bones::HEAD, {0, TORSO_LENGTH}, 0.15f, 0.55f, 200, 0.55f, 0},
            {bones::ARM_L, {0, shoulder}, -0.45f, 0.25f, -260, -0.75f, 90},
            {bones::FOREARM_L, {0, -UPPER_ARM}, -0.3f, 0.2f, 300, 0, 0},
            {bones::ARM_R, {0, shoulder}, 0.5f, 0.2f, 240, 0.7f, -90},
            {bones::FOREARM_R, {0, -UPPER_ARM}, 0.25f, 0.3f, -320, 0, 0},
            {bones::LEG_L, {0, 0}, -0.35f, 0.3f, -150, -0.5f, 90},
            {bones::SHIN_L, {0, -THIGH}, -0.2f, 0.1f, 140, 0, 0},
            {bones::LEG_R, {0, 0}, 0.4f, 0.3f, 170, 0.45f, -90},
            {bones::SHIN_R, {0, -THIGH}, 0.25f, 0.1f, -120, 0, 0},
        };
        for (const Piece& p : pieces)
        {
            // An upper limb lands lying along the ground, pointing back toward the torso from where it
            // fell (the ground is lowest there), a stroke's width up; the head rests on its disc. A
            // lower limb lands a gap further along its upper limb's line.
            const bool lower = p.rest.y < 0;
            const engine::Vec2 land{p.landX, LINE_WIDTH * 0.5f + Rise(std::abs(p.landX))};
            const engine::Vec2 offset = lower ? engine::Vec2{0, -0.1f} : ChildOffset(torso, p.rest, land);
            const float rotation = lower ? 0.0f : p.angle - torso.br;
            c->Track(p.bone, BoneProperty::OffsetX,
                     {{0, 0, Ease::Out}, {0.35f, p.upX, Ease::Linear}, {1.0f, offset.x, Ease::Out}});
            c->Track(p.bone, BoneProperty::OffsetY,
                     {{0, 0, Ease::Out}, {0.35f, p.upY, Ease::In}, {1.0f, offset.y}});
            // Flat before it lands.
            c->Track(p.bone, BoneProperty::Rotation,
                     {{0, 0, Ease::Out}, {0.35f, p.spin * 0.4f}, {0.6f, rotation}});
        }
        break;
    }
    case 5:
    { // melts into a puddle
        c->Length = 1.6f;
        const Pose droop = Pose{}
                               .Move(0, -0.1f)
                               .Lean(-5)
                               .Nod(-20)
                               .Arms(-10, -30, 10, 30)
                               .Legs(10, -30, -10, -30)
                               .Scale(1.1f, 0.8f);
        const Pose gone = Pose{}.Move(0, -0.42f).Arms(-60, 0, 60, 0).Legs(60, 0, -60, 0).Scale(1.4f, 0.08f);
        Poses(*c, {{0, stand}, {0.4f, droop, Ease::In}, {1.3f, gone, Ease::Out}, {1.6f, gone}});
        c->Track(bones::PUDDLE, BoneProperty::Alpha, {{0.3f, 0}, {1.1f, 1}});
        c->Track(bones::PUDDLE, BoneProperty::ScaleX, {{0.3f, 0.2f}, {1.4f, 1.1f}});
        break;
    }
    case 6:
    { // flattened like a pancake
        c->Length = 1.0f;
        const Pose flat = Pose{}.Move(0, -0.42f).Arms(-70, 0, 70, 0).Legs(-40, 0, 40, 0).Scale(1.6f, 0.08f);
        const Pose wobble = Pose{}.Move(0, -0.41f).Arms(-70, 0, 70, 0).Legs(-40, 0, 40, 0).Scale(1.45f, 0.1f);
        Poses(*c, {{0, stand, Ease::Out}, {0.08f, flat}, {0.25f, wobble}, {0.45f, flat}, {1.0f, flat}});
        break;
    }
    case 7:
    { // launched up, spinning, and crashes down on the back
        c->Length = 1.3f;
        const Pose crouch = Pose{}.Move(0, -0.08f).Arms(-30, 30, -30, 30).Legs(40, -80, 40, -80);
        const Pose high =
            Pose{}.Move(-0.25f, 1.5f).Lean(300).Arms(160, 0, 170, 0).Legs(-10, 0, 10, 0).Scale(0.85f, 0.85f);
        const Pose down = Pose{}.Lie(-0.45f, 450).Arms(160, 10, 120, 20).Legs(25, -30, 10, -10);
        Poses(*c, {{0, stand},
                   {0.1f, crouch, Ease::In},
                   {0.55f, high, Ease::Out},
                   {1.0f, down, Ease::In},
                   {1.3f, down}});
        break;
    }
    case 8:
    { // drops, and a ghost floats up out of the body
        c->Length = 1.8f;
        const Pose down = Pose{}.Lie(-0.2f, 90).Arms(100, 20, 120, 0).Legs(25, -25, 10, -10);
        Poses(*c, {{0, stand, Ease::In}, {0.45f, down, Ease::Out}, {1.8f, down}});
        c->Track(bones::GHOST, BoneProperty::Alpha, {{0.4f, 0}, {0.7f, 0.85f}, {1.5f, 0.85f}, {1.8f, 0}});
        c->Track(bones::GHOST, BoneProperty::OffsetY, {{0.4f, -0.3f}, {1.8f, 0.9f, Ease::Linear}});
        c->Track(bones::GHOST, BoneProperty::OffsetX,
                 {{0.4f, -0.2f}, {0.9f, -0.1f}, {1.4f, -0.28f}, {1.8f, -0.15f}});
        break;
    }
    case 9:
    { // crumbles: the parts drop straight down into a heap
        c->Length = 1.2f;
        const Pose heap = Pose{}.Lie(0, 88);
        Poses(*c, {{0, stand}, {0.15f, stand, Ease::In}, {0.7f, heap}});
        const engine::Vec2 head = ChildOffset(heap, {0, TORSO_LENGTH}, {0.38f, 0.02f + Rise(0.4f)});
        c->Track(bones::HEAD, BoneProperty::OffsetY,
                 {{0.1f, 0, Ease::In},
                  {0.6f, head.y, Ease::Out},
                  {0.75f, head.y + 0.07f, Ease::In},
                  {0.9f, head.y}});
        c->Track(bones::HEAD, BoneProperty::OffsetX, {{0.1f, 0}, {0.9f, head.x}});
        c->Track(bones::HEAD, BoneProperty::Rotation, {{0.1f, 0}, {0.9f, -88}});
        c->Track(bones::ARM_L, BoneProperty::OffsetX, {{0.1f, 0}, {0.6f, 0.1f}});
        c->Track(bones::ARM_R, BoneProperty::OffsetX, {{0.1f, 0}, {0.6f, -0.12f}});
        c->Track(bones::ARM_R, BoneProperty::Rotation, {{0.1f, 0}, {0.6f, 80}});
        c->Track(bones::ARM_L, BoneProperty::Rotation, {{0.1f, 0}, {0.6f, 100}});
        c->Track(bones::LEG_L, BoneProperty::Rotation, {{0.1f, 0}, {0.7f, 40}});
        c->Track(bones::LEG_R, BoneProperty::Rotation, {{0.1f, 0}, {0.7f, 12}});
        c->Track(bones::SHIN_L, BoneProperty::Rotation, {{0.1f, 0}, {0.7f, -60}});
        c->Track(bones::SHIN_R, BoneProperty::Rotation, {{0.1f, 0}, {0.7f, -10}});
        break;
    }
    case 10:
    { // electrocuted: rigid jitter, then down
        c->Length = 1.4f;
        const Pose zapA =
            Pose{}.Move(0, 0.06f).Lean(4).Nod(10).Arms(-150, 20, 160, -20).Legs(-20, 10, 25, -10);
        const Pose zapB =
            Pose{}.Move(0.02f, 0.03f).Lean(-4).Nod(-10).Arms(-170, -20, 140, 20).Legs(-30, -10, 15, 10);
        const Pose down = Pose{}.Lie(0.2f, -90).Arms(-150, 20, 190, -15).Legs(-10, 0, 10, 0);
        const Pose falling =
            Pose{}.Move(0.15f, -0.18f).Lean(-55).Arms(-150, 20, 190, -15).Legs(-25, 10, -5, 10);
        std::initializer_list<PoseKey> keys = {
            {0, stand, Ease::Step},    {0.05f, zapA, Ease::Step}, {0.1f, zapB, Ease::Step},
            {0.15f, zapA, Ease::Step}, {0.2f, zapB, Ease::Step},  {0.25f, zapA, Ease::Step},
            {0.3f, zapB, Ease::Step},  {0.35f, zapA, Ease::Step}, {0.4f, zapB, Ease::Step},
            {0.45f, zapA, Ease::Step}, {0.5f, zapB, Ease::Step},  {0.55f, zapA, Ease::In},
            {0.8f, falling},           {1.0f, down, Ease::Out},   {1.4f, down}};
        Poses(*c, keys);
        break;
    }
    case 11:
    { // dizzy: wobbles with stars round the head and sits down
        c->Length = 2.0f;
        const Pose l = Pose{}.Lean(14).Nod(10).Arms(30, 30, -20, 20).Legs(5, -5, -10, -5);
        const Pose r = Pose{}.Lean(-14).Nod(-10).Arms(-20, 20, 30, 30).Legs(10, -5, -5, -5);
        const Pose sit =
            Pose{}.Move(0, -0.21f).Lean(12).Nod(-15).Arms(-30, 40, -20, 40).Legs(88, -80, 80, -75);
        Poses(*c, {{0, stand},
                   {0.25f, l},
                   {0.55f, r},
                   {0.85f, l},
                   {1.15f, r},
                   {1.6f, sit, Ease::Out},
                   {2.0f, sit}});
        c->Track(bones::STARS, BoneProperty::Alpha, {{0.1f, 0}, {0.3f, 1}});
        c->Track(bones::STARS, BoneProperty::Rotation, {{0, 0, Ease::Linear}, {2.0f, 720}});
        break;
    }
    case 12:
    { // knocked back through the air, lands on the back
        c->Length = 1.2f;
        const Pose fly = Pose{}.Move(-0.4f, 0.4f).Lean(60).Arms(150, 20, 120, 30).Legs(50, -40, 70, -60);
        const Pose land = Pose{}.Lie(-0.6f, 95).Arms(170, 0, 140, 10).Legs(20, -10, 5, 0);
        Poses(*c, {{0, stand, Ease::Out}, {0.4f, fly, Ease::In}, {0.8f, land, Ease::Out}, {1.2f, land}});
        break;
    }
    case 13:
    { // shrinks to half its size and topples over
        c->Length = 1.3f;
        constexpr float SMALL = 0.55f;
        const Pose small = Pose{}.Move(0, -HIP_HEIGHT * (1 - SMALL)).Arms(-30, 0, 30, 0).Scale(SMALL, SMALL);
        Pose toppled = Pose{}.Lie(-0.05f, 90).Arms(140, 10, 120, 0).Scale(SMALL, SMALL);
        toppled.by = -HIP_HEIGHT + (HEAD_RADIUS + 0.03f) * SMALL;
        Poses(*c, {{0, stand},
                   {0.15f, Pose{}.Move(0, 0.05f).Scale(1.1f, 1.1f).Arms(-30, 0, 30, 0), Ease::In},
                   {0.75f, small},
                   {1.1f, toppled, Ease::In},
                   {1.3f, toppled}});
        break;
    }
    case 14:
    { // the head pops off and bounces away; the body keels over
        c->Length = 1.6f;
        const Pose down = Pose{}.Lie(0.2f, -90).Arms(-10, -10, -20, -10).Legs(-5, 0, -10, 0);
        Poses(*c, {{0, stand},
                   {0.5f, Pose{}.Arms(40, 20, 60, 30), Ease::In},
                   {1.1f, down, Ease::Out},
                   {1.6f, down}});
        // Where it rolls to rest, ahead of the body, in the body's frame as the body then lies.
        const engine::Vec2 rest = ChildOffset(down, {0, TORSO_LENGTH}, {0.85f, Rise(0.95f) + 0.02f});
        c->Track(bones::HEAD, BoneProperty::OffsetY,
                 {{0, 0, Ease::Out},
                  {0.4f, 0.9f, Ease::In},
                  {1.1f, rest.y, Ease::Out},
                  {1.25f, rest.y + 0.12f, Ease::In},
                  {1.4f, rest.y}});
        c->Track(bones::HEAD, BoneProperty::OffsetX,
                 {{0, 0, Ease::Linear}, {0.4f, 0.3f}, {1.1f, rest.x, Ease::Out}, {1.4f, rest.x}});
        c->Track(bones::HEAD, BoneProperty::Rotation,
                 {{0, 0, Ease::Linear}, {1.1f, -270, Ease::Out}, {1.4f, -290}});
        break;
    }
    case 15:
    { // trips and slides along on the belly, arms ahead
        c->Length = 1.3f;
        const Pose trip = Pose{}.Move(0.1f, -0.05f).Lean(-40).Arms(100, 20, 110, 20).Legs(-30, -40, 30, -20);
        const Pose belly = Pose{}.Lie(0.3f, -92).Arms(190, 0, 185, 0).Legs(-10, -20, 5, -10);
        const Pose slid = Pose{}.Lie(0.45f, -92).Arms(195, 0, 188, 0).Legs(-5, -10, 0, -5);
        Poses(*c,
              {{0, stand}, {0.2f, trip, Ease::In}, {0.55f, belly}, {1.0f, slid, Ease::Out}, {1.3f, slid}});
        break;
    }
    case 16:
    { // drops to the knees, then slowly onto the face
        c->Length = 2.0f;
        const Pose kneel =
            Pose{}.Move(0, -0.225f).Nod(-20).Arms(-10, 30, 10, 40).Legs(0, -90, 5, -92).Bow(-5);
        const Pose slump = Pose{}.Move(0, -0.25f).Nod(-30).Arms(20, 10, 30, 10).Legs(0, -90, 5, -92).Bow(-40);
        const Pose flat = Pose{}.Lie(0.28f, -90).Arms(-10, 0, 5, 0).Legs(0, -20, -5, -10);
        Poses(*c,
              {{0, stand}, {0.35f, kneel, Ease::Out}, {1.0f, slump}, {1.6f, flat, Ease::In}, {2.0f, flat}});
        break;
    }
    case 17:
    { // tumbles backwards along the ground
        c->Length = 1.5f;
        // Rolled up, the chin tucked in, the hips high enough for the head to clear the ground.
        const Pose ball = Pose{}
                              .Move(-0.2f, -0.1f + Rise(0.2f))
                              .Lean(200)
                              .Nod(-80)
                              .Arms(60, 100, 70, 100)
                              .Legs(110, -140, 100, -140);
        const Pose ball2 = Pose{}
                               .Move(-0.45f, -0.1f + Rise(0.45f))
                               .Lean(560)
                               .Nod(-80)
                               .Arms(60, 100, 70, 100)
                               .Legs(110, -140, 100, -140);
        const Pose sprawl = Pose{}.Lie(-0.5f, 810).Arms(150, 0, 120, 20).Legs(30, -20, 10, 0);
        const Pose unroll = Pose{}
                                .Move(-0.5f, -0.14f + Rise(0.5f))
                                .Lean(720)
                                .Nod(-40)
                                .Arms(60, 100, 70, 100)
                                .Legs(110, -140, 100, -140);
        Poses(*c, {{0, stand, Ease::In},
                   {0.3f, ball, Ease::Linear},
                   {0.9f, ball2, Ease::Linear},
                   {1.1f, unroll, Ease::Linear},
                   {1.3f, sprawl, Ease::Out},
                   {1.5f, sprawl}});
        break;
    }
    case 18:
    { // stretched thin and tall, then snaps back down, squashed
        c->Length = 1.3f;
        const Pose tall = Pose{}.Move(0, 0.6f).Arms(175, 0, 185, 0).Scale(0.35f, 2.4f);
        const Pose squashed =
            Pose{}.Move(0, -HIP_HEIGHT * 0.65f).Arms(-60, 20, 60, -20).Legs(-25, 0, 25, 0).Scale(1.5f, 0.35f);
        const Pose settle =
            Pose{}.Move(0, -HIP_HEIGHT * 0.6f).Arms(-55, 20, 55, -20).Legs(-22, 0, 22, 0).Scale(1.3f, 0.4f);
        Poses(*c, {{0, stand, Ease::In},
                   {0.5f, tall, Ease::Out},
                   {0.8f, tall, Ease::In},
                   {0.95f, squashed, Ease::Out},
                   {1.1f, settle},
                   {1.3f, settle}});
        break;
    }
    case 19:
    { // faints: sways, the knees give, and it sinks back onto the ground
        c->Length = 1.7f;
        const Pose sway = Pose{}.Lean(8).Nod(25).Arms(-10, 10, 10, 10).Legs(4, -4, -4, -4);
        const Pose buckle =
            Pose{}.Move(0, -0.12f).Lean(14).Nod(30).Arms(20, 10, 30, 10).Legs(40, -75, 35, -70);
        const Pose down = Pose{}.Lie(-0.15f, 93).Nod(20).Arms(110, 40, 80, 50).Legs(40, -45, 25, -25);
        Poses(*c,
              {{0, stand}, {0.45f, sway}, {0.9f, buckle, Ease::In}, {1.45f, down, Ease::Out}, {1.7f, down}});
        break;
    }
    default:
        LOOPWAY_ASSERT(false, "death numbers run from 1 to DEATH_COUNT");
    }
    c->Event(c->Length, DEATH_COMPLETE_EVENT);
    return c;
}

constexpr const char* DEATH_DESCRIPTIONS[DEATH_COUNT] = {"falls on the back",
                                                         "falls face down",
                                                         "spins and lands",
                                                         "explodes into pieces",
                                                         "melts into a puddle",
                                                         "flattened",
                                                         "launched up, crashes down",
                                                         "gives up the ghost",
                                                         "crumbles into a heap",
                                                         "electrocuted",
                                                         "dizzy, sits down",
                                                         "knocked back",
                                                         "shrinks and topples",
                                                         "head pops off",
                                                         "slides on the belly",
                                                         "kneels and topples",
                                                         "tumbles backwards",
                                                         "stretched, then squashed",
                                                         "faints"};
constexpr const char* VICTORY_DESCRIPTIONS[VICTORY_COUNT] = {
    "cheering hops", "fist pumps", "backflip", "dance", "wave", "turns around", "jumping jacks", "bow"};
} // namespace

std::string VictoryStateName(int number)
{
    return engine::Format("Victory{0}", number);
}

std::string DeathStateName(int number)
{
    return engine::Format("Death{0}", number);
}

const char* DeathDescription(int number)
{
    LOOPWAY_ASSERT(number >= 1 && number <= DEATH_COUNT, "death numbers run from 1 to DEATH_COUNT");
    return DEATH_DESCRIPTIONS[number - 1];
}

const char* VictoryDescription(int number)
{
    LOOPWAY_ASSERT(number >= 1 && number <= VICTORY_COUNT, "victory numbers run from 1 to VICTORY_COUNT");
    return VICTORY_DESCRIPTIONS[number - 1];
}

engine::AnimatorControllerPtr RunnerAnimatorController()
{
    static const engine::AnimatorControllerPtr controller = []
    {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddTrigger(TRIGGER_GROUNDED);
        c->AddTrigger(TRIGGER_JUMP);
        c->AddInteger(INT_LEVEL_COMPLETED, 0);
        c->AddInteger(INT_DEATH, 0);
        const int run = c->AddState("Run", RunClip());
        const int jump = c->AddState("Jump", JumpClip());
        c->AddTransition(run, jump, 0.06f).Conditions = {c->WhenTrigger(TRIGGER_JUMP)};
        c->AddTransition(jump, run, 0.08f).Conditions = {c->WhenTrigger(TRIGGER_GROUNDED)};
        // Deaths first: a death outranks a victory in the same frame.
        for (int n = 1; n <= DEATH_COUNT; ++n)
        {
            int s = c->AddState(DeathStateName(n), Death(n));
            c->AddTransition(engine::AnimatorTransition::ANY_STATE, s, 0.05f).Conditions = {
                c->WhenEquals(INT_DEATH, n)};
        }
        for (int n = 1; n <= VICTORY_COUNT; ++n)
        {
            int s = c->AddState(VictoryStateName(n), Victory(n));
            c->AddTransition(engine::AnimatorTransition::ANY_STATE, s, 0.12f).Conditions = {
                c->WhenEquals(INT_LEVEL_COMPLETED, n), c->WhenEquals(INT_DEATH, 0)};
        }
        return engine::AnimatorControllerPtr(std::move(c));
    }();
    return controller;
}
} // namespace loopway::runner
