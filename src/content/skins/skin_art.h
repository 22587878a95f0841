#pragma once
// The vector art of the skins' parts, each drawn in the frame of the bone it hangs on (see
// content/runner/runner_rig.h): the head's frame has the neck at the origin and the head circle
// centred at (0, HEAD_RADIUS + 0.01); the body's frame has the hips at the origin and the neck at
// (0, TORSO_LENGTH); a limb's frame has its joint at the origin and the limb along -y. The figure
// faces +x, so the face is on the +x side of the head and the back on the -x side.
// Colours are baked into the shapes; the parts' renderers stay white.

#include "engine/core/math.h"
#include "engine/render/vector_sprite.h"

namespace loopway::skin_art
{
using engine::Color;
using engine::VectorSpritePtr;

// --- On the head ---------------------------------------------------------------------------------
/// A mask covering the head but for an eye slit of `skin` colour with two eyes on the face side.
VectorSpritePtr NinjaEyeSlit(Color skin);
/// A band round the head at brow height, knotted at the back; `tails` adds two flying ends.
VectorSpritePtr Headband(Color band, bool tails);
/// A band-shaped eye mask (the turtle fighter's) with eye holes and two long ends.
VectorSpritePtr EyeMask(Color band);
/// A crown of five points sitting on top of the head.
VectorSpritePtr Crown(Color gold, Color jewel);
/// A glowing ring floating above the head (seen slightly from above).
VectorSpritePtr Halo(float height);
/// Two small curved horns on top of the head.
VectorSpritePtr Horns(Color color);
/// A spiral horn from the forehead and a rainbow mane down the back of the head.
VectorSpritePtr UnicornHorn();
VectorSpritePtr RainbowMane();
/// A wide-brimmed hat with curled sides and a dented crown.
VectorSpritePtr CowboyHat();
/// A black cocked hat with a white skull, and a patch over the eye with its strap.
VectorSpritePtr PirateHat();
VectorSpritePtr EyePatch();
/// A pointed green cap swept back, with a long red feather.
VectorSpritePtr FeatherCap(Color cap, Color feather);
/// A tall starry cone with a brim, its tip bent back, and a long white beard.
VectorSpritePtr WizardHat(Color hat, Color stars);
VectorSpritePtr Beard();
/// A white elongated ghost-face mask with slanted eye holes and a long open mouth.
VectorSpritePtr ScreamMask();
/// Long hair falling behind the head to the shoulders, and a big bow on top.
VectorSpritePtr LongHair(Color hair);
VectorSpritePtr Bow(Color bow);
/// Heart-shaped sunglasses on the face.
VectorSpritePtr Sunglasses(Color frame);
/// Three stars circling above the head (spun by SkinPart) and a spiral eye.
VectorSpritePtr DizzyStars();
VectorSpritePtr SpiralEye();
/// A striped beanie with a little propeller.
VectorSpritePtr PropellerBeanie();
/// A glass bubble helmet with a gold visor over the face and a collar ring.
VectorSpritePtr SpaceHelmet();
/// A skull drawn over the head: bone-white, with an eye socket, nose hole and teeth.
VectorSpritePtr Skull();
/// Neatly combed, swept-over hair.
VectorSpritePtr CombedHair(Color hair);
/// Two springy antennae with balls, and a big single alien eye.
VectorSpritePtr Antennae(Color color);
VectorSpritePtr AlienEye();
/// A pointed goatee under the chin.
VectorSpritePtr Goatee(Color color);

// --- On the body ---------------------------------------------------------------------------------
/// Feathered wings on the back at the shoulders (drawn behind the figure).
VectorSpritePtr Wings(Color feather, Color outline);
/// A pointed tail from the hips (drawn behind).
VectorSpritePtr DevilTail(Color color);
/// A neckerchief knotted at the throat.
VectorSpritePtr Neckerchief(Color color);
/// A quiver of arrows slung on the back.
VectorSpritePtr Quiver();
/// A domed shell on the back with plates.
VectorSpritePtr Shell();
/// A life-support pack on the back.
VectorSpritePtr Backpack();
/// Spine and ribs over the torso.
VectorSpritePtr Ribs();
/// A cape hanging from the shoulders down the back.
VectorSpritePtr Cape(Color outside, Color lining);
/// A tie down the front of the torso.
VectorSpritePtr Tie(Color color);
/// Slime dripping from the torso.
VectorSpritePtr Slime(Color color);

// --- On the limbs --------------------------------------------------------------------------------
/// A bone along a limb of the given length (from the joint down -y), knobbed at both ends.
VectorSpritePtr LimbBone(float length);
/// A staff held in the hand at the end of a forearm of the given length, with a glowing orb.
VectorSpritePtr Staff(float forearmLength);
} // namespace loopway::skin_art
