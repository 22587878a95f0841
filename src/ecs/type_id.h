#pragma once
// A compile-time key per C++ type, for the scene's registries and the component factory map.
// No RTTI: the key is the address of a per-type constant, unique across translation units because
// inline variables have one definition in the program.

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>

namespace loopway
{
namespace detail
{
/// The type's name as the compiler spells it; only used in diagnostics.
template <typename T> constexpr std::string_view TypeNameOf()
{
    std::string_view text = __PRETTY_FUNCTION__;
    // GCC: "... [with T = Name; std::string_view = ...]"; Clang: "... [T = Name]".
    const std::size_t start = text.find("T = ");
    if (start == std::string_view::npos)
        return text;
    text.remove_prefix(start + 4);
    const std::size_t end = text.find_first_of(";]");
    return end == std::string_view::npos ? text : text.substr(0, end);
}

struct TypeInfo
{
    std::string_view name;
};

template <typename T> inline constexpr TypeInfo TYPE_INFO{TypeNameOf<T>()};
} // namespace detail

/// Identifies one C++ type; equal for the same type in every translation unit.
class TypeId
{
  public:
    /// The key of T (cv and reference qualifiers are ignored).
    template <typename T> static constexpr TypeId Of()
    {
        return TypeId(&detail::TYPE_INFO<std::remove_cvref_t<T>>);
    }

    /// The type's name, for error messages.
    constexpr std::string_view Name() const { return mInfo->name; }

    constexpr bool operator==(const TypeId&) const = default;

    struct Hash
    {
        std::size_t operator()(TypeId id) const noexcept { return std::hash<const void*>{}(id.mInfo); }
    };

  private:
    constexpr explicit TypeId(const detail::TypeInfo* info) : mInfo(info) {}
    const detail::TypeInfo* mInfo;
};
} // namespace loopway
