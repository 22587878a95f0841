#pragma once
// The browser's localStorage as the place of the preference blob. localStorage writes are
// synchronous and kept by the browser once setItem returns, so a tab closed right after a change
// keeps it. A blob set aside goes to "<key>.corrupt-YYYYMMDD-HHMMSS[-N]" beside it.

#include "engine/prefs/blob_preference_store.h"

#include <string>

namespace loopway::platform
{
class LocalStorageBlob final : public engine::BlobStorage
{
  public:
    explicit LocalStorageBlob(std::string key) : mKey(std::move(key)) {}
    std::optional<std::string> Read() override;
    bool Write(std::string_view blob) override;
    std::optional<std::string> SetAside(std::string_view blob, std::string& error) override;
    std::string Describe() const override { return "in localStorage '" + mKey + "'"; }

  private:
    std::string mKey;
};
} // namespace loopway::platform
