#pragma once

#include <string>

// The addresses and keys the service clients use, from the build settings. An empty
// address switches its client off.
struct ServiceSettings {
    std::string analytics_capture_url;
    std::string analytics_api_key;
    std::string attribution_url;
    std::string remote_config_url;
    std::string push_server_url;
    std::string push_topic = "TestTopic";
    std::string appsflyer_dev_key;
    // False when the build settings silence development logging.
    bool canShowLog = true;
};
