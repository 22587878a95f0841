#pragma once
// A world with a PopupManager, a mask and one object per popup, and a log of the manager's events
// in the order listeners heard them ("open Store", "close Store", "all closed").

#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/popup.h"
#include "game/popup_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace loopway::test
{
class PopupFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mWorld = std::make_unique<engine::World>();
        mEvents.clear();
        engine::SceneObject& root = mWorld->CreateObject("popups");
        mMask = &mWorld->CreateObject("mask", &root).AddComponent<engine::Image>();
        mManager = &root.AddComponent<PopupManager>();
        mManager->SetMask(mMask);
        for (std::size_t i = 0; i < POPUP_COUNT; ++i)
        {
            const auto popup = static_cast<Popup>(i);
            mManager->SetPopup(popup, &mWorld->CreateObject(std::string(PopupName(popup)), &root));
        }
        mManager->OnPopupOpened.Add([this](Popup p)
                                    { mEvents.push_back("open " + std::string(PopupName(p))); });
        mManager->OnPopupClosed.Add([this](Popup p)
                                    { mEvents.push_back("close " + std::string(PopupName(p))); });
        mManager->OnAllPopupsClosed.Add([this] { mEvents.push_back("all closed"); });
    }
    void TearDown() override { mWorld.reset(); }

    engine::SceneObject& Object(Popup popup) const { return *mManager->GetPopupObject(popup); }
    bool Shown(Popup popup) const { return Object(popup).ActiveSelf(); }
    /// Popups whose objects are active, in table order.
    std::vector<Popup> ShownPopups() const
    {
        std::vector<Popup> shown;
        for (std::size_t i = 0; i < POPUP_COUNT; ++i)
            if (Shown(static_cast<Popup>(i)))
                shown.push_back(static_cast<Popup>(i));
        return shown;
    }

    std::unique_ptr<engine::World> mWorld;
    PopupManager* mManager = nullptr;
    engine::Image* mMask = nullptr;
    std::vector<std::string> mEvents;
};
} // namespace loopway::test
