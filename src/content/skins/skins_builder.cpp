/*
 * Builds one template per skin and the texts that go with it, in the order of the Skin values. For
 * each value a Dresser is pointed at a fresh template, and Dress picks the tint, the parts and the
 * shared sets for it. Parts hang on empty nodes that mirror the paths of the runner's bones, so
 * that the factory can later merge the template into a runner by child name. The finished holder
 * has four lists that run in parallel: entry i of each is about Skin value i. The templates live
 * in the world, which has to outlast the holder.
 */
#include "content/skins/skins_builder.h"

#include "content/runner/runner_rig.h"
#include "content/skins/skin_art.h"
#include "content/skins/skin_parts.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

#include <string>
#include <string_view>

namespace loopway
{
namespace
{
using engine::Color;
using engine::SceneObject;
namespace art = skin_art;
namespace bones = runner::bones;

// Sorting orders of parts, beside the rig's: far limbs -1, body and head 0, near limbs 1.
constexpr int BEHIND = -2; // wings, capes, tails, hair falling behind the head
constexpr int ON_BODY = 0; // over the torso (drawn after it), under the near arm
constexpr int ON_HEAD = 2; // masks, hats, crowns: over everything the figure draws
constexpr int ABOVE = 3;

constexpr Color INK = runner::INK;
constexpr Color BLACK{0.07f, 0.07f, 0.09f, 1};
constexpr Color SKIN{0.96f, 0.8f, 0.66f, 1};
constexpr Color RED{0.86f, 0.16f, 0.16f, 1};
constexpr Color GOLD{1.0f, 0.8f, 0.2f, 1};

/// The far limbs of a tinted figure: the same colour, a little lighter, as the rig does for ink.
Color FarOf(Color c)
{
    // With 0.22, RED's 0.86, 0.16, 0.16 becomes about 0.89, 0.34, 0.34.
    return engine::Lerp(c, Color::White(), 0.22f);
}

// Fills one skin template through short calls. It keeps references only, so world and template
// must outlive it; BuildSkinsHolder makes a new one for each skin.
class Dresser
{
  public:
    Dresser(engine::World& world, SceneObject& root) : mWorld(world), mRoot(root) {}

    // Sets the colours for the figure's own strokes, the far limbs' being derived from ink. The
    // child carries them until SkinTint wakes under a runner, so call this once per skin; without
    // it the figure keeps the rig's colours.
    void Tint(Color ink, Color head)
    {
        SceneObject& tint = mWorld.CreateObject(SKIN_TINT_CHILD, &mRoot);
        tint.AddComponent<SkinTint>(ink, FarOf(ink), head);
    }
    void Tint(Color ink) { Tint(ink, ink); }

    /// A drawn part named `name` on the bone at `bonePath`, its origin at `at` in the bone's frame.
    void Part(std::string_view bonePath, const char* name, engine::VectorSpritePtr sprite, int order,
              engine::Vec2 at = {}, float sway = 0)
    {
        // The name has to differ from the children the runner's bone already has, since the merge
        // goes by name.
        SceneObject& part = mWorld.CreateObject(name, &Node(bonePath));
        part.GetTransform().SetLocalPosition({at, 0});
        auto& r = part.AddComponent<engine::SpriteRenderer>(std::move(sprite));
        r.SetSortingOrder(order);
        // Added even without sway, because SkinPart also makes the part fade with its bone; a sway
        // of 0 skips the rotation.
        part.AddComponent<SkinPart>(sway);
    }

    // Pieces that several skins share.
    void NinjaMask(Color suit, Color band, bool tails = true)
    {
        // The head takes the suit's colour and serves as the hood, leaving just the slit in SKIN.
        Tint(suit);
        Part(bones::HEAD, "EyeSlit", art::NinjaEyeSlit(SKIN), ON_HEAD);
        Part(bones::HEAD, "Headband", art::Headband(band, tails), ON_HEAD);
    }
    void Skeleton()
    {
        Tint(BLACK);
        Part(bones::HEAD, "Skull", art::Skull(), ON_HEAD);
        Part(bones::BODY, "Ribs", art::Ribs(), ON_BODY);
        // The bones take the sorting orders of the limbs they lie on, -1 on the far side and 1 on
        // the near side, so the torso still covers the far ones. Each length is the rig's own for
        // that limb, so the knobs land on the joints.
        Part(bones::ARM_L, "Humerus", art::LimbBone(runner::UPPER_ARM), -1);
        Part(bones::FOREARM_L, "Radius", art::LimbBone(runner::FOREARM), -1);
        Part(bones::LEG_L, "Femur", art::LimbBone(runner::THIGH), -1);
        Part(bones::SHIN_L, "Tibia", art::LimbBone(runner::SHIN), -1);
        Part(bones::ARM_R, "Humerus", art::LimbBone(runner::UPPER_ARM), 1);
        Part(bones::FOREARM_R, "Radius", art::LimbBone(runner::FOREARM), 1);
        Part(bones::LEG_R, "Femur", art::LimbBone(runner::THIGH), 1);
        Part(bones::SHIN_R, "Tibia", art::LimbBone(runner::SHIN), 1);
    }
    void Angelic(float haloHeight)
    {
        // No tint here, so the set can be combined with a look that brings one, as AngelNinja and
        // AngelKing do.
        Part(bones::HEAD, "Halo", art::Halo(haloHeight), ABOVE);
        Part(bones::BODY, "Wings", art::Wings(Color::White(), {0.7f, 0.74f, 0.82f, 1}), BEHIND);
    }
    void Crown() { Part(bones::HEAD, "Crown", art::Crown(GOLD, RED), ON_HEAD); }

  private:
    // The chain of empty nodes named like the bones; they carry nothing, so the merge keeps the
    // runner's own bones and only adds the parts.
    SceneObject& Node(std::string_view path)
    {
        // Follows the path from the root, one name per turn, making what is missing. For "A/B" the
        // first turn takes "A" and leaves "B"; the second finds no slash, takes "B" and empties
        // the path, which ends the loop. An empty path gives the root.
        SceneObject* node = &mRoot;
        while (!path.empty())
        {
            std::size_t slash = path.find('/');
            std::string_view name = path.substr(0, slash);
            SceneObject* child = nullptr;
            // An existing node is reused, so Merlin's beard and hat hang on one head node rather
            // than on two of the same name.
            for (std::size_t i = 0; i < node->ChildCount() && !child; ++i)
                if (node->Child(i).Name() == name)
                    child = &node->Child(i);
            node = child ? child : &mWorld.CreateObject(std::string(name), node);
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        }
        return *node;
    }

    engine::World& mWorld;
    SceneObject& mRoot;
};

void Dress(Skin skin, Dresser& d)
{
    // There is no default label: a Skin value without a case adds nothing and looks like the plain
    // figure.
    switch (skin)
    {
    case Skin::Default:
        break; // the plain figure: nothing to add
    case Skin::StickyVorla:
        d.Tint({0.27f, 0.62f, 0.2f, 1});
        d.Part(bones::HEAD, "Antennae", art::Antennae({0.2f, 0.5f, 0.15f, 1}), ON_HEAD);
        d.Part(bones::HEAD, "AlienEye", art::AlienEye(), ON_HEAD);
        d.Part(bones::BODY, "Slime", art::Slime({0.55f, 0.9f, 0.3f, 0.9f}), ON_BODY);
        break;
    case Skin::PotusStick:
        d.Tint({0.13f, 0.17f, 0.38f, 1}, INK);
        d.Part(bones::HEAD, "Hair", art::CombedHair({0.97f, 0.8f, 0.38f, 1}), ON_HEAD);
        d.Part(bones::BODY, "Tie", art::Tie(RED), ON_BODY);
        break;
    case Skin::Angel:
        // No Tint call, so the figure keeps its own strokes under the halo and wings.
        d.Angelic(0.06f);
        break;
    case Skin::Fashionista:
        d.Tint({0.78f, 0.22f, 0.52f, 1}, INK);
        // The hair goes behind the figure while glasses and bow go over it, which puts the head
        // between the two.
        d.Part(bones::HEAD, "Hair", art::LongHair({0.98f, 0.78f, 0.32f, 1}), BEHIND);
        d.Part(bones::HEAD, "Sunglasses", art::Sunglasses({1.0f, 0.45f, 0.7f, 1}), ON_HEAD);
        d.Part(bones::HEAD, "Bow", art::Bow({1.0f, 0.4f, 0.65f, 1}), ON_HEAD);
        break;
    case Skin::Lucifer:
        d.Tint({0.75f, 0.1f, 0.12f, 1});
        d.Part(bones::HEAD, "Horns", art::Horns({0.25f, 0.04f, 0.05f, 1}), ON_HEAD);
        d.Part(bones::HEAD, "Goatee", art::Goatee({0.25f, 0.04f, 0.05f, 1}), ON_HEAD);
        d.Part(bones::BODY, "Tail", art::DevilTail({0.55f, 0.05f, 0.08f, 1}), BEHIND);
        break;
    case Skin::Ninja:
        d.NinjaMask(BLACK, RED);
        break;
    case Skin::Unicorn:
        d.Tint({0.58f, 0.42f, 0.85f, 1});
        d.Part(bones::HEAD, "Mane", art::RainbowMane(), BEHIND);
        d.Part(bones::HEAD, "Horn", art::UnicornHorn(), ON_HEAD);
        break;
    case Skin::Cowboy:
        d.Tint({0.36f, 0.22f, 0.12f, 1}, INK);
        d.Part(bones::HEAD, "Hat", art::CowboyHat(), ON_HEAD);
        d.Part(bones::BODY, "Neckerchief", art::Neckerchief(RED), ON_BODY);
        break;
    case Skin::Scream:
        d.Tint(BLACK);
        d.Part(bones::HEAD, "Mask", art::ScreamMask(), ON_HEAD);
        break;
    case Skin::SkeletMan:
        d.Skeleton();
        break;
    case Skin::BlueNinja:
        d.NinjaMask({0.12f, 0.3f, 0.74f, 1}, {0.6f, 0.85f, 1.0f, 1});
        break;
    case Skin::ScreamNinja:
        d.Tint(BLACK);
        // Mask and band have the same sorting order, so that alone does not settle which is on
        // top; keep the mask first.
        d.Part(bones::HEAD, "Mask", art::ScreamMask(), ON_HEAD);
        d.Part(bones::HEAD, "Headband", art::Headband(RED, true), ON_HEAD);
        break;
    case Skin::YellowNinja:
        d.NinjaMask({0.93f, 0.7f, 0.08f, 1}, {0.2f, 0.2f, 0.26f, 1});
        break;
    case Skin::SkeletNinja:
        d.Skeleton();
        d.Part(bones::HEAD, "Headband", art::Headband(RED, true), ON_HEAD);
        break;
    case Skin::Pirate:
        d.Tint({0.16f, 0.2f, 0.42f, 1}, SKIN); // a bare face, so the patch shows
        d.Part(bones::HEAD, "EyePatch", art::EyePatch(), ON_HEAD);
        d.Part(bones::HEAD, "Hat", art::PirateHat(), ON_HEAD);
        break;
    case Skin::AngelNinja:
        d.NinjaMask({0.5f, 0.68f, 0.93f, 1}, GOLD);
        d.Angelic(0.06f);
        break;
    case Skin::RobinHood:
        d.Tint({0.16f, 0.45f, 0.2f, 1}, INK);
        d.Part(bones::HEAD, "Cap", art::FeatherCap({0.12f, 0.36f, 0.15f, 1}, RED), ON_HEAD);
        d.Part(bones::BODY, "Quiver", art::Quiver(), BEHIND);
        break;
    case Skin::Merlin:
        d.Tint({0.2f, 0.24f, 0.58f, 1}, INK);
        d.Part(bones::HEAD, "Beard", art::Beard(), ON_HEAD);
        d.Part(bones::HEAD, "Hat", art::WizardHat({0.26f, 0.32f, 0.78f, 1}, GOLD), ON_HEAD);
        // Hung on the near forearm and given its length, so the staff sits in the hand and follows
        // the arm's swing; order 1 matches the near limbs.
        d.Part(bones::FOREARM_R, "Staff", art::Staff(runner::FOREARM), 1);
        break;
    case Skin::FashionNinja:
        d.NinjaMask({0.9f, 0.36f, 0.62f, 1}, {1.0f, 0.85f, 0.3f, 1}, false);
        d.Part(bones::HEAD, "Hair", art::LongHair({0.2f, 0.1f, 0.08f, 1}), BEHIND);
        d.Part(bones::HEAD, "Bow", art::Bow({1.0f, 0.85f, 0.3f, 1}), ON_HEAD);
        break;
    case Skin::TurtleNinja:
        d.Tint({0.27f, 0.6f, 0.25f, 1});
        // Not NinjaMask: the eye band leaves the green head in view, where the eye slit's mask
        // would cover it.
        d.Part(bones::HEAD, "Mask", art::EyeMask({0.96f, 0.5f, 0.15f, 1}), ON_HEAD);
        d.Part(bones::BODY, "Shell", art::Shell(), ON_BODY);
        break;
    case Skin::SkeltKing:
        d.Skeleton();
        d.Crown();
        d.Part(bones::BODY, "Cape", art::Cape({0.6f, 0.1f, 0.15f, 1}, {0.95f, 0.9f, 0.85f, 1}), BEHIND);
        break;
    case Skin::AngelKing:
        d.Tint({0.42f, 0.2f, 0.62f, 1}, INK);
        d.Crown();
        // 0.13 instead of the other angels' 0.06 lifts the halo to make room for the crown.
        d.Angelic(0.13f);
        break;
    case Skin::DizzyDude:
        d.Tint({0.1f, 0.55f, 0.6f, 1});
        d.Part(bones::HEAD, "Beanie", art::PropellerBeanie(), ON_HEAD);
        d.Part(bones::HEAD, "SpiralEye", art::SpiralEye(), ON_HEAD);
        // The head circle is centred at HEAD_RADIUS + 0.01, so its top is at HEAD_RADIUS * 2 +
        // 0.01, and the stars' origin floats 0.12 above that. The origin is also the pivot: they
        // rock about it, 12 degrees each way, and not about the neck.
        d.Part(bones::HEAD, "DizzyStars", art::DizzyStars(), ABOVE,
               {0, runner::HEAD_RADIUS * 2 + 0.01f + 0.12f}, 12);
        break;
    case Skin::KingScreamNinja:
        d.Tint(BLACK);
        d.Part(bones::HEAD, "Mask", art::ScreamMask(), ON_HEAD);
        d.Part(bones::HEAD, "Headband", art::Headband(RED, true), ON_HEAD);
        d.Crown();
        break;
    case Skin::Astronaut:
        d.Tint({0.7f, 0.72f, 0.79f, 1}, {0.2f, 0.2f, 0.25f, 1});
        d.Part(bones::BODY, "Backpack", art::Backpack(), BEHIND);
        d.Part(bones::HEAD, "Helmet", art::SpaceHelmet(), ON_HEAD);
        break;
    }
}

// One row of TEXTS. A new skin needs its row at the position of its value: a row too many fails to
// compile, but a missing one leaves null pointers at the end of the table.
struct SkinTexts
{
    const char* name;
    const char* achievement; // shown when it has just been unlocked
    const char* required;    // shown on a locked skin
};

// Indexed by Skin value; the rules are SkinUnlockController's.
constexpr SkinTexts TEXTS[SkinUtils::SKIN_COUNT] = {
    {"Classic", "The stick figure you started with.", "Yours from the start."},
    {"Sticky Vorla", "You reached level 69!", "Reach level 69."},
    {"Potus Stick", "You reached level 17!", "Reach level 17."},
    {"Angel", "You revived 10 times!", "Revive 10 times."},
    {"Fashionista", "You played levels in 4 different skins!", "Play levels in 4 different skins."},
    {"Lucifer", "You played 3 days in a row!", "Play 3 days in a row."},
    {"Ninja", "You passed 10 levels in one day!", "Pass 10 levels in one day."},
    {"Unicorn", "You played 2 days in a row, or met 15 triangles in one go!",
     "Play 2 days in a row, or die by a triangle 15 times in one session."},
    {"Cowboy", "You were shot 20 times!", "Get shot by projectiles 20 times."},
    {"Scream", "You died 25 times!", "Die 25 times."},
    {"Skelet Man", "You died 5 times on one level!", "Die 5 times on the same level."},
    {"Blue Ninja", "You passed 20 levels in one day!", "Pass 20 levels in one day."},
    {"Scream Ninja", "You died 250 times!", "Die 250 times."},
    {"Yellow Ninja", "You passed 35 levels in one day!", "Pass 35 levels in one day."},
    {"Skelet Ninja", "You died 20 times on one level!", "Die 20 times on the same level."},
    {"Pirate", "You revived 3 times!", "Revive 3 times."},
    {"Angel Ninja", "You revived 25 times!", "Revive 25 times."},
    {"Robin Hood", "You reached level 42!", "Reach level 42."},
    {"Merlin", "You reached level 100!", "Reach level 100."},
    {"Fashion Ninja", "You played levels in 10 different skins!", "Play levels in 10 different skins."},
    {"Turtle Ninja", "You reached level 82!", "Reach level 82."},
    {"Skelt King", "You died 50 times on one level!", "Die 50 times on the same level."},
    {"Angel King", "You revived 50 times!", "Revive 50 times."},
    {"Dizzy Dude", "You rebounded 50 times!", "Rebound 50 times."},
    {"King Scream Ninja", "You died 2500 times!", "Die 2500 times."},
    {"Astronaut", "You won the mission!", "Win the mission."},
};
} // namespace

SkinsHolder BuildSkinsHolder(engine::World& world)
{
    SkinsHolder holder;
    // Counting through the values keeps every push below in step with the Skin value, which
    // SkinThumbnailStage::Draw uses as an index.
    for (int i = 0; i < SkinUtils::SKIN_COUNT; ++i)
    {
        Skin skin = Skin(i);
        SceneObject& root = world.CreateTemplate(std::string(SkinUtils::SkinNameFromSkin(skin)) + "Skin");
        Dresser dresser(world, root);
        Dress(skin, dresser);
        holder.Skins.push_back(&root);
        holder.SkinNames.emplace_back(TEXTS[i].name);
        holder.AchievementDescriptions.emplace_back(TEXTS[i].achievement);
        holder.RequiredActions.emplace_back(TEXTS[i].required);
    }
    return holder;
}
} // namespace loopway
