#include "services/json_utils.h"

namespace loopway
{
namespace
{
void Append(std::string& out, const EventParameters& parameters)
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
                Append(out, **nested);
            else
                out += "\"\"";
            continue;
        }
        out += '"';
        if (auto* text = std::get_if<std::string>(&value))
            out += *text;
        else if (auto* number = std::get_if<std::int32_t>(&value))
            out += std::to_string(*number);
        else
            out += std::get<bool>(value) ? "true" : "false";
        out += '"';
    }
    out += " }";
}
} // namespace

std::string JsonUtils::ToJsonString(const EventParameters& parameters)
{
    std::string out;
    Append(out, parameters);
    return out;
}
} // namespace loopway
