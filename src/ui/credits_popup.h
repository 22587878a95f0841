#pragma once
// CreditsPopup: the behaviour on popup Credits. Lists who made the game as (name, role) rows, one
// clone of the row template per pair, under the container, in table order; a pair of two empty
// strings is a spacer row. The roles are fixed here; the names are content read from the resource
// "credits" (a JSON object whose "names" array holds one name per row), so they can change without
// code.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace loopway::engine
{
class SceneObject;
} // namespace loopway::engine

namespace loopway
{
class CreditsPopup final : public engine::Cloneable<CreditsPopup, engine::Behaviour>
{
  public:
    /// Analytics location of the popup.
    static constexpr std::string_view LOCATION = "creditsPopup";
    /// The resource the names come from.
    static constexpr std::string_view NAMES_RESOURCE = "credits";
    static constexpr std::size_t ROW_COUNT = 44;
    /// The role of each row; empty for the spacer rows.
    static constexpr std::array<std::string_view, ROW_COUNT> ROLES = {
        "Game Designer", "Game Designer", "Lead Programmer", "Programmer", "QA", "Animator", "Illustrator",
        "UI Designer", "UI Designer", "Illustrator", "Music and SFX", "Marketing", "Marketing", "Analyst",
        "Project Manager", "Producer",
        // 17-30
        "", "Group Manager", "Studio Manager", "Studio Manager", "Supervisor", "CEO", "",
        "Chief Strategy and M&A Officer", "", "Head of Analytics", "", "Art Director", "Art Director", "",
        // 31-44
        "Head of User Acquisition", "", "User Acquisition", "User Acquisition", "",
        "Head of Marketing Operation", "", "Product Owner", "Prototype", "", "Special Consultant",
        "Special Consultant", "", "Video Editor"};

    /// The row names from the resource, ROW_COUNT of them. A missing or malformed resource, or one
    /// with the wrong number of names, logs one error naming the file and gives empty names.
    static std::vector<std::string> LoadNames();
    /// The flat table name 0, role 0, name 1, role 1, … (2 · ROW_COUNT entries). Spacer rows keep
    /// both strings empty whatever name the data holds for them.
    static std::vector<std::string> BuildCredits(const std::vector<std::string>& names);

    // --- Editor-set ---------------------------------------------------------------------------
    /// A row with text children "LeftText" (name) and "RightText" (role); a template, never shown.
    const engine::SceneObject* mRowTemplate = nullptr;
    /// Where the rows are cloned.
    engine::SceneObject* mContents = nullptr;
    /// The table to show; when empty on creation it is built from LoadNames.
    std::vector<std::string> mCredits;

    CreditsPopup() = default;
    CreditsPopup(const CreditsPopup& other);

    /// Builds the rows (once).
    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

    /// Sound, close the top popup, report.
    void OnCloseButtonClicked();
    /// The rows built so far, in table order.
    const std::vector<engine::SceneObject*>& Rows() const { return mRows; }

  private:
    std::vector<engine::SceneObject*> mRows;
};
} // namespace loopway
