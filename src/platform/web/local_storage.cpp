#include "platform/web/local_storage.h"

#include "engine/core/local_clock.h"

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

namespace loopway::platform
{
namespace
{
// 0: no such item (or no storage at all); else a malloc'd copy the caller frees.
// clang-format off: JavaScript, which the formatter would break
EM_JS(char*, StorageGet, (const char* key), {
    try
    {
        var value = window.localStorage.getItem(UTF8ToString(key));
        if (value == null)
            return 0;
        var size = lengthBytesUTF8(value) + 1;
        var copy = _malloc(size);
        stringToUTF8(value, copy, size);
        return copy;
    }
    catch (e)
    {
        return 0;
    }
});
// 1 when kept; 0 when refused (full, disabled, private mode).
EM_JS(int, StorageSet, (const char* key, const char* value, int onlyIfAbsent), {
    try
    {
        var name = UTF8ToString(key);
        if (onlyIfAbsent && window.localStorage.getItem(name) != null)
            return 0;
        window.localStorage.setItem(name, UTF8ToString(value));
        return 1;
    }
    catch (e)
    {
        return 0;
    }
});
EM_JS(void, StorageRemove, (const char* key), {
    try
    {
        window.localStorage.removeItem(UTF8ToString(key));
    }
    catch (e)
    {
    }
});
// clang-format on
} // namespace

std::optional<std::string> LocalStorageBlob::Read()
{
    char* value = StorageGet(mKey.c_str());
    if (!value)
        return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

bool LocalStorageBlob::Write(std::string_view blob)
{
    const std::string text(blob);
    return StorageSet(mKey.c_str(), text.c_str(), 0) == 1;
}

std::optional<std::string> LocalStorageBlob::SetAside(std::string_view blob, std::string& error)
{
    const engine::LocalDateTime now = engine::LocalClock::Now();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ".corrupt-%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(),
                  now.Day(), now.Hour(), now.Minute(), now.Second());
    const std::string text(blob);
    for (int attempt = 1; attempt < 100; ++attempt)
    {
        std::string name = mKey + stamp + (attempt == 1 ? std::string() : "-" + std::to_string(attempt));
        if (StorageSet(name.c_str(), text.c_str(), 1) == 1)
        {
            StorageRemove(mKey.c_str());
            return name;
        }
        char* existing = StorageGet(name.c_str());
        if (!existing)
        {
            error = "the browser's storage refused the copy (full or disabled)";
            return std::nullopt;
        }
        std::free(existing); // that name is taken: try the next
    }
    error = "too many earlier copies with the same time stamp";
    return std::nullopt;
}
} // namespace loopway::platform
