#include "services/json_utils.h"

#include <charconv>

namespace loopway
{
void JsonUtils::AppendJsonString(std::string& out, const EventParameters& parameters)
{
    out += "{ ";
    bool first = true;
    for (const auto& [key, value] : parameters)
    {
        if (!first)
            out += ", ";
        first = false;
        out += '"';
        out += key;
        out += "\": ";
        if (auto* nested = std::get_if<std::shared_ptr<const EventParameters>>(&value))
        {
            if (*nested)
                AppendJsonString(out, **nested);
            else
                out += "\"\"";
            continue;
        }
        out += '"';
        if (auto* text = std::get_if<std::string>(&value))
            out += *text;
        else if (auto* number = std::get_if<std::int32_t>(&value))
        {
            char digits[16];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, *number).ptr);
        }
        else
            out += std::get<bool>(value) ? "true" : "false";
        out += '"';
    }
    out += " }";
}

std::string JsonUtils::ToJsonString(const EventParameters& parameters)
{
    std::string out;
    AppendJsonString(out, parameters);
    return out;
}
} // namespace loopway
