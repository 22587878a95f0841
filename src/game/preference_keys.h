#pragma once
// Every key of the preference store, in one place: its type, the value a missing key reads as, and
// the class that owns it. One global key space, one profile per installation; no key carries a
// version or user prefix and nothing migrates or deletes keys. The owning classes also name their
// keys as their own constants; those constants are these strings.
//
// Stored forms (see stored.h): booleans as int 1/0 (anything but 0 reads as true), enumerations by
// name, records as JSON text with the record's public fields as keys, points in time as local
// date-and-time text "YYYY-MM-DDTHH:MM:SS".

#include <array>
#include <string_view>

namespace loopway
{
/// How a key's value is stored.
enum class PreferenceType
{
    Int,
    Float,
    String,
    Bool,   // int 1/0
    Enum,   // the value's name as text
    Record, // JSON text
    Date,   // local date-and-time text
};

namespace PreferenceKeys
{
// --- profile and settings (ProfileState, Settings)
inline constexpr std::string_view CURRENT_LEVEL = "currentLevel";
inline constexpr std::string_view BEST_LEVEL = "bestLevel";
inline constexpr std::string_view LEVEL_ADVANCE_OWED = "levelAdvanceOwed";
inline constexpr std::string_view SOUND = "sound";
inline constexpr std::string_view MUSIC = "music";
inline constexpr std::string_view VIBRATION = "vibration";
inline constexpr std::string_view REDUCED_MOTION = "reducedMotion";
// --- coins and option sets (CoinManager, CoinConfig, ReviveConfig, MissionConfig)
inline constexpr std::string_view TOTAL_COINS = "totalCoins";
inline constexpr std::string_view COIN_GROUP = "groupKey";
inline constexpr std::string_view COIN_VARIANT = "groupVariantKey";
inline constexpr std::string_view REVIVE_GROUP = "reviveGroupKey";
inline constexpr std::string_view REVIVE_VARIANT = "reviveVariantKey";
inline constexpr std::string_view MISSION_GROUP = "missionGroupKey";
inline constexpr std::string_view MISSION_VARIANT = "missionVariantKey";
// --- skins (SkinState)
inline constexpr std::string_view CURRENT_SKIN = "currentSkin";
inline constexpr std::string_view UNLOCKED_SKINS = "unlockedSkins";
inline constexpr std::string_view HAS_UNSEEN_SKINS = "hasUnseenSkins";
// --- missions (MissionState)
inline constexpr std::string_view MISSION_STATE = "missionState";
inline constexpr std::string_view ACTIVE_MISSION_ID = "activeMissionId";
inline constexpr std::string_view TIME_WHEN_MISSION_ENDS = "timeWhenMissionEnds";
inline constexpr std::string_view MISSION_INDEX = "missionIndex";
inline constexpr std::string_view HARMLESS_SPREE_PROGRESS = "harmlessSpreeProgress";
inline constexpr std::string_view HARMLESS_SPREE_MISSION_INDEX = "harmlessSpreeMissionIndex";
// --- starter pack and timer lock (StarterPackState, TimerLock)
inline constexpr std::string_view STARTER_PACK_STATE = "starterPackState";
inline constexpr std::string_view STARTER_PACK_EXPIRY_TIME = "starterPackExpiryTime";
inline constexpr std::string_view STARTER_PACK_LAST_NOTIFICATION_TIME = "starterPackLastNotificationTime";
inline constexpr std::string_view LOCK_TIME_STAMP = "lockTimeStamp";
// --- rate-us and achievements (RateUsState, SocialAchievements)
inline constexpr std::string_view WAS_RATE_GIVEN = "wasRateGiven";
inline constexpr std::string_view IS_RATE_US_SUPRESSED = "isRateUsSupressed";
inline constexpr std::string_view BASE_RUN_ACHIEVEMENT = "baseRunAchievement";
inline constexpr std::string_view KEEP_RUNNING_ACHIEVEMENT = "keepRunningAchievement";
inline constexpr std::string_view RUN_WILD_ACHIEVEMENT = "runWildAchievement";
inline constexpr std::string_view RUNNER_UP_ACHIEVEMENT = "runnerUpAchievement";
inline constexpr std::string_view RUN_FOR_YOUR_LIFE_ACHIEVEMENT = "runForYourLifeAchievement";
// --- statistics (Statistics)
inline constexpr std::string_view STATISTICS = "statistics";
inline constexpr std::string_view TOTAL_REBOUNDS = "totalRebounds";
// --- services and analytics (RvService, AnalyticsController, the purchase adapter)
inline constexpr std::string_view USER_RV_COUNT = "userRvCount";
inline constexpr std::string_view WAS_ZERO_LEVEL_UP_REPORTED = "wasZeroLevelUpReported";
inline constexpr std::string_view IS_FIRST_TITLE_SCREEN_ACTIVATION = "isFirstTitleScreenActivation";
inline constexpr std::string_view IS_STARTER_PACK_RESTORED = "isStarterPackRestored";
} // namespace PreferenceKeys

/// One row of the key table.
struct PreferenceKeyInfo
{
    std::string_view key;
    PreferenceType type;
    /// What a missing key reads as, in words or in its stored form ("1", "Default", "{}").
    std::string_view defaultWhenMissing;
    std::string_view owner;
};

/// Every key the game stores. The publisher SDK keeps further keys of its own in the same store.
inline constexpr std::array<PreferenceKeyInfo, 40> PREFERENCE_KEY_TABLE{{
    {PreferenceKeys::CURRENT_LEVEL, PreferenceType::Int, "0", "ProfileState"},
    {PreferenceKeys::BEST_LEVEL, PreferenceType::Int, "0", "ProfileState"},
    {PreferenceKeys::LEVEL_ADVANCE_OWED, PreferenceType::Int, "absent (no win waits for its advance)",
     "StandardRunOutcomeHandler"},
    {PreferenceKeys::SOUND, PreferenceType::Bool, "1 (on)", "Settings"},
    {PreferenceKeys::MUSIC, PreferenceType::Bool, "1 (on)", "Settings"},
    {PreferenceKeys::VIBRATION, PreferenceType::Bool, "1 (on)", "Settings"},
    {PreferenceKeys::REDUCED_MOTION, PreferenceType::Bool, "0 (full motion)", "Settings"},
    {PreferenceKeys::TOTAL_COINS, PreferenceType::Int, "5", "CoinManager"},
    {PreferenceKeys::COIN_GROUP, PreferenceType::String, "empty (chosen coin option id)", "CoinConfig"},
    {PreferenceKeys::COIN_VARIANT, PreferenceType::String, "empty (coin variant name)", "CoinConfig"},
    {PreferenceKeys::REVIVE_GROUP, PreferenceType::String, "empty (chosen revive option id)", "ReviveConfig"},
    {PreferenceKeys::REVIVE_VARIANT, PreferenceType::String, "empty (revive variant name)", "ReviveConfig"},
    {PreferenceKeys::MISSION_GROUP, PreferenceType::String,
     "absent until the first assignment, which is never changed", "MissionConfig"},
    {PreferenceKeys::MISSION_VARIANT, PreferenceType::String, "empty (mission variant name)",
     "MissionConfig"},
    {PreferenceKeys::CURRENT_SKIN, PreferenceType::Enum, "Default", "SkinState"},
    {PreferenceKeys::UNLOCKED_SKINS, PreferenceType::Record,
     "absent (the unlocked list is then [\"Default\"])", "SkinState"},
    {PreferenceKeys::HAS_UNSEEN_SKINS, PreferenceType::Bool, "0", "SkinState"},
    {PreferenceKeys::MISSION_STATE, PreferenceType::Record, "{}", "MissionState"},
    {PreferenceKeys::ACTIVE_MISSION_ID, PreferenceType::Enum, "empty (no active mission)", "MissionState"},
    {PreferenceKeys::TIME_WHEN_MISSION_ENDS, PreferenceType::Date, "absent (the earliest date-time)",
     "MissionState"},
    {PreferenceKeys::MISSION_INDEX, PreferenceType::Int, "0", "MissionState"},
    {PreferenceKeys::HARMLESS_SPREE_PROGRESS, PreferenceType::Int, "0", "MissionState"},
    {PreferenceKeys::HARMLESS_SPREE_MISSION_INDEX, PreferenceType::Int, "-1", "MissionState"},
    {PreferenceKeys::STARTER_PACK_STATE, PreferenceType::Enum, "empty (reads as Inactive)",
     "StarterPackState"},
    {PreferenceKeys::STARTER_PACK_EXPIRY_TIME, PreferenceType::Date, "absent (the earliest date-time)",
     "StarterPackState"},
    {PreferenceKeys::STARTER_PACK_LAST_NOTIFICATION_TIME, PreferenceType::Date, "absent (now - 1 day)",
     "StarterPackState"},
    {PreferenceKeys::LOCK_TIME_STAMP, PreferenceType::Date, "absent (now - 7 days)", "TimerLock"},
    {PreferenceKeys::WAS_RATE_GIVEN, PreferenceType::Bool, "0", "RateUsState"},
    {PreferenceKeys::IS_RATE_US_SUPRESSED, PreferenceType::Bool, "0", "RateUsState"},
    {PreferenceKeys::BASE_RUN_ACHIEVEMENT, PreferenceType::Float, "absent (not yet reported)",
     "SocialAchievements"},
    {PreferenceKeys::KEEP_RUNNING_ACHIEVEMENT, PreferenceType::Float, "absent (not yet reported)",
     "SocialAchievements"},
    {PreferenceKeys::RUN_WILD_ACHIEVEMENT, PreferenceType::Float, "absent (not yet reported)",
     "SocialAchievements"},
    {PreferenceKeys::RUNNER_UP_ACHIEVEMENT, PreferenceType::Float, "absent (not yet reported)",
     "SocialAchievements"},
    {PreferenceKeys::RUN_FOR_YOUR_LIFE_ACHIEVEMENT, PreferenceType::Float, "absent (not yet reported)",
     "SocialAchievements"},
    {PreferenceKeys::STATISTICS, PreferenceType::Record, "{}", "Statistics"},
    {PreferenceKeys::TOTAL_REBOUNDS, PreferenceType::Int, "0", "Statistics"},
    {PreferenceKeys::USER_RV_COUNT, PreferenceType::Int, "0", "RvService"},
    {PreferenceKeys::WAS_ZERO_LEVEL_UP_REPORTED, PreferenceType::Bool, "0", "AnalyticsController"},
    {PreferenceKeys::IS_FIRST_TITLE_SCREEN_ACTIVATION, PreferenceType::Bool, "1", "AnalyticsController"},
    {PreferenceKeys::IS_STARTER_PACK_RESTORED, PreferenceType::Bool, "0", "IapService adapter"},
}};

/// The row of `key`, or nullptr when the game does not store it.
constexpr const PreferenceKeyInfo* FindPreferenceKey(std::string_view key)
{
    for (const auto& info : PREFERENCE_KEY_TABLE)
        if (info.key == key)
            return &info;
    return nullptr;
}
} // namespace loopway
