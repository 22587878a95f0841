/*
 * Builds every skin template in a real world, dresses runners through the factory and compares the
 * resulting object trees with the plain runner's. The fixture builds the runner template first,
 * then the skins holder, then a factory that is given both, and the tests ask that factory for
 * runners. The structural check works on sets of slash-separated paths gathered by a recursive
 * walk, so templates, rig and dressed runners can be compared by name alone. The other tests read
 * the holder's texts directly, or the sprite colours and alphas of a dressed runner, in one case
 * after running frames.
 */
#include "content/skins/skins_builder.h"

#include "content/runner/runner_rig.h"
#include "content/runner/runner_template.h"
#include "content/skins/skin_parts.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/world.h"
#include "simulation/factory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

using namespace loopway;
using engine::SceneObject;

namespace
{
class SkinsBuilderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The player template is stored in mTemplates before the factory is constructed from it,
        // and the holder is filled before it is passed on. Keep this order when adding templates.
        mTemplates.Player = &runner::BuildRunnerTemplate(mWorld);
        mHolder = BuildSkinsHolder(mWorld);
        mFactory = std::make_unique<Factory>(mWorld, mTemplates, mHolder, nullptr);
    }
    SceneObject& Dressed(Skin skin) { return mFactory->CreatePlayerSceneObject({0, 0, 0}, nullptr, skin); }

    // Members are destroyed in reverse order, so the factory goes first and the world, in which
    // the templates and runners were built, goes last.
    engine::World mWorld;
    EntityTemplates mTemplates;
    SkinsHolder mHolder;
    std::unique_ptr<Factory> mFactory;
};

// Every path below root that carries a component (the drawn parts and the tint), "Body/Head/Crown".
void CollectParts(const SceneObject& node, const std::string& prefix, std::set<std::string>& out)
{
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
    {
        const SceneObject& child = node.Child(i);
        std::string path = prefix.empty() ? child.Name() : prefix + "/" + child.Name();
        // A node without components is left out but still descended into: a bare "Body" holding a
        // drawn "Head" yields only "Body/Head". The root itself is not listed, which keeps paths
        // from differently named roots comparable.
        if (child.ComponentCount() > 0)
            out.insert(path);
        CollectParts(child, path, out);
    }
}

// Returns "parent/child" for the first two siblings that share a name, or an empty string if there
// are none. The same name under different parents is no duplicate, and the result names only the
// direct parent, not the full path.
std::string DuplicateChildName(const SceneObject& node)
{
    std::set<std::string> names;
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        if (!names.insert(node.Child(i).Name()).second)
            return node.Name() + "/" + node.Child(i).Name();
    // The node's own children are compared before any of them is searched, so the clash nearest
    // the root on a branch is reported first.
    for (std::size_t i = 0; i < node.ChildCount(); ++i)
        if (std::string d = DuplicateChildName(node.Child(i)); !d.empty())
            return d;
    return {};
}
} // namespace

TEST_F(SkinsBuilderTest, EverySkinHasATemplateAndItsThreeTexts)
{
    // These sizes are asserted, not expected, because the loop below indexes all four lists up to
    // SKIN_COUNT and would read past the end of a short one.
    ASSERT_EQ(mHolder.Skins.size(), std::size_t(SkinUtils::SKIN_COUNT));
    ASSERT_EQ(mHolder.SkinNames.size(), std::size_t(SkinUtils::SKIN_COUNT));
    ASSERT_EQ(mHolder.AchievementDescriptions.size(), std::size_t(SkinUtils::SKIN_COUNT));
    ASSERT_EQ(mHolder.RequiredActions.size(), std::size_t(SkinUtils::SKIN_COUNT));
    std::set<std::string> names;
    for (int i = 0; i < SkinUtils::SKIN_COUNT; ++i)
    {
        SCOPED_TRACE(SkinUtils::SkinNameFromSkin(Skin(i)));
        ASSERT_NE(mHolder.Skins[std::size_t(i)], nullptr);
        EXPECT_TRUE(mHolder.Skins[std::size_t(i)]->IsTemplate());
        EXPECT_FALSE(mHolder.AchievementDescriptions[std::size_t(i)].empty());
        EXPECT_FALSE(mHolder.RequiredActions[std::size_t(i)].empty());
        EXPECT_TRUE(names.insert(mHolder.SkinNames[std::size_t(i)]).second) << "display name used twice";
    }
}

TEST_F(SkinsBuilderTest, LockedTextsStateTheUnlockThresholds)
{
    // The number (or deed) each locked skin's text must name, from the unlock rules.
    const std::pair<Skin, const char*> cases[] = {
        {Skin::PotusStick, "17"},  {Skin::RobinHood, "42"},      {Skin::StickyVorla, "69"},
        {Skin::TurtleNinja, "82"}, {Skin::Merlin, "100"},        {Skin::Unicorn, "2 days"},
        {Skin::Unicorn, "15"},     {Skin::Lucifer, "3 days"},    {Skin::Pirate, "3"},
        {Skin::Angel, "10"},       {Skin::AngelNinja, "25"},     {Skin::AngelKing, "50"},
        {Skin::Scream, "25"},      {Skin::ScreamNinja, "250"},   {Skin::KingScreamNinja, "2500"},
        {Skin::Cowboy, "20"},      {Skin::SkeletMan, "5"},       {Skin::SkeletNinja, "20"},
        {Skin::SkeltKing, "50"},   {Skin::Fashionista, "4"},     {Skin::FashionNinja, "10"},
        {Skin::Ninja, "10"},       {Skin::BlueNinja, "20"},      {Skin::YellowNinja, "35"},
        {Skin::DizzyDude, "50"},   {Skin::Astronaut, "mission"},
    };
    // Each text is searched for a fragment, so the wording around it may change freely. A skin
    // with two conditions has two rows: Unicorn's texts must hold both "2 days" and "15".
    for (auto [skin, text] : cases)
    {
        EXPECT_NE(mHolder.RequiredActions[std::size_t(skin)].find(text), std::string::npos)
            << SkinUtils::SkinNameFromSkin(skin) << ": \"" << mHolder.RequiredActions[std::size_t(skin)]
            << "\"";
        EXPECT_NE(mHolder.AchievementDescriptions[std::size_t(skin)].find(text), std::string::npos)
            << SkinUtils::SkinNameFromSkin(skin) << ": \""
            << mHolder.AchievementDescriptions[std::size_t(skin)] << "\"";
    }
}

TEST_F(SkinsBuilderTest, EverySkinMergesIntoTheRunnerByBoneName)
{
    // The baseline: paths of the undressed rig that carry a component. Parts are later checked
    // against it both for having a bone to hang on and for not reusing a bone's name.
    std::set<std::string> plain;
    CollectParts(Dressed(Skin::Default), "", plain);
    std::set<std::set<std::string>> looks;
    for (int i = 0; i < SkinUtils::SKIN_COUNT; ++i)
    {
        Skin skin = Skin(i);
        SCOPED_TRACE(SkinUtils::SkinNameFromSkin(skin));
        const SceneObject& templ = *mHolder.Skins[std::size_t(i)];
        std::set<std::string> skinParts;
        CollectParts(templ, "", skinParts);
        if (skin != Skin::Default)
        {
            EXPECT_FALSE(skinParts.empty()) << "a skin must add something to the plain figure";
        }

        SceneObject& runner = Dressed(skin);
        EXPECT_EQ(DuplicateChildName(runner), "") << "a skin part was cloned beside a bone of the same name";
        std::set<std::string> dressed;
        CollectParts(runner, "", dressed);
        for (const std::string& part : skinParts)
        {
            EXPECT_TRUE(dressed.count(part)) << part << " is not in the dressed runner";
            // A part must hang on a real bone: its parent path exists in the plain runner.
            std::string bone = part.substr(0, part.rfind('/'));
            // For "Body/Head/Crown" the bone is "Body/Head". A part directly under the root has no
            // slash, so substr returned the whole name, and the guard keeps it from being looked
            // up as its own parent.
            if (part.find('/') != std::string::npos)
            {
                EXPECT_TRUE(plain.count(bone)) << part << " hangs on " << bone << ", which the rig lacks";
            }
            EXPECT_FALSE(plain.count(part)) << part << " has a bone's name and would be dropped by the merge";
        }
        // The rig's own bones all stay, with their own components.
        for (const std::string& bone : plain)
            EXPECT_TRUE(dressed.count(bone)) << bone;
        // The insert comes first in the condition, so each skin's set is recorded even when a
        // later term excuses it. Two skins may share the same parts if the later one has a tint
        // child to tell them apart.
        EXPECT_TRUE(looks.insert(skinParts).second || skin == Skin::Default ||
                    skinParts.count(SKIN_TINT_CHILD))
            << "same parts as another skin and no tint of its own";
    }
}

TEST_F(SkinsBuilderTest, TintRecoloursTheFigureAndKeepsAlpha)
{
    SceneObject& ninja = Dressed(Skin::BlueNinja);
    const SkinTint* tint = ninja.FindChild(SKIN_TINT_CHILD)->GetComponent<SkinTint>();
    ASSERT_NE(tint, nullptr);
    auto colour = [&](const char* bone)
    { return ninja.FindChild(bone)->GetComponent<engine::SpriteRenderer>()->GetColor(); };
    // One or two bones stand for each tint colour: body and right shin take the near one, the left
    // forearm the far one, and the head its own.
    EXPECT_EQ(colour(runner::bones::BODY), tint->Near());
    EXPECT_EQ(colour(runner::bones::SHIN_R), tint->Near());
    EXPECT_EQ(colour(runner::bones::FOREARM_L), tint->Far());
    EXPECT_EQ(colour(runner::bones::HEAD), tint->Head());
    // The hidden death props keep their alpha 0: a tint never makes them show.
    EXPECT_EQ(colour(runner::bones::PUDDLE).a, 0.0f);

    // This runner is made after the tinted one, so finding INK here also shows that dressing the
    // ninja did not recolour later runners.
    SceneObject& plain = Dressed(Skin::Default);
    EXPECT_EQ(plain.FindChild(runner::bones::BODY)->GetComponent<engine::SpriteRenderer>()->GetColor(),
              runner::INK);
}

TEST_F(SkinsBuilderTest, PartsFadeWithTheirBone)
{
    SceneObject& king = Dressed(Skin::SkeltKing);
    auto* head = king.FindChild(runner::bones::HEAD)->GetComponent<engine::SpriteRenderer>();
    auto* crown = king.FindChild("Body/Head/Crown")->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(crown, nullptr);
    head->SetColor(head->GetColor().WithAlpha(0.25f));
    engine::Time::Reset();
    mWorld.RunFrame(1.0f / 120);
    // The animator may have rewritten the head's alpha this frame; the crown follows what it ended at.
    mWorld.RunFrame(1.0f / 120);
    EXPECT_FLOAT_EQ(crown->GetColor().a, head->GetColor().a);
}
