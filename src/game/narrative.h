#pragma once
// A speech-bubble message over the track: an icon, a line and a second line. The view shows it
// from the moment it changes until the next level start, cancellation or game over.

#include "engine/core/event.h"

#include <string>

namespace loopway
{
/// Values index the narrative icon sprites.
enum class NarrativeIcon : int
{
    Next = 0,
    Retry = 1,
    None = 2,
};

class Narrative
{
  public:
    NarrativeIcon Icon() const { return mNarrativeIcon; }
    const std::string& Text() const { return mText; }
    const std::string& Subtext() const { return mSubtext; }

    /// Stores all three, then raises OnNarrativeChanged.
    void SetContents(NarrativeIcon icon, std::string text, std::string subtext);
    /// Raises OnNarrativeChanged without a change (shows the message again).
    void FireNarrativeChangedEvent() { OnNarrativeChanged.Raise(); }

    /// Raised after every change, in subscription order. Subscriber: NarrativeView.
    engine::Event<> OnNarrativeChanged;

  private:
    NarrativeIcon mNarrativeIcon = NarrativeIcon::None;
    std::string mText;
    std::string mSubtext;
};
} // namespace loopway
