/*
 * Parses the settings text and copies each known key over the default in a fresh struct. JSON
 * library errors are rethrown as std::runtime_error, so callers need not know the library.
 */
#include "services/InitialSettingData.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Korvalin::Utils {

namespace {

// Leaves the field untouched when the key is absent. Conversion is strict: "enable_gm_tool": 1 is
// refused with the message "enable_gm_tool" holds number, not a boolean, and a null value is
// refused in the same way.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    try {
        field = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw std::runtime_error(std::string("\"") + key + "\" holds " + it->type_name() + ", not " +
                                 (std::is_same_v<T, bool> ? "a boolean" : "a string"));
    }
}

}  // namespace

std::optional<InitialSettingData> InitialSettingData::FromJson(const std::string& text) {
    nlohmann::json j;
    try {
        // Empty text is a parse error too, so it throws and does not count as null.
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(e.what());
    }
    // Tested before the object check, which would otherwise reject null with an exception.
    if (j.is_null()) return std::nullopt;
    if (!j.is_object()) throw std::runtime_error(std::string("the settings are ") + j.type_name() + ", not an object");
    InitialSettingData d;
// The key is made from the field's own name, so renaming a field also changes the key the settings
// file must use. A new field needs a line below, or it keeps its default whatever the file says.
#define STRUMLINE_SETTING(name) Read(j, #name, d.name)
    STRUMLINE_SETTING(android_product_name);
    STRUMLINE_SETTING(android_company_name);
    STRUMLINE_SETTING(android_bundle_id);
    STRUMLINE_SETTING(android_build_version);
    STRUMLINE_SETTING(android_scripting_define_symbol);
    STRUMLINE_SETTING(android_path_export_folder);
    STRUMLINE_SETTING(android_path_android_sdk);
    STRUMLINE_SETTING(android_project_android_name);
    STRUMLINE_SETTING(android_script_pc);
    STRUMLINE_SETTING(android_script_mac);
    STRUMLINE_SETTING(is_banner_active);
    STRUMLINE_SETTING(is_intertitial_reward_active);
    STRUMLINE_SETTING(android_name_apk);
    STRUMLINE_SETTING(ios_product_name);
    STRUMLINE_SETTING(ios_company_name);
    STRUMLINE_SETTING(ios_bundle_id);
    STRUMLINE_SETTING(ios_build_version);
    STRUMLINE_SETTING(ios_scripting_define_symbol);
    STRUMLINE_SETTING(ios_team_developer_id);
    STRUMLINE_SETTING(ironsrc_android_key);
    STRUMLINE_SETTING(ironsrc_ios_key);
    STRUMLINE_SETTING(appsflyer_dev_key);
    STRUMLINE_SETTING(appsflyer_ios_itune_app_id);
    STRUMLINE_SETTING(enable_appsflyer);
    STRUMLINE_SETTING(enable_log_analytics);
    STRUMLINE_SETTING(enable_gm_tool);
    STRUMLINE_SETTING(content_url);
    STRUMLINE_SETTING(analytics_capture_url);
    STRUMLINE_SETTING(analytics_api_key);
    STRUMLINE_SETTING(attribution_url);
    STRUMLINE_SETTING(remote_config_url);
    STRUMLINE_SETTING(push_server_url);
    STRUMLINE_SETTING(push_topic);
    STRUMLINE_SETTING(ads_vast_url);
    STRUMLINE_SETTING(ads_banner_url);
#undef STRUMLINE_SETTING
    return d;
}

}  // namespace Korvalin::Utils
