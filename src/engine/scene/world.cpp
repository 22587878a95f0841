#include "engine/scene/world.h"

#include "engine/core/assert.h"
#include "engine/core/time.h"

#include <algorithm>
#include <functional>
#include <typeinfo>

namespace loopway::engine
{
World::World() = default;

World::~World()
{
    LOOPWAY_ASSERT(!mInFrame, "a World was destroyed from inside its own frame");
    while (!mRoots.empty())
        Destroy(&mRoots.back()->Owner());
    FreeDestroyed();
}

// [SECTION] Objects

SceneObject& World::NewObject(std::string name, SceneObject* parent, bool isTemplate)
{
    LOOPWAY_ASSERT(!parent || !parent->mDestroyed, "creating an object under a destroyed parent");
    LOOPWAY_ASSERT(!parent || &parent->GetWorld() == this, "the parent belongs to another World");
    std::uint32_t slot;
    if (!mFreeSlots.empty())
    {
        slot = mFreeSlots.back();
        mFreeSlots.pop_back();
    }
    else
    {
        slot = static_cast<std::uint32_t>(mSlots.size());
        mSlots.emplace_back();
    }
    Slot& s = mSlots[slot];
    s.Object.reset(new SceneObject(*this, std::move(name), slot, s.Generation, isTemplate));
    SceneObject& obj = *s.Object;
    ++mLiveObjects;
    ++mObjectsMade;
    if (parent)
    {
        obj.mTransform.mParent = &parent->mTransform;
        parent->mTransform.mChildren.push_back(&obj.mTransform);
    }
    else
    {
        mRoots.push_back(&obj.mTransform);
    }
    RefreshActivation(obj);
    return obj;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent)
{
    return NewObject(std::move(name), parent, parent && parent->mIsTemplate);
}

SceneObject& World::CreateTemplate(std::string name)
{
    return NewObject(std::move(name), nullptr, true);
}

namespace
{
// Template part to its clone, for the tree just cloned: two sorted tables, looked up without touching
// the heap.
template <typename T> class CloneTable
{
  public:
    void Reserve(std::size_t count) { mPairs.reserve(count); }
    void Add(const T* from, T* to) { mPairs.emplace_back(from, to); }
    void Seal()
    {
        std::sort(mPairs.begin(), mPairs.end(),
                  [](const auto& a, const auto& b) { return std::less<const T*>()(a.first, b.first); });
    }
    /// The clone of a part of the cloned tree, else null.
    T* Find(const T* from) const
    {
        auto it = std::lower_bound(mPairs.begin(), mPairs.end(), from,
                                   [](const std::pair<const T*, T*>& p, const T* key)
                                   { return std::less<const T*>()(p.first, key); });
        return it != mPairs.end() && it->first == from ? it->second : nullptr;
    }

  private:
    std::vector<std::pair<const T*, T*>> mPairs;
};

// Points every listed reference that names a part of the cloned template tree at that part's clone;
// references to anything else stay.
class CloneRemap final : public ReferenceVisitor
{
  public:
    CloneRemap(const CloneTable<SceneObject>& objects, const CloneTable<Component>& components)
        : mObjects(objects), mComponents(components)
    {
    }

  private:
    SceneObject* VisitObject(SceneObject* object) override
    {
        SceneObject* clone = mObjects.Find(object);
        return clone ? clone : object;
    }
    Component* VisitComponent(Component* component) override
    {
        Component* clone = mComponents.Find(component);
        return clone ? clone : component;
    }
    const CloneTable<SceneObject>& mObjects;
    const CloneTable<Component>& mComponents;
};
} // namespace

SceneObject& World::Instantiate(const SceneObject& templ, SceneObject* parent)
{
    LOOPWAY_ASSERT(!templ.mDestroyed, "Instantiate of a destroyed object");
    // 1. Clone the objects as a detached template tree, so no life-cycle call runs half-way.
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    CloneTable<SceneObject> objects;
    std::size_t componentCount = 0;
    auto cloneTree = [&](auto& self, const SceneObject& src, SceneObject* dstParent) -> SceneObject&
    {
        SceneObject& dst = NewObject(src.mName, dstParent, true);
        dst.mActiveSelf = src.mActiveSelf;
        dst.mLayer = src.mLayer;
        dst.mTransform.mLocalPosition = src.mTransform.mLocalPosition;
        dst.mTransform.mLocalRotation = src.mTransform.mLocalRotation;
        dst.mTransform.mLocalScale = src.mTransform.mLocalScale;
        pairs.emplace_back(&src, &dst);
        objects.Add(&src, &dst);
        componentCount += src.mComponents.size();
        for (std::size_t i = 0; i < src.ChildCount(); ++i)
            self(self, src.Child(i), &dst);
        return dst;
    };
    SceneObject& root = cloneTree(cloneTree, templ, nullptr);
    objects.Seal();

    // 2. Clone the components.
    CloneTable<Component> components;
    components.Reserve(componentCount);
    for (auto& [src, dst] : pairs)
    {
        for (auto& component : src->mComponents)
        {
            std::unique_ptr<Component> copy = component->Clone();
            // Plain references first: typeid of a dereferenced smart pointer counts as a side effect.
            const Component* made = copy.get();
            const Component& original = *component;
            LOOPWAY_ASSERT(made && typeid(*made) == typeid(original),
                           "Clone() must return a copy of the same type (derive through Cloneable<T, Base>)");
            copy->mOwner = dst;
            copy->mTypeId = component->mTypeId;
            components.Add(component.get(), copy.get());
            dst->mComponents.push_back(std::move(copy));
        }
    }
    components.Seal();
    // 3. Let the clones point at their own tree: every listed reference into the template is remapped.
    CloneRemap remap(objects, components);
    for (auto& [src, dst] : pairs)
        for (auto& component : dst->mComponents)
            component->VisitReferences(remap);

    // 4. Make the clones live (unless they go under a template), then hang them where asked.
    const bool asTemplate = parent && parent->mIsTemplate;
    if (!asTemplate)
    {
        for (auto& [src, dst] : pairs)
        {
            dst->mIsTemplate = false;
            for (auto& component : dst->mComponents)
                Register(*component);
        }
    }
    Reparent(root, parent, false); // runs Awake/OnEnable, parent first, when active
    return root;
}

void World::CollectSubtree(SceneObject& obj, std::vector<SceneObject*>& out) const
{
    out.push_back(&obj);
    for (Transform* child : obj.mTransform.mChildren)
        CollectSubtree(child->Owner(), out);
}

void World::Destroy(SceneObject* obj)
{
    if (!obj || obj->mDestroyed)
        return;
    LOOPWAY_ASSERT(&obj->GetWorld() == this, "Destroy of an object of another World");
    std::vector<SceneObject*> subtree;
    CollectSubtree(*obj, subtree);
    // Refs die and nothing new can hang here from the first callback on.
    for (SceneObject* o : subtree)
    {
        o->mDestroyed = true;
        o->mActiveInHierarchy = false;
        ++mSlots[o->mSlot].Generation;
        --mLiveObjects;
    }
    // OnDisable, parent first; indices because a callback may add components elsewhere.
    for (SceneObject* o : subtree)
    {
        for (std::size_t i = 0; i < o->mComponents.size(); ++i)
        {
            auto* b = ComponentAs<Behaviour>(o->mComponents[i].get());
            if (b && b->mEnableDelivered)
            {
                b->mEnableDelivered = false;
                b->OnDisable();
            }
        }
    }
    // OnDestroy, parent first, with no sequence left to resume.
    for (SceneObject* o : subtree)
    {
        for (std::size_t i = 0; i < o->mComponents.size(); ++i)
        {
            auto* b = ComponentAs<Behaviour>(o->mComponents[i].get());
            if (!b)
                continue;
            b->mSequences.StopAll();
            if (b->mAwoken)
                b->OnDestroy();
        }
    }
    for (SceneObject* o : subtree)
        for (auto& component : o->mComponents)
            Unregister(*component);
    std::vector<Transform*>& siblings = SiblingsOf(obj->mTransform);
    std::erase(siblings, &obj->mTransform);
    obj->mTransform.mParent = nullptr;
    mDestroyed.insert(mDestroyed.end(), subtree.begin(), subtree.end());
}

// Points the refs a renewed tree holds to itself at its new identity; everything else stays.
class World::RenewRemap final : public ReferenceVisitor
{
  public:
    RenewRemap(const World& world, const SceneObject& root) : mWorld(world), mRoot(root) {}

  private:
    SceneObject* VisitObject(SceneObject* object) override { return object; }
    Component* VisitComponent(Component* component) override { return component; }
    SceneObject* VisitDeadRef(const ObjectRef& ref) override { return mWorld.RenewedTarget(ref, mRoot); }
    const World& mWorld;
    const SceneObject& mRoot;
};

void World::RenewIdentity(SceneObject& obj)
{
    LOOPWAY_ASSERT(!obj.mDestroyed && &obj.GetWorld() == this, "RenewIdentity of a dead or foreign object");
    // Every generation first, so a ref into any part of the tree is recognised wherever it is held.
    BumpGenerations(obj);
    RenewRemap remap(*this, obj);
    RemapRenewed(obj, remap);
}

void World::BumpGenerations(SceneObject& obj)
{
    obj.mGeneration = ++mSlots[obj.mSlot].Generation;
    for (Transform* child : obj.mTransform.mChildren)
        BumpGenerations(child->Owner());
}

void World::RemapRenewed(SceneObject& obj, RenewRemap& remap)
{
    for (auto& component : obj.mComponents)
        component->VisitReferences(remap);
    for (Transform* child : obj.mTransform.mChildren)
        RemapRenewed(child->Owner(), remap);
}

SceneObject* World::RenewedTarget(const ObjectRef& ref, const SceneObject& root) const
{
    if (ref.mWorld != this || ref.mSlot >= mSlots.size())
        return nullptr;
    const Slot& slot = mSlots[ref.mSlot];
    // Only the identity just given up: a ref to a use before that stays dead.
    if (!slot.Object || slot.Object->mDestroyed || ref.mGeneration + 1 != slot.Generation)
        return nullptr;
    for (const SceneObject* o = slot.Object.get(); o;
         o = o->mTransform.mParent ? &o->mTransform.mParent->Owner() : nullptr)
        if (o == &root)
            return slot.Object.get();
    return nullptr;
}

void World::FreeDestroyed()
{
    LOOPWAY_ASSERT(!mInFrame, "FreeDestroyed is for between frames; the frame frees at its end");
    // Freeing runs component destructors, which might destroy more; loop until quiet.
    while (!mDestroyed.empty())
    {
        std::vector<SceneObject*> batch;
        batch.swap(mDestroyed);
        for (SceneObject* o : batch)
        {
            Slot& slot = mSlots[o->mSlot];
            std::unique_ptr<SceneObject> dying = std::move(slot.Object);
            mFreeSlots.push_back(o->mSlot);
            dying.reset();
        }
    }
    if (mNeedsCompact)
        Compact();
}

SceneObject* World::Resolve(const ObjectRef& ref) const
{
    if (ref.mWorld != this || ref.mSlot >= mSlots.size())
        return nullptr;
    const Slot& slot = mSlots[ref.mSlot];
    if (slot.Generation != ref.mGeneration || !slot.Object || slot.Object->mDestroyed)
        return nullptr;
    return slot.Object.get();
}

SceneObject* World::Find(std::string_view path) const
{
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (Transform* root : mRoots)
    {
        if (root->Owner().Name() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return &root->Owner();
        return root->Owner().FindChild(path.substr(slash + 1));
    }
    return nullptr;
}

SceneObject& World::Root(std::size_t index) const
{
    LOOPWAY_ASSERT(index < mRoots.size(), "Root index out of range; check RootCount() first");
    return mRoots[index]->Owner();
}

std::vector<Transform*>& World::SiblingsOf(const Transform& t)
{
    return t.mParent ? t.mParent->mChildren : mRoots;
}

void World::Reparent(SceneObject& obj, SceneObject* parent, bool keepWorld)
{
    LOOPWAY_ASSERT(!obj.mDestroyed, "SetParent on a destroyed object");
    LOOPWAY_ASSERT(!parent || !parent->mDestroyed, "SetParent to a destroyed parent");
    LOOPWAY_ASSERT(!parent || &parent->GetWorld() == this, "SetParent to an object of another World");
    LOOPWAY_ASSERT(!parent || !parent->mTransform.IsChildOf(obj.mTransform),
                   "SetParent would make an object its own ancestor");
    LOOPWAY_ASSERT(!parent || parent->mIsTemplate == obj.mIsTemplate,
                   "a template and a live object cannot be parent and child; Instantiate the template");
    Transform& t = obj.mTransform;
    Transform* newParent = parent ? &parent->mTransform : nullptr;
    if (t.mParent != newParent)
    {
        Vec3 worldPosition = t.WorldPosition();
        float worldRotation = t.WorldRotation();
        Vec2 lossyScale = t.LossyScale();
        std::erase(SiblingsOf(t), &t);
        t.mParent = newParent;
        SiblingsOf(t).push_back(&t);
        t.MarkDirty();
        if (keepWorld)
        {
            t.SetWorldPosition(worldPosition);
            t.SetWorldRotation(worldRotation);
            Vec2 parentScale = newParent ? newParent->LossyScale() : Vec2{1, 1};
            Vec2 scale = t.mLocalScale;
            if (parentScale.x != 0)
                scale.x = lossyScale.x / parentScale.x;
            if (parentScale.y != 0)
                scale.y = lossyScale.y / parentScale.y;
            t.SetLocalScale(scale);
        }
    }
    RefreshActivation(obj);
}

// [SECTION] Components and life cycle

void World::Register(Component& component)
{
    if (component.mTypeId >= mComponentsByType.size())
        mComponentsByType.resize(component.mTypeId + 1);
    std::vector<Component*>& list = mComponentsByType[component.mTypeId];
    component.mListIndex = list.size();
    component.mRegistered = true;
    list.push_back(&component);
    if (auto* b = ComponentAs<Behaviour>(&component))
    {
        b->mBehaviourIndex = mBehaviours.size();
        mBehaviours.push_back(b);
    }
}

void World::Unregister(Component& component)
{
    if (!component.mRegistered)
        return;
    component.mRegistered = false;
    mComponentsByType[component.mTypeId][component.mListIndex] = nullptr;
    if (auto* b = ComponentAs<Behaviour>(&component))
        mBehaviours[b->mBehaviourIndex] = nullptr;
    mNeedsCompact = true;
}

void World::Compact()
{
    mNeedsCompact = false;
    for (auto& list : mComponentsByType)
    {
        std::erase(list, nullptr);
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->mListIndex = i;
    }
    std::erase(mBehaviours, nullptr);
    for (std::size_t i = 0; i < mBehaviours.size(); ++i)
        mBehaviours[i]->mBehaviourIndex = i;
}

void World::RefreshActivation(SceneObject& obj)
{
    const SceneObject* parent = obj.Parent();
    const bool active =
        !obj.mIsTemplate && !obj.mDestroyed && obj.mActiveSelf && (!parent || parent->mActiveInHierarchy);
    if (active == obj.mActiveInHierarchy)
        return; // the subtree's state follows from this object's, so it is unchanged too
    obj.mActiveInHierarchy = active;
    for (std::size_t i = 0; i < obj.mComponents.size(); ++i)
    {
        if (auto* b = ComponentAs<Behaviour>(obj.mComponents[i].get()))
            active ? ActivateBehaviour(*b) : DeactivateBehaviour(*b);
        if (obj.mActiveInHierarchy != active)
            return; // a callback flipped it back; that nested call finished the job
    }
    for (std::size_t i = 0; i < obj.mTransform.mChildren.size(); ++i)
    {
        RefreshActivation(obj.mTransform.mChildren[i]->Owner());
        if (obj.mActiveInHierarchy != active)
            return;
    }
}

void World::ActivateBehaviour(Behaviour& b)
{
    if (!b.mAwoken)
    {
        b.mAwoken = true;
        b.Awake();
    }
    if (b.mEnabled && !b.mEnableDelivered && b.Owner().mActiveInHierarchy)
    {
        b.mEnableDelivered = true;
        b.OnEnable();
    }
}

void World::DeactivateBehaviour(Behaviour& b)
{
    if (b.mEnableDelivered)
    {
        b.mEnableDelivered = false;
        b.OnDisable();
    }
    b.mSequences.StopAll();
}

// [SECTION] Frame loop

void World::SetStage(StageSlot slot, FrameStage* stage)
{
    mStages[static_cast<int>(slot)] = stage;
}

void World::SetPaused(bool paused)
{
    if (mPaused == paused)
        return;
    mPaused = paused;
    for (std::size_t i = 0; i < mBehaviours.size(); ++i)
    {
        Behaviour* b = mBehaviours[i];
        if (b && b->mAwoken && b->Owner().mActiveInHierarchy)
            b->OnApplicationPause(paused);
    }
}

void World::ResumeSequences(SequencePhase phase)
{
    // The list may grow meanwhile; a newcomer's sequences already ran up to a wait that ends later.
    for (std::size_t i = 0; i < mBehaviours.size(); ++i)
        if (Behaviour* b = mBehaviours[i])
            b->mSequences.Resume(phase);
}

void World::RunFrame(float dt)
{
    LOOPWAY_ASSERT(!mInFrame, "RunFrame was called from inside a frame");
    FrameStage* physics = mStages[static_cast<int>(StageSlot::Physics)];
    FrameStage* input = mStages[static_cast<int>(StageSlot::Input)];
    FrameStage* render = mStages[static_cast<int>(StageSlot::Render)];
    if (mPaused)
    {
        // Frozen: keep showing the picture, advance nothing.
        if (render)
            render->Run(*this);
        return;
    }
    mInFrame = true;
    Time::BeginFrame(dt);
    SequenceRunner::SetFramePosition(FramePosition::InFrame);

    // 1. Physics triggers: overlap begin/end between last frame's positions.
    if (physics)
        physics->Run(*this);
    // 2. Input sampling: this tick's touches, screen and back button.
    if (input)
        input->Run(*this);
    // 3. Update in creation order; Start first on a behaviour's first frame. Newcomers wait a frame.
    const std::size_t count = mBehaviours.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        Behaviour* b = mBehaviours[i];
        if (!b || !b->IsActiveAndEnabled())
            continue;
        if (!b->mStarted)
        {
            b->mStarted = true;
            b->Start();
            if (!b->IsActiveAndEnabled())
                continue;
        }
        b->Update();
    }
    // 4. Sequences waiting on NextFrame, WaitSeconds or WaitUntil.
    ResumeSequences(SequencePhase::AfterUpdate);
    // 5. LateUpdate, same order, for behaviours that have started.
    const std::size_t lateCount = mBehaviours.size();
    for (std::size_t i = 0; i < lateCount; ++i)
    {
        Behaviour* b = mBehaviours[i];
        if (b && b->mStarted && b->IsActiveAndEnabled())
            b->LateUpdate();
    }
    // 6. Render.
    if (render)
        render->Run(*this);
    // 7. Sequences waiting on EndOfFrame.
    SequenceRunner::SetFramePosition(FramePosition::InEndOfFrame);
    ResumeSequences(SequencePhase::EndOfFrame);
    // 8. Deferred destruction: free what was destroyed, now that no one holds a pointer from this frame.
    SequenceRunner::SetFramePosition(FramePosition::BetweenFrames);
    mInFrame = false;
    FreeDestroyed();
}
} // namespace loopway::engine
