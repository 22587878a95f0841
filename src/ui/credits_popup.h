#pragma once
// CreditsPopup: the behaviour on popup Credits. Lists the game and what it is built with as (name,
// detail) rows: the project, then each library and font it ships with and its licence. One clone of
// the row template per pair, under the container, in table order; a pair of two empty strings is a
// spacer row. The rows are content read from the resource "credits" (a JSON object whose "rows"
// array holds one [name, detail] pair of strings per row), so they can change without code.

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"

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
    /// More rows than this is taken for a broken file.
    static constexpr std::size_t MAX_ROWS = 64;

    /// The flat table name 0, detail 0, name 1, detail 1, … from the resource. A missing or malformed
    /// resource logs one error naming the file and the fault and gives an empty table.
    static std::vector<std::string> LoadCredits();

    // --- Editor-set ---------------------------------------------------------------------------
    /// A row with text children "LeftText" (name) and "RightText" (role); a template, never shown.
    const engine::SceneObject* mRowTemplate = nullptr;
    /// Where the rows are cloned.
    engine::SceneObject* mContents = nullptr;
    /// The table to show; when empty on creation it is read with LoadCredits.
    std::vector<std::string> mCredits;
    /// Height of one row and the room above the first and below the last: the container is made as
    /// tall as the rows it gets.
    float mRowHeight = 64;
    float mListPadding = 16;

    CreditsPopup() = default;
    CreditsPopup(const CreditsPopup& other);

    /// Builds the rows (once).
    void Awake() override;
    void References(engine::ReferenceVisitor& refs);

    /// Sound, close the top popup, report.
    void OnCloseButtonClicked();
    /// The rows built so far, in table order.
    const std::vector<engine::SceneObject*>& Rows() const { return mRows; }

  private:
    std::vector<engine::SceneObject*> mRows;
};
} // namespace loopway
