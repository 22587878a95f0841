#include "tutorial/tutorial_script.h"

#include "ecs/scene.h"
#include "engine/core/assert.h"
#include "simulation/factory.h"
#include "simulation/level_progress.h"

namespace loopway
{
void TutorialScript::Init(Scene& scene)
{
    LOOPWAY_ASSERT(mFactory != nullptr, "TutorialScript::Init needs mFactory set");
    mScene = &scene;
    mFactory->Init(scene);
    Restart();
}

void TutorialScript::Restart()
{
    LOOPWAY_ASSERT(mScene != nullptr, "TutorialScript::Restart before Init");
    mScene->GetEntityManager().DestroyAllEntities();
    mScene->GetObject<LevelProgress>().Reset();
    Build();
}
} // namespace loopway
