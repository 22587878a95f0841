/*
 * Builds the text in one recursive walk that appends to a single string, so keys come out in the
 * order the ordered_json object holds them. An array's layout depends on whether it contains other
 * containers. Scalars use the library's own dump, except whole-valued doubles, which are printed
 * as integers.
 */
#include "level_generator/json_writer.h"

#include <cmath>

namespace loopway::tools
{
namespace
{
// An empty array counts as flat and prints as []; a single nested object or array, even an empty
// one, puts every element on its own line.
bool IsFlat(const nlohmann::ordered_json& array)
{
    for (const auto& v : array)
        if (v.is_structured())
            return false;
    return true;
}

void Write(const nlohmann::ordered_json& v, int depth, std::string& out)
{
    // The depth is that of the opening bracket, which the caller has already placed: at depth 1
    // members get 4 spaces and the closing bracket 2.
    const std::string pad(size_t(depth + 1) * 2, ' ');
    const std::string closePad(size_t(depth) * 2, ' ');
    if (v.is_object())
    {
        if (v.empty())
        {
            out += "{}";
            return;
        }
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i)
        {
            out += pad + nlohmann::ordered_json(it.key()).dump() + ": ";
            Write(*it, depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += closePad + "}";
    }
    else if (v.is_array())
    {
        if (IsFlat(v))
        {
            out += "[";
            for (size_t i = 0; i < v.size(); ++i)
            {
                out += i ? ", " : "";
                Write(v[i], depth + 1, out);
            }
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i)
        {
            out += pad;
            Write(v[i], depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += closePad + "]";
    }
    else if (v.is_number_float() && std::trunc(v.get<double>()) == v.get<double>() &&
             std::fabs(v.get<double>()) < 1e9)
    {
        // The 1e9 bound keeps the cast in range; 0.5, infinities and NaN go to dump instead.
        out += std::to_string(static_cast<long long>(v.get<double>())); // 60, not 60.0
    }
    else
    {
        out += v.dump();
    }
}
} // namespace

std::string WriteJson(const nlohmann::ordered_json& value)
{
    std::string out;
    Write(value, 0, out);
    out += "\n";
    return out;
}
} // namespace loopway::tools
