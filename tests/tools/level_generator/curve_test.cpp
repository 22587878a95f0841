#include "level_generator/curve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace loopway::tools;
using ojson = nlohmann::ordered_json;

namespace
{
std::string ShippedCurveText()
{
    std::ifstream in(LOOPWAY_LEVEL_CURVE);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct CurveFault
{
    const char* what;
    std::function<void(ojson&)> edit;
    const char* expected; // fragment of the error
};
} // namespace

TEST(Curve, ShippedCurveParses)
{
    CurveResult curve = ParseCurve("level_curve.json", ShippedCurveText());
    ASSERT_TRUE(curve.Ok()) << curve.error;
    EXPECT_GE(curve.value->levelCount, 120);
    EXPECT_GE(int(curve.value->narratives.size()), curve.value->levelCount);
    EXPECT_EQ(curve.value->StageOf(1).name, "First steps");
    EXPECT_EQ(&curve.value->StageOf(1000), &curve.value->stages.back())
        << "levels past the curve use its last stage";
}

TEST(Curve, FaultsNameTheFileAndTheKey)
{
    const CurveFault cases[] = {
        {"gap between stages",
         [](ojson& c) {
             c["stages"][3]["levels"] = {12, 20};
         },
         "level_curve.json: stages[3].levels: stages must follow each other without gaps: expected to start "
         "at level 11"},
        {"unknown kind", [](ojson& c) { c["stages"][1]["mix"]["spike"] = 1; },
         "stages[1].mix: unknown element kind 'spike'"},
        {"focus outside the mix", [](ojson& c) { c["stages"][1]["focus"] = "circle"; },
         "stages[1].focus: 'circle' is not in the stage's mix"},
        {"resting rectangles",
         [](ojson& c) {
             c["kinds"]["rectangle"]["movementSpeed"]["easy"] = {0, 20};
         },
         "kinds.rectangle.movementSpeed: must stay above 0"},
        {"triangle that never leaves",
         [](ojson& c) {
             c["kinds"]["triangle"]["lifespan"]["hard"] = {0, 3};
         },
         "kinds.triangle.lifespan: must stay above 0"},
        {"missing parameter", [](ojson& c) { c["kinds"]["cannon"].erase("shootingInterval"); },
         "kinds.cannon.shootingInterval: missing"},
        {"reversed range",
         [](ojson& c) {
             c["kinds"]["circle"]["width"]["easy"] = {0.07, 0.05};
         },
         "kinds.circle.width: a range must be [min, max]"},
        {"radius past the drawing square",
         [](ojson& c) {
             c["radiusLimits"] = {0.55, 0.9};
         },
         "radiusLimits: must lie within (0.3, 0.85]"},
        {"stage radius past the limits",
         [](ojson& c) {
             c["stages"][3]["radius"] = {0.5, 0.7};
         },
         "stages[3].radius: outside radiusLimits"},
        {"bad colour", [](ojson& c) { c["palettes"]["list"][4]["shadow"] = "navy"; },
         "palettes.list[4]: 'navy' is not a colour of the form #RRGGBB"},
        {"duplicate title", [](ojson& c) { c["narratives"][7] = c["narratives"][2]; },
         "narratives[7]: 'Round the Bend' appears twice"},
        {"one-number range", [](ojson& c) { c["stages"][5]["intensity"] = {0.2}; },
         "stages[5].intensity: expected two numbers [a, b]"},
        {"too many warning signs", [](ojson& c) { c["maxSpawnedElements"] = 20; },
         "maxSpawnedElements: must lie within [1, 14]"},
    };
    const ojson shipped = ojson::parse(ShippedCurveText());
    for (const CurveFault& f : cases)
    {
        ojson curve = shipped;
        f.edit(curve);
        CurveResult result = ParseCurve("level_curve.json", curve.dump());
        EXPECT_FALSE(result.Ok()) << f.what;
        EXPECT_NE(result.error.find(f.expected), std::string::npos) << f.what << ": " << result.error;
    }
    EXPECT_EQ(ParseCurve("c.json", "{ not json").error, "c.json: not valid JSON");
}
