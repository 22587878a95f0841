#include "game/narrative.h"

#include <utility>

namespace loopway
{
void Narrative::SetContents(NarrativeIcon icon, std::string text, std::string subtext)
{
    mNarrativeIcon = icon;
    mText = std::move(text);
    mSubtext = std::move(subtext);
    OnNarrativeChanged.Raise();
}
} // namespace loopway
