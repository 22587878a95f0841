#include "services/sandbox_sdk/vela_event_system.h"

#include "engine/core/format.h"

namespace loopway
{
namespace
{
using CallResult = VelaEventSystem::CallResult;

CallResult Fail(std::string error)
{
    return CallResult{false, std::nullopt, std::move(error)};
}

/// "true" / "false", nothing else.
std::optional<bool> ParseBool(const std::optional<std::string>& message)
{
    if (message == "true")
        return true;
    if (message == "false")
        return false;
    return std::nullopt;
}

/// A JSON object, or nullopt (never throws).
std::optional<nlohmann::json> ParseObject(const std::optional<std::string>& message)
{
    if (!message)
        return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(*message, nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

using NoArgEvent = engine::Event<> VelaEventSystem::*;
using BoolEvent = engine::Event<bool> VelaEventSystem::*;
using LocationEvent = engine::Event<std::string, std::int64_t> VelaEventSystem::*;

VelaEventSystem::Operation NoArg(NoArgEvent event)
{
    return [event](VelaEventSystem& hub, const std::optional<std::string>&)
    {
        (hub.*event).Raise();
        return CallResult{};
    };
}

VelaEventSystem::Operation Bool(BoolEvent event, const char* name)
{
    return [event, name](VelaEventSystem& hub, const std::optional<std::string>& message)
    {
        std::optional<bool> value = ParseBool(message);
        if (!value)
            return Fail(engine::Format("{0}: the message must be true or false", name));
        (hub.*event).Raise(*value);
        return CallResult{};
    };
}

VelaEventSystem::Operation Location(LocationEvent event, const char* name)
{
    return [event, name](VelaEventSystem& hub, const std::optional<std::string>& message)
    {
        std::optional<nlohmann::json> object = ParseObject(message);
        if (!object || !object->contains("location") || !(*object)["location"].is_string())
            return Fail(
                engine::Format("{0}: the message must be an object with a string \"location\"", name));
        std::int64_t attributes = 0;
        if (auto it = object->find("attributes"); it != object->end())
        {
            if (!it->is_number_integer())
                return Fail(engine::Format("{0}: \"attributes\" must be an integer", name));
            attributes = it->get<std::int64_t>();
        }
        (hub.*event).Raise((*object)["location"].get<std::string>(), attributes);
        return CallResult{};
    };
}

CallResult Engagement(VelaEventSystem& hub, const std::optional<std::string>& message)
{
    std::optional<nlohmann::json> object = ParseObject(message);
    if (!object || !object->contains("decisionPoint") || !(*object)["decisionPoint"].is_string() ||
        !object->contains("response") || !(*object)["response"].is_object())
        return Fail("OnRequestEngagementCompleteEvent: the message must be an object with a string "
                    "\"decisionPoint\" and an object \"response\"");
    hub.OnRequestEngagementCompleteEvent.Raise((*object)["decisionPoint"].get<std::string>(),
                                               (*object)["response"]);
    return CallResult{};
}

CallResult Purchase(VelaEventSystem& hub, const std::optional<std::string>& message)
{
    std::optional<nlohmann::json> object = ParseObject(message);
    const auto isString = [&](const char* key)
    { return object->contains(key) && (*object)[key].is_string(); };
    const auto isInt = [&](const char* key)
    { return object->contains(key) && (*object)[key].is_number_integer(); };
    if (!object || !isString("id") || !isString("name") || !isInt("result") || !isInt("error"))
        return Fail("onBillingPurchased: the message must be an object with \"id\", \"name\" (strings), "
                    "\"result\" and \"error\" (integers)");
    const int code = (*object)["result"].get<int>();
    if (code < 0 || code > int(PurchaseIAPResultCode::Failed))
        return Fail(engine::Format("onBillingPurchased: unknown result code {0}", code));
    PurchaseIAPResult result;
    result.purchasedItem.id = (*object)["id"].get<std::string>();
    result.purchasedItem.name = (*object)["name"].get<std::string>();
    if (isString("price"))
        result.purchasedItem.localizedPrice = (*object)["price"].get<std::string>();
    result.result = PurchaseIAPResultCode(code);
    result.error = BillerErrors((*object)["error"].get<int>());
    hub.onBillingPurchased.Raise(result);
    return CallResult{};
}
} // namespace

VelaEventSystem& VelaEventSystem::Instance()
{
    // Never destroyed: subscribers in other static objects may still remove their handles at exit.
    static VelaEventSystem* hub = new VelaEventSystem();
    return *hub;
}

const std::map<std::string, VelaEventSystem::Operation, std::less<>>& VelaEventSystem::Operations()
{
    static const std::map<std::string, Operation, std::less<>> operations{
        {"onVelaReady", NoArg(&VelaEventSystem::onVelaReady)},
        {"onConfigurationLoaded", NoArg(&VelaEventSystem::onConfigurationLoaded)},
        {"onRewardedAdIsReadyEvent", NoArg(&VelaEventSystem::onRewardedAdIsReadyEvent)},
        {"onRewardedAdIsNotReadyEvent", NoArg(&VelaEventSystem::onRewardedAdIsNotReadyEvent)},
        {"onResumeEvent",
         [](VelaEventSystem& hub, const std::optional<std::string>& message)
         {
             hub.onResumeEvent.Raise(message.value_or(""));
             return CallResult{};
         }},
        {"pauseGameMusicEvent", Bool(&VelaEventSystem::pauseGameMusicEvent, "pauseGameMusicEvent")},
        {"onLocationLoadedEvent", Location(&VelaEventSystem::onLocationLoadedEvent, "onLocationLoadedEvent")},
        {"onShownEvent", Location(&VelaEventSystem::onShownEvent, "onShownEvent")},
        {"onClosedEvent", Location(&VelaEventSystem::onClosedEvent, "onClosedEvent")},
        {"OnRequestEngagementCompleteEvent", &Engagement},
        {"onRewardedAdDidClosedWithResultEvent", Bool(&VelaEventSystem::onRewardedAdDidClosedWithResultEvent,
                                                      "onRewardedAdDidClosedWithResultEvent")},
        {"onBillingPurchaseRestored",
         Bool(&VelaEventSystem::onBillingPurchaseRestored, "onBillingPurchaseRestored")},
        {"onSocialAuthenticate", Bool(&VelaEventSystem::onSocialAuthenticate, "onSocialAuthenticate")},
        {"onBillingPurchased", &Purchase},
        {"GetSdkVersion",
         [](VelaEventSystem&, const std::optional<std::string>&) {
             return CallResult{true, std::string("sandbox-1"), {}};
         }},
    };
    return operations;
}

const VelaEventSystem::Operation* VelaEventSystem::FindOperation(std::string_view name)
{
    const auto& operations = Operations();
    auto it = operations.find(name);
    return it == operations.end() ? nullptr : &it->second;
}

std::string VelaEventSystem::LocationMessage(std::string_view location, std::int64_t attributes)
{
    return nlohmann::json{{"location", location}, {"attributes", attributes}}.dump();
}

std::string VelaEventSystem::EngagementMessage(std::string_view decisionPoint, const nlohmann::json& response)
{
    return nlohmann::json{{"decisionPoint", decisionPoint}, {"response", response}}.dump();
}

std::string VelaEventSystem::PurchaseMessage(const PurchaseIAPResult& result)
{
    return nlohmann::json{{"id", result.purchasedItem.id},
                          {"name", result.purchasedItem.name},
                          {"price", result.purchasedItem.localizedPrice},
                          {"result", int(result.result)},
                          {"error", int(result.error)}}
        .dump();
}
} // namespace loopway
