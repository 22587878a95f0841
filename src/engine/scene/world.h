#pragma once
// World: owns the scene objects and runs the frame loop.
//
// One frame (RunFrame), in order:
//   1. physics stage      overlap begin/end of last frame's positions (installed hook)
//   2. input stage        this tick's input state (installed hook)
//   3. Update             Start before the first Update; behaviours in creation order
//   4. sequences          waits that end after Update (NextFrame, WaitSeconds, WaitUntil)
//   5. LateUpdate         same order
//   6. render stage       (installed hook)
//   7. sequences          EndOfFrame waits
//   8. destruction        memory of objects destroyed during the frame is freed
//
// Destroy(obj) calls OnDisable on the subtree's enabled behaviours, then OnDestroy on the awoken ones,
// both parent first (pre-order) and in attach order within an object; the objects leave the hierarchy
// at once, refs to them die at once, and their memory stays until step 8 so raw pointers held during
// the frame stay valid. Objects destroyed between frames are freed at the end of the next frame (or by
// FreeDestroyed).

#include "engine/core/sequence.h"
#include "engine/input/input_state.h"
#include "engine/scene/frame_stage.h"
#include "engine/scene/layers.h"
#include "engine/scene/object_ref.h"
#include "engine/scene/scene_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
/// Live components of one exact type in creation order; skips those destroyed meanwhile. Components
/// added while iterating are not visited by that walk. Check IsActiveAndEnabled/ActiveInHierarchy
/// yourself where it matters: inactive objects' components are live.
template <typename T> class ComponentRange
{
  public:
    class Iterator
    {
      public:
        Iterator(const std::vector<Component*>* list, std::size_t index, std::size_t end)
            : mList(list), mIndex(index), mEnd(end)
        {
            Skip();
        }
        T& operator*() const { return static_cast<T&>(*(*mList)[mIndex]); }
        T* operator->() const { return static_cast<T*>((*mList)[mIndex]); }
        Iterator& operator++()
        {
            ++mIndex;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& o) const { return mIndex == o.mIndex; }

      private:
        void Skip()
        {
            while (mIndex < mEnd && (*mList)[mIndex] == nullptr)
                ++mIndex;
        }
        const std::vector<Component*>* mList;
        std::size_t mIndex;
        std::size_t mEnd;
    };

    explicit ComponentRange(const std::vector<Component*>* list) : mList(list), mEnd(list ? list->size() : 0)
    {
    }
    Iterator begin() const { return {mList, 0, mEnd}; }
    Iterator end() const { return {mList, mEnd, mEnd}; }
    bool empty() const { return begin() == end(); }

  private:
    const std::vector<Component*>* mList;
    std::size_t mEnd;
};

class World
{
  public:
    World();
    /// Destroys every object (OnDisable/OnDestroy as in Destroy) and frees them.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// A new active object under parent (null: a root). Under a template it is part of the template.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// A new template root: a blueprint for Instantiate, never live.
    SceneObject& CreateTemplate(std::string name);
    /// Clones templ's tree (names, activation, layers, local transforms, components) under parent
    /// (null: a root), keeping the local transform. Every listed reference into templ's tree is pointed
    /// at its clone (see References in component.h), then Awake/OnEnable run on the clone parent first
    /// if it is active in the hierarchy.
    SceneObject& Instantiate(const SceneObject& templ, SceneObject* parent = nullptr);
    /// Destroys obj and its descendants (see the file comment). Null or already destroyed: nothing.
    void Destroy(SceneObject* obj);
    /// Frees the memory of destroyed objects now; only outside RunFrame.
    void FreeDestroyed();
    /// Every ref to obj and its descendants dies, while the objects live on: an object pool gives an
    /// object out again as a new one, so nobody who kept a ref to its last use reaches it. The refs
    /// the tree's own components list into the tree (see References in component.h) follow it.
    void RenewIdentity(SceneObject& obj);

    /// The object a ref names, or null when destroyed.
    SceneObject* Resolve(const ObjectRef& ref) const;
    /// A root object by name, or a path "root/child/…"; null when missing.
    SceneObject* Find(std::string_view path) const;
    std::size_t RootCount() const { return mRoots.size(); }
    SceneObject& Root(std::size_t index) const;
    /// Objects not destroyed (templates included).
    std::size_t ObjectCount() const { return mLiveObjects; }
    /// Objects made since the world began (clones and templates included): what play that should
    /// only reuse objects must leave unchanged.
    std::uint64_t ObjectsMade() const { return mObjectsMade; }

    /// Every live component whose exact type is T, in creation order.
    template <typename T> ComponentRange<T> Components() const
    {
        const std::size_t id = detail::ComponentTypeId<T>();
        return ComponentRange<T>(id < mComponentsByType.size() ? &mComponentsByType[id] : nullptr);
    }

    /// Runs one frame of dt seconds (see the file comment); Time::BeginFrame(dt) first.
    /// A paused world runs only its render stage and leaves Time alone.
    void RunFrame(float dt);
    /// Pausing or resuming calls OnApplicationPause on the live behaviours.
    void SetPaused(bool paused);
    bool IsPaused() const { return mPaused; }
    /// Installs a hook (null removes it); the World does not own it.
    void SetStage(StageSlot slot, FrameStage* stage);
    /// True between the start and the end of RunFrame.
    bool IsInFrame() const { return mInFrame; }

    /// This tick's raw input, filled by the input stage.
    InputState& Input() { return mInput; }
    const InputState& Input() const { return mInput; }
    LayerRegistry& Layers() { return mLayers; }
    const LayerRegistry& Layers() const { return mLayers; }

  private:
    friend class SceneObject;
    friend class ObjectRef;
    friend class Transform;

    struct Slot
    {
        std::unique_ptr<SceneObject> Object;
        std::uint32_t Generation = 1;
    };

    SceneObject& NewObject(std::string name, SceneObject* parent, bool isTemplate);
    void Register(Component& component);
    void Unregister(Component& component);
    void RefreshActivation(SceneObject& obj);
    void ActivateBehaviour(Behaviour& b);
    void DeactivateBehaviour(Behaviour& b);
    void CollectSubtree(SceneObject& obj, std::vector<SceneObject*>& out) const;
    class RenewRemap;
    void BumpGenerations(SceneObject& obj);
    void RemapRenewed(SceneObject& obj, RenewRemap& remap);
    /// For a ref into root's tree from just before its renewal: the object it named; else null.
    SceneObject* RenewedTarget(const ObjectRef& ref, const SceneObject& root) const;
    void Reparent(SceneObject& obj, SceneObject* parent, bool keepWorld);
    void ResumeSequences(SequencePhase phase);
    void Compact();
    std::vector<Transform*>& SiblingsOf(const Transform& t);

    std::vector<Slot> mSlots;
    std::vector<std::uint32_t> mFreeSlots;
    std::vector<Transform*> mRoots;       // root order, templates included
    std::vector<SceneObject*> mDestroyed; // waiting to be freed
    std::vector<Behaviour*> mBehaviours;  // creation order; null where destroyed until Compact
    std::vector<std::vector<Component*>> mComponentsByType; // by ComponentTypeId; null where destroyed
    bool mNeedsCompact = false;
    std::size_t mLiveObjects = 0;
    std::uint64_t mObjectsMade = 0;
    FrameStage* mStages[3] = {nullptr, nullptr, nullptr};
    InputState mInput;
    LayerRegistry mLayers;
    bool mPaused = false;
    bool mInFrame = false;
};
} // namespace loopway::engine
