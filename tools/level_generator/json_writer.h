#pragma once
// Pretty-printing for level files: objects one key per line, short arrays of numbers or strings
// on one line ("position": [80, 90]), so a designer can read and diff the shipped files.

#include <nlohmann/json.hpp>

#include <string>

namespace loopway::tools
{
/// Indented JSON text ending in a newline; the same value always gives the same bytes.
std::string WriteJson(const nlohmann::ordered_json& value);
} // namespace loopway::tools
