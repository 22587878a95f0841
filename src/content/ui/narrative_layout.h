#pragma once
// The narrative's speech bubble over the track, built on the UI toolkit: a rounded bubble 900 wide
// in the upper part of the 1080×1920 reference canvas, an icon on its left, a bold main line (72)
// and a second line (48), and a ring of particles shown with the Next icon.

namespace loopway
{
namespace engine
{
class SceneObject;
}
class NarrativeView;
struct NarrativeIcons;

struct NarrativeLayout
{
    engine::SceneObject* Root = nullptr;
    NarrativeView* View = nullptr;
};

/// Builds the bubble under a canvas object; the view hides it when it awakes. The icons must
/// outlive the view.
NarrativeLayout BuildNarrativeBubble(engine::SceneObject& canvasRoot, const NarrativeIcons& icons);
/// The icon sprites: Next (an arrow), Retry (a circular arrow); None has none.
NarrativeIcons BuildNarrativeIcons();
} // namespace loopway
