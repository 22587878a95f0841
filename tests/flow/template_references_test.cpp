// Nothing the game clones keeps a reference into its template: every template the game builds (the
// runner, the skins, every element kind, its warning sign and projectile, the interface's cells and
// rows) cloned the way the game clones, the runner in every skin, the objects of every shipped level,
// and the whole started game. See engine/scene/template_reference_check.h for the rules.

#include "app_fixture.h"

#include "engine/scene/template_reference_check.h"

#include "flow/game_context.h"
#include "game/level_data.h"
#include "game/skin.h"
#include "level/level_builder.h"
#include "simulation/factory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace loopway;
using loopway::test::TemplateReferenceCheck;

namespace
{
std::string Joined(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

std::optional<std::string> ReadShippedLevel(const std::string& name)
{
    std::ifstream in(std::filesystem::path(LOOPWAY_SOURCE_ASSETS) / (name + ".json"));
    if (!in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class TemplateReferences : public test::AppFixture
{
  protected:
    TemplateReferences() : AppFixture(&ReadShippedLevel) {}

    std::vector<const engine::SceneObject*> Templates() const
    {
        std::vector<const engine::SceneObject*> out;
        for (std::size_t i = 0; i < mWorld->RootCount(); ++i)
            if (mWorld->Root(i).IsTemplate())
                out.push_back(&mWorld->Root(i));
        return out;
    }
};
} // namespace

TEST_F(TemplateReferences, EveryTemplateClonesIntoATreeOfItsOwn)
{
    Start();
    Frames(3);
    const auto templates = Templates();
    ASSERT_GE(templates.size(), std::size_t(2 * ENTITY_TYPE_COUNT))
        << "elements, signs, runner, skins, cells";
    engine::SceneObject& holder = mWorld->CreateObject("CloneHolder");
    holder.SetActive(false); // live but inactive clones: no life-cycle call, only the copy is checked
    for (const engine::SceneObject* templ : templates)
    {
        engine::SceneObject& clone = mWorld->Instantiate(*templ, &holder);
        const auto faults = TemplateReferenceCheck(*mWorld).CloneFaults(clone, *templ);
        EXPECT_TRUE(faults.empty()) << templ->Name() << Joined(faults);
        mWorld->Destroy(&clone);
    }
    mWorld->Destroy(&holder);
}

TEST_F(TemplateReferences, TheRunnerInEverySkinHoldsNothingOfTheRunnerOrTheSkin)
{
    Start();
    Frames(3);
    Factory& factory = mApp->Context().GetFactory();
    for (int s = 0; s < SkinUtils::SKIN_COUNT; ++s)
    {
        const Skin skin = Skin(s);
        engine::SceneObject& runner =
            factory.CreatePlayerSceneObject({0, 0, 0}, &mApp->Context().LevelRoot(), skin);
        const TemplateReferenceCheck check(*mWorld);
        auto faults = check.CloneFaults(runner, *factory.Templates().Player);
        if (const engine::SceneObject* parts = factory.Skins().Skins[std::size_t(s)])
            for (const std::string& fault : check.CloneFaults(runner, *parts))
                faults.push_back(fault);
        EXPECT_TRUE(faults.empty()) << SkinUtils::SkinNameFromSkin(skin) << Joined(faults);
        mWorld->Destroy(&runner);
    }
}

TEST_F(TemplateReferences, EveryShippedLevelAndTheRunningGameHoldTemplatesOnlyAsPrefabs)
{
    Start();
    Frames(3);
    {
        const auto faults = TemplateReferenceCheck(*mWorld).LiveFaults();
        EXPECT_TRUE(faults.empty()) << "the started game" << Joined(faults);
    }
    Play();
    Frames(120);
    {
        const auto faults = TemplateReferenceCheck(*mWorld).LiveFaults();
        EXPECT_TRUE(faults.empty()) << "a level in play" << Joined(faults);
    }

    // Each shipped level built into a world of its own, pools filled as for play.
    const int levels = LevelData::Instance().LevelCount();
    ASSERT_GT(levels, 100);
    engine::World world;
    GameContext context(world);
    for (int level = 0; level < levels; ++level)
    {
        context.Shape().SetRadius(LevelData::Instance().GetLevelInfo(level).radius);
        ASSERT_TRUE(LevelBuilder(level, LevelData::Instance(), context.GetScene())
                        .BuildLevel(PlayerInfo::CreatePlayerInfo()))
            << "level " << level + 1;
        const auto faults = TemplateReferenceCheck(world).LiveFaults();
        EXPECT_TRUE(faults.empty()) << "level " << level + 1 << Joined(faults);
        context.GetScene().GetEntityManager().DestroyAllEntities();
        world.FreeDestroyed();
    }
}
