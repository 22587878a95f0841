#pragma once
// Canvas: the root of a UI tree, scaled from a reference resolution to the actual screen.
//
// Canvas units: the canvas is ScreenSize / ScaleFactor units large, with its origin at the centre of
// its object. The scale factor blends the width and height ratios in log space:
//     scale = exp(lerp(ln(screenW / refW), ln(screenH / refH), match))   (match 0: width, 1: height)
// so a 1080×1920 reference on a 540×960 screen has scale 0.5 and is still 1080×1920 units large.
// The canvas's own CameraComponent (CreateCanvas adds one) looks at its layer only, is centred on the
// canvas and shows exactly its size, so one canvas unit is ScaleFactor screen pixels. Give every
// object under a canvas the canvas's layer, and keep that layer out of the game's cameras.
// Safe area: a pixel rectangle the backend reports (notches, rounded corners), less a bottom inset the
// game keeps for a banner; children of the root lay out inside it unless they ignore it.
// Layout runs when something asks for it: the EventSystem before it hit-tests, LateUpdate before the
// render stage, and RefreshLayout for code that needs positions at once.

#include "engine/core/math.h"
#include "engine/render/camera_component.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

#include <string>

namespace loopway::engine
{
class SceneObject;
class World;

enum class CanvasScaleMode : std::uint8_t
{
    ConstantPixelSize,   // ScaleFactor as set
    ScaleWithScreenSize, // from the reference resolution and the match blend
};

class Canvas : public Cloneable<Canvas, Behaviour>
{
  public:
    Canvas() = default;
    Canvas(const Canvas& other);

    CanvasScaleMode ScaleMode() const { return mScaleMode; }
    void SetScaleMode(CanvasScaleMode mode);
    Vec2 ReferenceResolution() const { return mReferenceResolution; }
    /// Both components must be positive (asserts otherwise).
    void SetReferenceResolution(Vec2 resolution);
    /// 0 matches the width, 1 the height, between blends.
    float MatchWidthOrHeight() const { return mMatch; }
    void SetMatchWidthOrHeight(float match);
    /// Screen pixels per canvas unit.
    float ScaleFactor() const { return mScaleFactor; }
    /// Used as is in ConstantPixelSize mode (must be positive).
    void SetScaleFactor(float scale);
    /// Camera depth of the canvas (higher draws over lower, and takes touches first).
    int SortingOrder() const { return mSortingOrder; }
    void SetSortingOrder(int order);

    /// The safe area in screen pixels (origin bottom-left); clipped to the screen.
    void SetSafeArea(Vec2 minPixels, Vec2 maxPixels);
    /// The whole screen is safe again.
    void ClearSafeArea();
    /// Room kept free along the bottom edge (an advertising banner), in canvas units: children of the
    /// root lay out above it as inside the safe area. 0 (the default) keeps none; never negative.
    void SetBottomInset(float units);
    float BottomInset() const { return mBottomInset; }
    /// The safe area (less the bottom inset) in the canvas root's local space.
    Rect SafeRect() const { return mSafeRect; }
    /// Size in canvas units.
    Vec2 Size() const { return mSize; }
    /// The screen size the canvas was last laid out for.
    Vec2 ScreenSize() const { return mScreenSize; }

    /// Screen pixels (origin bottom-left) to world space, through the canvas's view.
    Vec2 ScreenToWorld(Vec2 pixels) const;
    /// World space to screen pixels.
    Vec2 WorldToScreen(Vec2 world) const;
    /// Screen pixels to the local space of a transform under this canvas.
    Vec2 ScreenToLocal(Vec2 pixels, const Transform& transform) const;

    /// Reads the screen size, updates the scale, the camera and every dirty rect of the tree.
    void RefreshLayout();
    /// The canvas enclosing an object (itself included), or null.
    static Canvas* Find(const SceneObject& object);

    void Awake() override;
    void LateUpdate() override;

  private:
    void UpdateScale(Vec2 screen);
    void RefreshTree(SceneObject& object, RectTransform* parent);
    void UpdateSafeRect();

    CanvasScaleMode mScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 mReferenceResolution{1080, 1920};
    float mMatch = 0;
    float mScaleFactor = 1;
    int mSortingOrder = 0;
    bool mHasSafeArea = false;
    Vec2 mSafeMinPixels{}, mSafeMaxPixels{};
    float mBottomInset = 0;

    Vec2 mScreenSize{};
    Vec2 mSize{};
    Rect mSafeRect{};
    bool mSettingsChanged = true;
};

/// A canvas root object: Canvas, its RectTransform and its camera, all on the given layer.
Canvas& CreateCanvas(World& world, std::string name, int layer, Vec2 referenceResolution = {1080, 1920},
                     float matchWidthOrHeight = 0);
} // namespace loopway::engine
