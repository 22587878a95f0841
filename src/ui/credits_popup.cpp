#include "ui/credits_popup.h"

#include "engine/core/assert.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/popup_behaviour.h"
#include "game/popup_manager.h"
#include "game/ui_event_dispatcher.h"

#include "engine/core/format.h"

#include <nlohmann/json.hpp>

namespace loopway
{
namespace
{
constexpr const char* SOURCE = "CreditsPopup::LoadCredits";
// A credits row holds a name and a line about it, not a page: longer text would only cost layout
// time off screen.
constexpr std::size_t MAX_TEXT_BYTES = 80;

std::string FileName()
{
    return std::string(CreditsPopup::NAMES_RESOURCE) + ".json";
}

void SetChildText(engine::SceneObject& row, const char* child, const std::string& text)
{
    engine::SceneObject* object = row.FindChild(child);
    engine::Text* label = object ? object->GetComponent<engine::Text>() : nullptr;
    LOOPWAY_ASSERT(label != nullptr,
                   "CreditsPopup: the row template needs Text children LeftText and RightText");
    label->SetText(text);
}
} // namespace

std::vector<std::string> CreditsPopup::LoadCredits()
{
    const engine::TextResource resource = engine::Resources::Load(NAMES_RESOURCE);
    if (resource.Status != engine::ResourceStatus::Ok)
    {
        engine::Log::Error(SOURCE, resource.Error.empty() ? FileName() + ": not found" : resource.Error);
        return {};
    }
    const nlohmann::json json = nlohmann::json::parse(resource.Text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        engine::Log::Error(SOURCE, FileName() + ": not a JSON object");
        return {};
    }
    const auto rows = json.find("rows");
    if (rows == json.end() || !rows->is_array())
    {
        engine::Log::Error(SOURCE, FileName() + ": \"rows\" is missing or not an array");
        return {};
    }
    if (rows->empty() || rows->size() > MAX_ROWS)
    {
        engine::Log::Error(SOURCE, FileName() + ": \"rows\" holds " + std::to_string(rows->size()) +
                                       " rows, 1 to " + std::to_string(MAX_ROWS) + " expected");
        return {};
    }
    std::vector<std::string> table;
    table.reserve(2 * rows->size());
    for (std::size_t i = 0; i < rows->size(); ++i)
    {
        const nlohmann::json& row = (*rows)[i];
        if (!row.is_array() || row.size() != 2 || !row[0].is_string() || !row[1].is_string())
        {
            engine::Log::Error(SOURCE, FileName() + ": row " + std::to_string(i) +
                                           " is not a pair of strings [name, detail]");
            return {};
        }
        for (std::size_t column = 0; column < 2; ++column)
        {
            const std::string& text = row[column].get_ref<const std::string&>();
            if (text.size() > MAX_TEXT_BYTES)
                engine::Log::Warning(SOURCE, FileName() + ": row " + std::to_string(i) + " is " +
                                                 std::to_string(text.size()) + " bytes long; shown cut to " +
                                                 std::to_string(MAX_TEXT_BYTES));
            table.push_back(engine::CapText(text, MAX_TEXT_BYTES));
        }
    }
    return table;
}

CreditsPopup::CreditsPopup(const CreditsPopup& other)
    : Cloneable(other), mRowTemplate(other.mRowTemplate), mContents(other.mContents),
      mCredits(other.mCredits), mRowHeight(other.mRowHeight), mListPadding(other.mListPadding)
{
}

void CreditsPopup::References(engine::ReferenceVisitor& refs)
{
    refs(mContents, mRowTemplate, mRows);
}

void CreditsPopup::Awake()
{
    LOOPWAY_ASSERT(mRowTemplate && mContents, "CreditsPopup needs mRowTemplate and mContents set");
    if (!mRows.empty())
        return;
    if (mCredits.empty())
        mCredits = LoadCredits();
    engine::World& world = Owner().GetWorld();
    for (std::size_t i = 0; i + 1 < mCredits.size(); i += 2)
    {
        engine::SceneObject& row = world.Instantiate(*mRowTemplate, mContents);
        SetChildText(row, "LeftText", mCredits[i]);
        SetChildText(row, "RightText", mCredits[i + 1]);
        mRows.push_back(&row);
    }
    if (auto* content = mContents->GetComponent<engine::RectTransform>())
        content->SetSizeDelta({content->SizeDelta().x, mRowHeight * float(mRows.size()) + 2 * mListPadding});
}

void CreditsPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    UiEventDispatcher::NotifyButtonClick(LOCATION, "closeButton");
}
} // namespace loopway
