#pragma once

#include <optional>
#include <string>

namespace Korvalin::Utils {

// The build settings (assets/BuildGame/BuildSetting.json, or the file --settings names),
// read once by GameInitialManager at start-up and kept by it for the whole run. Keys are
// the field names; a missing key keeps the default and an unknown key is ignored.
struct InitialSettingData {
    std::string android_product_name;
    std::string android_company_name;
    std::string android_bundle_id;
    std::string android_build_version;
    std::string android_scripting_define_symbol = "STRUMLINE_ANDROID";
    std::string android_path_export_folder;
    std::string android_path_android_sdk;
    std::string android_project_android_name = "BuildGame";
    std::string android_script_pc = "build_win.bat";
    std::string android_script_mac = "build_mac.bash";
    bool is_banner_active = true;
    bool is_intertitial_reward_active = true;
    std::string android_name_apk;
    std::string ios_product_name;
    std::string ios_company_name;
    std::string ios_bundle_id;
    std::string ios_build_version = "1.0.0";
    std::string ios_scripting_define_symbol = "STRUMLINE_IOS";
    std::string ios_team_developer_id;
    std::string ironsrc_android_key;
    std::string ironsrc_ios_key;
    std::string appsflyer_dev_key;
    std::string appsflyer_ios_itune_app_id;
    bool enable_appsflyer = true;
    bool enable_log_analytics = true;
    bool enable_gm_tool = false;
    // The content server the downloadable songs' addresses are formed from; empty means
    // the installed downloadable-songs folder, through file://.
    std::string content_url;
    // The service clients' servers (analytics capture, attribution, remote configuration,
    // push) and the capture key; an empty address leaves its client off.
    std::string analytics_capture_url;
    std::string analytics_api_key;
    std::string attribution_url;
    std::string remote_config_url;
    std::string push_server_url;
    std::string push_topic = "TestTopic";
    // The VAST ad server of interstitials and rewarded videos, and of banners; empty: the
    // house ad shipped with the game serves, and no banner shows.
    std::string ads_vast_url;
    std::string ads_banner_url;

    // Nothing for the JSON text `null`. Throws std::runtime_error on text that is not JSON,
    // a top level that is not an object, or a known key holding the wrong kind of value.
    static std::optional<InitialSettingData> FromJson(const std::string& text);
};

}  // namespace Korvalin::Utils
