/*
 * Drives a World through frames, activation, destruction, cloning, lookups and pausing, and checks
 * what its objects and components see. Most order checks work the same way: Recorder components
 * append a tagged line to one shared list, the test triggers something, and the whole list is
 * compared, so an extra or missing call fails as surely as a swapped one. Lists are cleared
 * between steps to leave out calls from the setup. Linker and Keeper hold pointers and refs
 * instead, to show which of them are redirected when a tree is cloned or its identity is renewed.
 */
#include "engine/scene/world.h"

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace loopway::engine;

namespace
{
using Calls = std::vector<std::string>;

// Writes "<tag>.<call>" for every life-cycle call it gets.
class Recorder : public Cloneable<Recorder, Behaviour>
{
  public:
    Recorder(Calls* calls, std::string tag) : mCalls(calls), mTag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override
    {
        // Noted before the hook runs, so calls that the hook sets off come after this Update in
        // the list.
        Note("Update");
        if (OnUpdate)
            OnUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
    // Lets a test act in the middle of a frame, while the world is going through its behaviours.
    std::function<void()> OnUpdate;

  private:
    void Note(const char* call) { mCalls->push_back(mTag + "." + call); }
    // Borrowed from the test. A clone writes to the same list under the same tag, which is how a
    // clone's calls are told from its template's silence.
    Calls* mCalls;
    std::string mTag;
};

// Holds pointers into its own tree, to check cloning remaps them.
class Linker : public Cloneable<Linker>
{
  public:
    SceneObject* Target = nullptr;
    Recorder* TargetRecorder = nullptr;
    SceneObject* Outside = nullptr;
    // Names the pointers that cloning may redirect. Outside is listed as well, to show that being
    // visited is not enough: the target must lie in the cloned tree.
    void References(ReferenceVisitor& refs) { refs(Target, TargetRecorder, Outside); }
    Event<> Fired;
};

// Holds refs (generation-checked handles), to check they follow an object pool's renewal.
class Keeper : public Cloneable<Keeper>
{
  public:
    ObjectRef Self, Child, Parent, Outside, Earlier;
    // Renewal reaches the stored refs through this list; a ref held in a local variable is not in
    // it and so keeps the old identity.
    void References(ReferenceVisitor& refs) { refs(Self, Child, Parent, Outside, Earlier); }
};

class WorldTest : public ::testing::Test
{
  protected:
    // Time is global state, so without the reset the frame count and clock of an earlier test
    // would carry over into the exact values checked in the pause test.
    void SetUp() override { Time::Reset(); }
    Calls calls; // outlives the world, whose destructor still reports OnDisable/OnDestroy
    World world;
};
} // namespace

TEST_F(WorldTest, LifeCycleRunsInOrderOverFrames)
{
    SceneObject& obj = world.CreateObject("a");
    obj.AddComponent<Recorder>(&calls, "a");
    // Awake and OnEnable run inside AddComponent, whereas Start waits for the first frame.
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}));
    world.RunFrame(0.01f);
    world.RunFrame(0.01f);
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update",
                            "a.LateUpdate"}));
    calls.clear();
    world.Destroy(&obj);
    // Outside a frame the last calls come at once, within Destroy, without waiting for
    // FreeDestroyed or the next frame.
    EXPECT_EQ(calls, (Calls{"a.OnDisable", "a.OnDestroy"}));
    calls.clear();
    world.RunFrame(0.01f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WorldTest, BehavioursUpdateInCreationOrderAndNewcomersStartNextFrame)
{
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b");
    // Added to b first although object a is older: the order that counts is that of the
    // components.
    b.AddComponent<Recorder>(&calls, "b");
    auto& ra = a.AddComponent<Recorder>(&calls, "a");
    bool spawned = false;
    ra.OnUpdate = [&]
    {
        if (!spawned)
            world.CreateObject("c").AddComponent<Recorder>(&calls, "c");
        // Without this flag a further c would be created on the second frame, and its calls would
        // appear in the list.
        spawned = true;
    };
    calls.clear();
    world.RunFrame(0.01f);
    // c wakes at once, inside a's Update, but gets neither Update nor LateUpdate in the frame that
    // created it. Its Start comes just before its first Update in the next frame.
    EXPECT_EQ(calls, (Calls{"b.Start", "b.Update", "a.Start", "a.Update", "c.Awake", "c.OnEnable",
                            "b.LateUpdate", "a.LateUpdate"}));
    calls.clear();
    world.RunFrame(0.01f);
    EXPECT_EQ(calls, (Calls{"b.Update", "a.Update", "c.Start", "c.Update", "b.LateUpdate", "a.LateUpdate",
                            "c.LateUpdate"}));
}

TEST_F(WorldTest, ActivationOfAHierarchy)
{
    SceneObject& root = world.CreateObject("root");
    root.SetActive(false);
    SceneObject& child = world.CreateObject("child", &root);
    SceneObject& grandchild = world.CreateObject("grandchild", &child);
    child.AddComponent<Recorder>(&calls, "child");
    grandchild.AddComponent<Recorder>(&calls, "grand");
    auto& disabled = grandchild.AddComponent<Recorder>(&calls, "off");
    // Disabled before it ever woke. Once the root is active it still gets Awake, but no OnEnable
    // until it is enabled.
    disabled.SetEnabled(false);
    EXPECT_TRUE(calls.empty()) << "nothing wakes under an inactive parent";
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());

    root.SetActive(true);
    // Parents come before children, and each component gets Awake and OnEnable together before the
    // next one wakes.
    EXPECT_EQ(calls, (Calls{"child.Awake", "child.OnEnable", "grand.Awake", "grand.OnEnable", "off.Awake"}));
    calls.clear();

    child.SetActive(false);
    // "off" is missing because it was never enabled, so there is nothing to disable.
    EXPECT_EQ(calls, (Calls{"child.OnDisable", "grand.OnDisable"}));
    EXPECT_FALSE(grandchild.ActiveInHierarchy());
    EXPECT_TRUE(grandchild.ActiveSelf());
    calls.clear();

    world.RunFrame(0.01f);
    EXPECT_TRUE(calls.empty()) << "inactive behaviours do not update";
    child.SetActive(true);
    disabled.SetEnabled(true);
    // The second activation brings OnEnable without another Awake. "off" comes last because its
    // own SetEnabled call follows SetActive.
    EXPECT_EQ(calls, (Calls{"child.OnEnable", "grand.OnEnable", "off.OnEnable"}));

    // Moving under an inactive parent deactivates too.
    calls.clear();
    SceneObject& hidden = world.CreateObject("hidden");
    hidden.SetActive(false);
    grandchild.SetParent(&hidden);
    EXPECT_EQ(calls, (Calls{"grand.OnDisable", "off.OnDisable"}));
}

TEST_F(WorldTest, DestroyDuringUpdateSkipsTheVictimAndFreesAtTheEndOfTheFrame)
{
    SceneObject& a = world.CreateObject("a");
    SceneObject& b = world.CreateObject("b");
    SceneObject& bChild = world.CreateObject("bChild", &b);
    auto& ra = a.AddComponent<Recorder>(&calls, "a");
    b.AddComponent<Recorder>(&calls, "b");
    bChild.AddComponent<Recorder>(&calls, "bChild");
    // Uses up the Start calls, so that the list checked below holds nothing but the frame with the
    // destruction.
    world.RunFrame(0.01f);
    calls.clear();

    ObjectRef bRef = b.Ref();
    ObjectRef childRef = bChild.Ref();
    // A raw pointer on purpose: the refs go dead at Destroy, and this one is used to look at the
    // object after that.
    Recorder* victim = b.GetComponent<Recorder>();
    // a updates before b, so b is destroyed before its turn and its Update must not appear in the
    // list.
    ra.OnUpdate = [&]
    {
        world.Destroy(&b);
        EXPECT_FALSE(bRef.IsAlive());
        EXPECT_FALSE(childRef.IsAlive());
        EXPECT_EQ(world.Find("b"), nullptr);
        EXPECT_TRUE(victim->Owner().IsDestroyed()) << "memory stays valid for the rest of the frame";
        world.Destroy(&b); // twice is harmless
    };
    world.RunFrame(0.01f);
    // The whole tree is disabled before any of it gets OnDestroy, so an OnDisable can still count
    // on its relatives not having been told of their destruction. The second Destroy adds no
    // calls.
    EXPECT_EQ(calls, (Calls{"a.Update", "b.OnDisable", "bChild.OnDisable", "b.OnDestroy", "bChild.OnDestroy",
                            "a.LateUpdate"}));
    // b and bChild are gone once the frame is over, which leaves a alone.
    EXPECT_EQ(world.ObjectCount(), 1u);
    int count = 0;
    for (Recorder& r : world.Components<Recorder>())
    {
        EXPECT_EQ(&r, &ra);
        ++count;
    }
    EXPECT_EQ(count, 1);
}

TEST_F(WorldTest, SelfDestroyInUpdateFinishesTheCallSafely)
{
    SceneObject& a = world.CreateObject("a");
    auto& ra = a.AddComponent<Recorder>(&calls, "a");
    // The running lambda is stored in the very component being destroyed. Freeing that at once
    // would pull the function and its captures away beneath the call, so the name is read after
    // Destroy to show the object is still there.
    ra.OnUpdate = [&]
    {
        world.Destroy(&ra.Owner());
        EXPECT_EQ(ra.Owner().Name(), "a");
    };
    world.RunFrame(0.01f);
    EXPECT_EQ(world.ObjectCount(), 0u);
    EXPECT_EQ(world.RootCount(), 0u);
}

TEST_F(WorldTest, InstantiateClonesTheTreeAndRemapsInternalReferences)
{
    SceneObject& outside = world.CreateObject("outside");
    SceneObject& templ = world.CreateTemplate("enemy");
    templ.GetTransform().SetLocalPosition({1, 2, 3});
    SceneObject& eye = world.CreateObject("eye", &templ);
    eye.GetTransform().SetLocalScale({2, 2});
    SceneObject& hidden = world.CreateObject("hidden", &templ);
    hidden.SetActive(false);
    auto& eyeRecorder = eye.AddComponent<Recorder>(&calls, "eye");
    hidden.AddComponent<Recorder>(&calls, "hidden");
    auto& link = templ.AddComponent<Linker>();
    // Two targets inside the tree, one an object and one a component, and one outside it, to cover
    // both kinds of redirected pointer and the kind left alone.
    link.Target = &eye;
    link.TargetRecorder = &eyeRecorder;
    link.Outside = &outside;
    EXPECT_TRUE(calls.empty()) << "templates get no life-cycle calls";
    EXPECT_TRUE(world.Components<Recorder>().empty()) << "template components are not live";

    SceneObject& parent = world.CreateObject("parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    SceneObject& clone = world.Instantiate(templ, &parent);
    // The clone's hidden child is inactive and stays silent. The template's own recorders still
    // report nothing.
    EXPECT_EQ(calls, (Calls{"eye.Awake", "eye.OnEnable"}));
    EXPECT_EQ(clone.Parent(), &parent);
    EXPECT_EQ(clone.Name(), "enemy");
    EXPECT_EQ(clone.GetTransform().LocalPosition(), Vec3(1, 2, 3));
    // Local values are copied unchanged and then apply under the new parent: x is 10 + 1 = 11.
    EXPECT_EQ(clone.GetTransform().WorldPosition(), Vec3(11, 2, 3));
    SceneObject* cloneEye = clone.FindChild("eye");
    ASSERT_NE(cloneEye, nullptr);
    EXPECT_NE(cloneEye, &eye);
    EXPECT_EQ(cloneEye->GetTransform().LocalScale(), Vec2(2, 2));
    EXPECT_FALSE(clone.FindChild("hidden")->ActiveSelf());

    auto* cloneLink = clone.GetComponent<Linker>();
    ASSERT_NE(cloneLink, nullptr);
    EXPECT_EQ(cloneLink->Target, cloneEye);
    EXPECT_EQ(cloneLink->TargetRecorder, cloneEye->GetComponent<Recorder>());
    EXPECT_EQ(cloneLink->Outside, &outside) << "references out of the tree stay";
    EXPECT_EQ(link.Target, &eye) << "the template is untouched";

    EXPECT_EQ(clone.GetComponentInChildren<Recorder>(), cloneEye->GetComponent<Recorder>());
    std::vector<Recorder*> all;
    // The flag takes in inactive objects; the hidden child's recorder is the second of the two.
    clone.GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 2u);
    int live = 0;
    for (Recorder& r : world.Components<Recorder>())
        live += &r.Owner() == cloneEye || &r.Owner() == clone.FindChild("hidden");
    // Components lists the clone's inactive recorder too, and neither of the template's.
    EXPECT_EQ(live, 2);
}

TEST_F(WorldTest, AComponentsConnectionsEndWithItAndAClonesStartEmpty)
{
    Event<> shared; // outlives the objects, as a static event does; goes before the world
    int heard = 0;
    SceneObject& templ = world.CreateTemplate("listener");
    // The connection is handed to the component, so its lifetime is tied to the component and not
    // to this scope.
    templ.AddComponent<Linker>().Connections() += shared.Add([&] { ++heard; });
    SceneObject& clone = world.Instantiate(templ);
    shared.Raise();
    EXPECT_EQ(heard, 1) << "the clone made no subscription of its own";
    EXPECT_TRUE(clone.GetComponent<Linker>()->Connections().IsEmpty());

    // Adds 10 instead of 1, so the total tells which of the two handlers ran.
    clone.GetComponent<Linker>()->Connections() += shared.Add([&] { heard += 10; });
    world.Destroy(&templ);
    // No frame runs here, so the destroyed template has to be freed by hand.
    world.FreeDestroyed();
    shared.Raise();
    // The first raise added 1 and this one 10. Had the template's handler still been connected,
    // the total would be 12.
    EXPECT_EQ(heard, 11) << "the template's subscription went with it";
    EXPECT_EQ(shared.Count(), 1u);
}

TEST_F(WorldTest, AClonedComponentsEventStartsWithoutTheTemplatesListeners)
{
    int heard = 0;
    SceneObject& templ = world.CreateTemplate("button");
    // The connection is kept in a variable so that the template's handler is still attached at the
    // last raise.
    EventConnection connection = templ.AddComponent<Linker>().Fired.Add([&] { ++heard; });
    SceneObject& clone = world.Instantiate(templ);
    Linker& cloned = *clone.GetComponent<Linker>();
    EXPECT_EQ(cloned.Fired.Count(), 0u);
    cloned.Fired.Raise();
    EXPECT_EQ(heard, 0) << "the template's handler is bound to the template";
    templ.GetComponent<Linker>()->Fired.Raise();
    EXPECT_EQ(heard, 1);
}

TEST_F(WorldTest, RenewIdentityKeepsAnObjectsRefsToItsOwnTreeAndEndsEveryOtherRefToIt)
{
    SceneObject& outside = world.CreateObject("outside");
    SceneObject& pooled = world.CreateObject("pooled");
    SceneObject& child = world.CreateObject("child", &pooled);
    Keeper& root = pooled.AddComponent<Keeper>();
    Keeper& inner = child.AddComponent<Keeper>();
    root.Self = pooled.Ref();
    root.Child = child.Ref();
    root.Outside = outside.Ref();
    inner.Parent = pooled.Ref();
    // Copies held outside the tree, as some other object would keep them from an earlier use.
    const ObjectRef keptByAnother = pooled.Ref(), childKeptByAnother = child.Ref();

    world.RenewIdentity(pooled);
    EXPECT_FALSE(keptByAnother.IsAlive()) << "who kept a ref to its last use does not reach it";
    EXPECT_FALSE(childKeptByAnother.IsAlive());
    EXPECT_EQ(root.Self.Get(), &pooled);
    EXPECT_EQ(root.Child.Get(), &child);
    EXPECT_EQ(inner.Parent.Get(), &pooled);
    EXPECT_EQ(root.Outside.Get(), &outside);
    // Get alone would not show this: the stored ref must equal a freshly taken one, so it was
    // rewritten and not merely tolerated.
    EXPECT_EQ(root.Self, pooled.Ref()) << "the ref names the new identity";

    // A ref to a use before the last one, stored in the tree, stays dead through the next renewal.
    root.Earlier = keptByAnother;
    world.RenewIdentity(pooled);
    // Renewal carries over refs that name the current identity. Earlier already named an older
    // one, so being stored in the tree does not revive it.
    EXPECT_FALSE(root.Earlier.IsAlive());
    EXPECT_EQ(root.Self.Get(), &pooled) << "and again on every renewal";
    EXPECT_EQ(inner.Parent.Get(), &pooled);
}

TEST_F(WorldTest, FindChildByNameAndPath)
{
    SceneObject& root = world.CreateObject("ui");
    SceneObject& panel = world.CreateObject("panel", &root);
    SceneObject& button = world.CreateObject("button", &panel);
    // An inactive object must still be found by path.
    button.SetActive(false);
    EXPECT_EQ(root.FindChild("panel"), &panel);
    EXPECT_EQ(root.FindChild("panel/button"), &button);
    EXPECT_EQ(world.Find("ui/panel/button"), &button);
    // A name is matched among direct children, so "button" fails although it exists deeper down.
    // An empty step, whether first, last or the whole path, matches nothing.
    for (const char* missing : {"button", "panel/", "/panel", "", "panel/button/x", "nope"})
        EXPECT_EQ(root.FindChild(missing), nullptr) << missing;
}

TEST_F(WorldTest, RefsDieOnDestroyAndSlotsAreReusedWithANewGeneration)
{
    SceneObject& a = world.CreateObject("a");
    ObjectRef ref = a.Ref();
    EXPECT_EQ(ref.Get(), &a);
    world.Destroy(&a);
    // Gives the slot back before b is created, so b may take it; the old ref must not reach b in
    // that case.
    world.FreeDestroyed();
    SceneObject& b = world.CreateObject("b");
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(b.Ref().Get(), &b);
    EXPECT_FALSE(ObjectRef().IsAlive());
}

TEST_F(WorldTest, PauseTellsLiveBehavioursAndFreezesTime)
{
    SceneObject& a = world.CreateObject("a");
    a.AddComponent<Recorder>(&calls, "a");
    SceneObject& off = world.CreateObject("off");
    off.SetActive(false);
    off.AddComponent<Recorder>(&calls, "off");
    world.RunFrame(0.5f);
    calls.clear();
    world.SetPaused(true);
    // Repeating the current state sends no second Pause.
    world.SetPaused(true);
    world.RunFrame(0.5f);
    // Of the two frames run, the paused one counts for neither the frame number nor the clock,
    // which stays at 0.5.
    EXPECT_EQ(Time::FrameCount(), 1u);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStartup(), 0.5);
    world.SetPaused(false);
    // The paused frame adds no Update, and "off" hears nothing because its object is inactive.
    EXPECT_EQ(calls, (Calls{"a.Pause", "a.Resume"}));
}

TEST_F(WorldTest, LayersByName)
{
    int ui = world.Layers().Add("UI", 10);
    SceneObject& a = world.CreateObject("a");
    EXPECT_EQ(a.Layer(), LayerRegistry::DEFAULT_LAYER);
    EXPECT_TRUE(a.SetLayer("UI"));
    EXPECT_EQ(a.Layer(), ui);
    EXPECT_EQ(world.Layers().DrawOrder(ui), 10);
    // The sink is global, so the one swapped in, which drops messages, is replaced by the previous
    // one right after the call with the unknown name.
    Log::Sink previous = Log::SetSink([](LogLevel, std::string_view, std::string_view) {});
    EXPECT_FALSE(a.SetLayer("Nope"));
    Log::SetSink(previous);
    // The failed SetLayer leaves the layer as it was.
    EXPECT_EQ(a.Layer(), ui);
}

TEST_F(WorldTest, StagesRunInFrameOrder)
{
    struct Stage : FrameStage
    {
        Calls* Out;
        const char* Name;
        Stage(Calls* out, const char* name) : Out(out), Name(name) {}
        void Run(World&) override { Out->push_back(Name); }
    };
    Stage physics(&calls, "physics"), input(&calls, "input"), render(&calls, "render");
    // Set in an order other than the one they run in, so the result below can come only from the
    // slots.
    world.SetStage(StageSlot::Render, &render);
    world.SetStage(StageSlot::Input, &input);
    world.SetStage(StageSlot::Physics, &physics);
    world.CreateObject("a").AddComponent<Recorder>(&calls, "a");
    calls.clear();
    world.RunFrame(0.01f);
    EXPECT_EQ(calls, (Calls{"physics", "input", "a.Start", "a.Update", "a.LateUpdate", "render"}));
}

namespace
{
// An interface that sits second among its class's bases, so a component's pointer to it differs
// from the component's own.
class Tagged
{
  public:
    virtual ~Tagged() = default;
    virtual int Tag() const = 0;
};
class FirstBase
{
  public:
    virtual ~FirstBase() = default;
    // Gives the first base some data, which keeps Tagged away from the start of the object.
    double Padding = 0;
};
class TaggedPart : public Cloneable<TaggedPart>, public FirstBase, public Tagged
{
  public:
    explicit TaggedPart(int tag) : mTag(tag) {}
    int Tag() const override { return mTag; }

  private:
    int mTag;
};
} // namespace

TEST_F(WorldTest, ComponentLookupsGiveWhatDynamicCastGives)
{
    // The answer per class is remembered after the first look; every later one must still be exact,
    // for each object of the class, through an interface at an offset, and for a clone.
    SceneObject& a = world.CreateObject("a");
    a.AddComponent<Recorder>(&calls, "a");
    TaggedPart& first = a.AddComponent<TaggedPart>(1);
    SceneObject& b = world.CreateObject("b");
    TaggedPart& second = b.AddComponent<TaggedPart>(2);
    // The first pass fills in the remembered answers and the second reads them back. Objects a and
    // b share the class TaggedPart, so an answer must be stored as something that fits both and
    // not as one object's pointer.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(a.GetComponent<Tagged>(), dynamic_cast<Tagged*>(&first));
        // Compared as raw addresses, because a comparison of typed pointers would convert them and
        // hide the offset.
        EXPECT_NE(static_cast<void*>(a.GetComponent<Tagged>()), static_cast<void*>(&first));
        EXPECT_EQ(a.GetComponent<Tagged>()->Tag(), 1);
        EXPECT_EQ(b.GetComponent<Tagged>()->Tag(), 2);
        EXPECT_EQ(b.GetComponent<Tagged>(), dynamic_cast<Tagged*>(&second));
        // b carries just a TaggedPart, which is no Behaviour, while a's Recorder is one. A "no"
        // has to be remembered per class as exactly as a "yes".
        EXPECT_EQ(b.GetComponent<Behaviour>(), nullptr);
        EXPECT_NE(a.GetComponent<Behaviour>(), nullptr);
        EXPECT_EQ(ComponentAs<Recorder>(&first), nullptr);
        EXPECT_EQ(ComponentAs<Tagged>(static_cast<Component*>(nullptr)), nullptr);
    }
    SceneObject& copy = world.Instantiate(b);
    ASSERT_NE(copy.GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Tagged>()->Tag(), 2);
    EXPECT_EQ(copy.GetComponent<Tagged>(), dynamic_cast<Tagged*>(copy.GetComponent<TaggedPart>()));
    // A component not yet attached has no class id: it is asked directly.
    std::unique_ptr<Component> loose = first.Clone();
    EXPECT_EQ(ComponentAs<Tagged>(loose.get()), dynamic_cast<Tagged*>(loose.get()));
    const Component& constant = first;
    EXPECT_EQ(ComponentAs<Tagged>(&constant), dynamic_cast<const Tagged*>(&first));
}
