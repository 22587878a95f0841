// Listed references: a clone's listed fields of every kind point into the clone's own tree, the
// check used on the game's templates finds a field nobody listed, and remapping costs no heap.

#include "template_reference_check.h"

#include "allocation_counter.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace loopway::engine;
using loopway::test::TemplateReferenceCheck;

namespace
{
class Marker : public Cloneable<Marker, Behaviour>
{
};

// Implemented by a component; pointers to it are listed like component pointers.
class Pingable
{
  public:
    virtual ~Pingable() = default;
    virtual int Ping() const = 0;
};
class Pinger : public Cloneable<Pinger, Behaviour>, public Pingable
{
  public:
    int Ping() const override { return 1; }
};

// An abstract base with a reference of its own, reached without a call from the derived class.
class Aimed : public ListsReferences<Aimed, Behaviour>
{
  public:
    SceneObject* mAim = nullptr;
    void References(ReferenceVisitor& refs) { refs(mAim); }
};

// Every kind of reference field, each named after what it points at in the test's template.
class Holder : public Cloneable<Holder, Aimed>
{
  public:
    struct Row
    {
        Marker* Icon = nullptr;
        float Width = 0;
    };
    SceneObject* mChild = nullptr;
    const SceneObject* mConstChild = nullptr;
    Transform* mChildTransform = nullptr;
    Marker* mMarker = nullptr;
    const Marker* mConstMarker = nullptr;
    Pingable* mPingable = nullptr;
    ObjectRef mChildRef;
    ObjectRef mDeadRef;
    std::vector<SceneObject*> mList;
    std::array<ObjectRef, 2> mRefs;
    std::vector<Row> mRows;
    SceneObject* mOutside = nullptr;
    Marker* mNull = nullptr;

    void References(ReferenceVisitor& refs)
    {
        refs(mChild, mConstChild, mChildTransform, mMarker, mConstMarker, mPingable, mChildRef, mDeadRef);
        refs(mList, mRefs, mOutside, mNull);
        for (Row& row : mRows)
            refs(row.Icon);
    }
};

// A derived class with no list of its own: the base's list still runs, once.
class QuietHolder : public Cloneable<QuietHolder, Aimed>
{
};

// Forgot to list its fields.
class Forgetful : public Cloneable<Forgetful, Behaviour>
{
  public:
    SceneObject* mChild = nullptr;
    ObjectRef mChildRef;
    int mCount = 3;
};

// Lists a pointer to a whole template (a prefab) and one to a part inside a template.
class PrefabUser : public Cloneable<PrefabUser, Behaviour>
{
  public:
    SceneObject* mPrefab = nullptr;
    Marker* mInside = nullptr;
    void References(ReferenceVisitor& refs) { refs(mPrefab, mInside); }
};

// Lists as many references as asked, all into its own tree.
class Many : public Cloneable<Many, Behaviour>
{
  public:
    std::array<SceneObject*, 64> mTargets{};
    std::size_t mUsed = 0;
    void References(ReferenceVisitor& refs)
    {
        for (std::size_t i = 0; i < mUsed; ++i)
            refs(mTargets[i]);
    }
};

bool Contains(const std::vector<std::string>& faults, const std::string& text)
{
    for (const std::string& fault : faults)
        if (fault.find(text) != std::string::npos)
            return true;
    return false;
}
} // namespace

TEST(ComponentReferences, EveryKindOfListedFieldPointsIntoTheClone)
{
    World world;
    SceneObject& outside = world.CreateObject("outside");
    SceneObject& templ = world.CreateTemplate("t");
    SceneObject& child = world.CreateObject("child", &templ);
    SceneObject& gone = world.CreateObject("gone", &templ);
    Marker& marker = child.AddComponent<Marker>();
    Pinger& pinger = child.AddComponent<Pinger>();
    Holder& h = templ.AddComponent<Holder>();
    h.mAim = &child;
    h.mChild = &child;
    h.mConstChild = &child;
    h.mChildTransform = &child.GetTransform();
    h.mMarker = &marker;
    h.mConstMarker = &marker;
    h.mPingable = &pinger;
    h.mChildRef = child.Ref();
    h.mDeadRef = gone.Ref();
    h.mList = {&child, &templ, &outside};
    h.mRefs = {templ.Ref(), child.Ref()};
    h.mRows = {{&marker, 1}, {nullptr, 2}};
    h.mOutside = &outside;
    world.Destroy(&gone); // its ref dies, and stays dead in the clone
    world.FreeDestroyed();

    SceneObject& clone = world.Instantiate(templ);
    SceneObject& cloneChild = *clone.FindChild("child");
    Marker* cloneMarker = cloneChild.GetComponent<Marker>();
    const Holder& c = *clone.GetComponent<Holder>();
    struct Case
    {
        const char* field;
        const void* got;
        const void* expected;
    };
    const Case cases[] = {
        {"base class field", c.mAim, &cloneChild},
        {"object", c.mChild, &cloneChild},
        {"const object", c.mConstChild, &cloneChild},
        {"transform", c.mChildTransform, &cloneChild.GetTransform()},
        {"component", c.mMarker, cloneMarker},
        {"const component", c.mConstMarker, cloneMarker},
        {"interface of a component", c.mPingable, static_cast<Pingable*>(cloneChild.GetComponent<Pinger>())},
        {"ref", c.mChildRef.Get(), &cloneChild},
        {"dead ref", c.mDeadRef.Get(), nullptr},
        {"vector: child", c.mList[0], &cloneChild},
        {"vector: root", c.mList[1], &clone},
        {"vector: outside", c.mList[2], &outside},
        {"array of refs: root", c.mRefs[0].Get(), &clone},
        {"array of refs: child", c.mRefs[1].Get(), &cloneChild},
        {"struct member", c.mRows[0].Icon, cloneMarker},
        {"null struct member", c.mRows[1].Icon, nullptr},
        {"outside the tree", c.mOutside, &outside},
        {"null", c.mNull, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.got, k.expected) << k.field;
    EXPECT_EQ(h.mChild, &child) << "the template is untouched";
    EXPECT_EQ(h.mRows[0].Icon, &marker);
    EXPECT_TRUE(TemplateReferenceCheck(world).CloneFaults(clone, templ).empty());
}

TEST(ComponentReferences, ABaseListRunsOnceForADerivedClassWithoutAList)
{
    World world;
    SceneObject& templ = world.CreateTemplate("t");
    SceneObject& child = world.CreateObject("child", &templ);
    templ.AddComponent<QuietHolder>().mAim = &child;
    SceneObject& clone = world.Instantiate(templ);
    QuietHolder& quiet = *clone.GetComponent<QuietHolder>();
    EXPECT_EQ(quiet.mAim, clone.FindChild("child"));
    EXPECT_EQ(loopway::test::ListedReferences::Of(quiet).size(), 1u);
}

TEST(ComponentReferences, TheCheckFindsFieldsNobodyListed)
{
    World world;
    SceneObject& templ = world.CreateTemplate("Spiky");
    SceneObject& child = world.CreateObject("Spike", &templ);
    Forgetful& f = templ.AddComponent<Forgetful>();
    f.mChild = &child;
    f.mChildRef = child.Ref();
    SceneObject& clone = world.Instantiate(templ);

    const auto faults = TemplateReferenceCheck(world).CloneFaults(clone, templ);
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_TRUE(Contains(faults, "Forgetful on Spiky, bytes at offset"));
    EXPECT_TRUE(Contains(faults, "an unlisted field still points into the template Spiky"));
    EXPECT_TRUE(Contains(faults, "an unlisted ObjectRef still names a part of the template Spiky"));

    // The same fields after a fix: nothing left.
    Forgetful& fixed = *clone.GetComponent<Forgetful>();
    fixed.mChild = clone.FindChild("Spike");
    fixed.mChildRef = fixed.mChild->Ref();
    EXPECT_TRUE(TemplateReferenceCheck(world).CloneFaults(clone, templ).empty());
}

TEST(ComponentReferences, ALiveComponentHoldsATemplateOnlyAsAPrefab)
{
    World world;
    SceneObject& prefab = world.CreateTemplate("Cell");
    Marker& inside = world.CreateObject("Icon", &prefab).AddComponent<Marker>();
    PrefabUser& user = world.CreateObject("Grid").AddComponent<PrefabUser>();
    user.mPrefab = &prefab;
    EXPECT_TRUE(TemplateReferenceCheck(world).LiveFaults().empty());

    user.mInside = &inside;
    const auto faults = TemplateReferenceCheck(world).LiveFaults();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(
        Contains(faults, "PrefabUser on Grid, listed reference 1: points inside the template Cell/Icon"));

    // A clone holding its own template, even as a whole, is a fault.
    SceneObject& templ = world.CreateTemplate("Self");
    templ.AddComponent<PrefabUser>().mPrefab = &templ;
    world.CreateObject("Other", &templ); // a clone keeps nothing of its template
    SceneObject& clone = world.Instantiate(templ);
    clone.GetComponent<PrefabUser>()->mPrefab = &templ; // as if the remap had missed it
    EXPECT_TRUE(Contains(TemplateReferenceCheck(world).CloneFaults(clone, templ),
                         "listed reference 0: points into the template it was cloned from (Self)"));
}

TEST(ComponentReferences, RemappingTakesNoHeapPerListedField)
{
    auto allocationsOfAClone = [](std::size_t listed)
    {
        World world;
        SceneObject& templ = world.CreateTemplate("t");
        SceneObject& child = world.CreateObject("child", &templ);
        Many& many = templ.AddComponent<Many>();
        many.mUsed = listed;
        many.mTargets.fill(&child);
        // Warm up the World's own tables, so only the clone is counted.
        world.Destroy(&world.Instantiate(templ));
        world.FreeDestroyed();
        loopway::test_support::AllocationCounter counter;
        SceneObject& clone = world.Instantiate(templ);
        const long count = counter.Stop();
        EXPECT_EQ(clone.GetComponent<Many>()->mTargets[listed ? listed - 1 : 0],
                  listed ? clone.FindChild("child") : &child);
        return count;
    };
    EXPECT_EQ(allocationsOfAClone(1), allocationsOfAClone(64));
}
