#pragma once
// A preference store kept as one text blob in a key-value storage that holds whole values only (a
// browser's localStorage). Every Set and Delete writes the whole blob through before it returns, so
// a closed tab loses nothing that was acknowledged; the values are few and small.
//
// The blob is JSON: {"loopwayPreferences":1,"values":{"key":{"i":3}|{"f":0.5}|{"s":"text"}}}.
// A blob that is not such a document is set aside (kept under another name, never deleted or
// overwritten) and reported once; a fresh store takes its place, as the desktop's file store does.

#include "engine/prefs/preference_store.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace loopway::engine
{
/// Where the blob lives.
class BlobStorage
{
  public:
    virtual ~BlobStorage() = default;
    /// The stored blob; nullopt when there is none yet.
    virtual std::optional<std::string> Read() = 0;
    /// Replaces the blob; false when the storage refused (full, disabled).
    virtual bool Write(std::string_view blob) = 0;
    /// Keeps `blob` under a new name beside the store's own, which is then free; that name, or
    /// nullopt (with `error` set) when it could not be kept.
    virtual std::optional<std::string> SetAside(std::string_view blob, std::string& error) = 0;
    /// How the store is named in messages ("localStorage 'loopway.prefs'").
    virtual std::string Describe() const = 0;
};

class BlobPreferenceStore final : public PreferenceStore
{
  public:
    /// Reads the blob (a fresh store when there is none). An unusable blob is set aside and
    /// reported; when even that fails the store keeps its values in memory only (one error), so a
    /// blob that might still be rescued is never overwritten.
    static std::unique_ptr<BlobPreferenceStore> Open(std::unique_ptr<BlobStorage> storage);

    std::optional<PreferenceValue> Get(std::string_view key) const override;
    bool Set(std::string_view key, const PreferenceValue& value) override;
    bool HasKey(std::string_view key) const override;
    bool DeleteKey(std::string_view key) override;
    bool DeleteAll() override;

    /// False when the store runs in memory only (its blob could not be set aside).
    bool IsDurable() const { return mDurable; }
    /// The blob as it would be written now.
    std::string Serialize() const;

  private:
    explicit BlobPreferenceStore(std::unique_ptr<BlobStorage> storage) : mStorage(std::move(storage)) {}
    bool WriteThrough();

    std::unique_ptr<BlobStorage> mStorage;
    std::map<std::string, PreferenceValue, std::less<>> mValues;
    bool mDurable = true;
};
} // namespace loopway::engine
