#pragma once

#include <optional>
#include <string>

#include "services/AnalyticParameters.h"

namespace Korvalin::Utils {

// An analytics event name with its parameters, for handing an event around whole.
struct CustomEvent {
    std::string eventName;
    AnalyticParameters eventParams;

    explicit CustomEvent(std::string name) : eventName(std::move(name)) {}
    CustomEvent(std::string name, const std::string& key, std::string value)
        : eventName(std::move(name)), eventParams{{key, AnalyticValue(std::move(value))}} {}
    CustomEvent(std::string name, std::optional<AnalyticParameters> params)
        : eventName(std::move(name)), eventParams(params ? std::move(*params) : AnalyticParameters{}) {}
};

}  // namespace Korvalin::Utils
