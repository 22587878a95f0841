#include "ui/credits_popup.h"

#include "analytics/ui_event_dispatcher.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "ui/popup_behaviour.h"
#include "ui/popup_manager.h"

#include "engine/core/format.h"

#include <nlohmann/json.hpp>

namespace loopway
{
namespace
{
constexpr const char* SOURCE = "CreditsPopup::LoadNames";
// A credits row holds a name, not a page: longer text would only cost layout time off screen.
constexpr std::size_t MAX_NAME_BYTES = 80;

std::vector<std::string> EmptyNames()
{
    return std::vector<std::string>(CreditsPopup::ROW_COUNT);
}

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

std::vector<std::string> CreditsPopup::LoadNames()
{
    const engine::TextResource resource = engine::Resources::Load(NAMES_RESOURCE);
    if (resource.Status != engine::ResourceStatus::Ok)
    {
        engine::Log::Error(SOURCE, resource.Error.empty() ? FileName() + ": not found" : resource.Error);
        return EmptyNames();
    }
    const nlohmann::json json = nlohmann::json::parse(resource.Text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
    {
        engine::Log::Error(SOURCE, FileName() + ": not a JSON object");
        return EmptyNames();
    }
    const auto names = json.find("names");
    if (names == json.end() || !names->is_array())
    {
        engine::Log::Error(SOURCE, FileName() + ": \"names\" is missing or not an array");
        return EmptyNames();
    }
    if (names->size() != ROW_COUNT)
    {
        engine::Log::Error(SOURCE, FileName() + ": \"names\" holds " + std::to_string(names->size()) +
                                       " entries, one per row (" + std::to_string(ROW_COUNT) + ") expected");
        return EmptyNames();
    }
    std::vector<std::string> result;
    result.reserve(ROW_COUNT);
    for (std::size_t i = 0; i < ROW_COUNT; ++i)
    {
        const nlohmann::json& name = (*names)[i];
        if (!name.is_string())
        {
            engine::Log::Error(SOURCE, FileName() + ": name " + std::to_string(i) + " is not a string");
            return EmptyNames();
        }
        const std::string& text = name.get_ref<const std::string&>();
        if (text.size() > MAX_NAME_BYTES)
            engine::Log::Warning(SOURCE, FileName() + ": name " + std::to_string(i) + " is " +
                                             std::to_string(text.size()) + " bytes long; shown cut to " +
                                             std::to_string(MAX_NAME_BYTES));
        result.push_back(engine::CapText(text, MAX_NAME_BYTES));
    }
    return result;
}

std::vector<std::string> CreditsPopup::BuildCredits(const std::vector<std::string>& names)
{
    std::vector<std::string> table;
    table.reserve(2 * ROW_COUNT);
    for (std::size_t i = 0; i < ROW_COUNT; ++i)
    {
        const bool spacer = ROLES[i].empty();
        table.push_back(spacer || i >= names.size() ? std::string() : names[i]);
        table.emplace_back(ROLES[i]);
    }
    return table;
}

CreditsPopup::CreditsPopup(const CreditsPopup& other)
    : Cloneable(other), mRowTemplate(other.mRowTemplate), mContents(other.mContents), mCredits(other.mCredits)
{
}

void CreditsPopup::RemapReferences(const engine::CloneMap& map)
{
    mContents = map.Remap(mContents);
}

void CreditsPopup::Awake()
{
    LOOPWAY_ASSERT(mRowTemplate && mContents, "CreditsPopup needs mRowTemplate and mContents set");
    if (!mRows.empty())
        return;
    if (mCredits.empty())
        mCredits = BuildCredits(LoadNames());
    engine::World& world = Owner().GetWorld();
    for (std::size_t i = 0; i + 1 < mCredits.size(); i += 2)
    {
        engine::SceneObject& row = world.Instantiate(*mRowTemplate, mContents);
        SetChildText(row, "LeftText", mCredits[i]);
        SetChildText(row, "RightText", mCredits[i + 1]);
        mRows.push_back(&row);
    }
}

void CreditsPopup::OnCloseButtonClicked()
{
    ButtonSound::Play();
    PopupManager::Instance().ClosePopup();
    UiEventDispatcher::NotifyButtonClick(std::string(LOCATION), "closeButton");
}
} // namespace loopway
