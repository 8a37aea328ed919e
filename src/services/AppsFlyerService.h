#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

// Starts the attribution SDK (ServiceClients' postback client) once start-up has read the
// build settings, and sends its rich events. A scene component of the service scene: the
// first to wake is the instance, a later one removes itself.
class AppsFlyerService : public engine::Component {
public:
    // The registered service; null (with an error line) when none is.
    static AppsFlyerService* Instance();
    void Init();
    // A rich event to the attribution SDK; dropped while it is not started.
    static void TrackRichEvent(const std::string& name, const std::map<std::string, std::string>& values);

    void Awake() override;
    void OnDestroy() override;

    // Tests: how many times Init ran in this world.
    static int& initCount() { return Kept().initCount; }

private:
    struct KeptState {
        int initCount = 0;
        engine::Ref<AppsFlyerService> instance;
    };
    static KeptState& Kept() { return engine::CurrentWorld().Get<KeptState>(); }
};
