#include "services/AppsFlyerService.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "services/AnalyticService.h"
#include "services/InstallId.h"
#include "services/ServiceClients.h"

AppsFlyerService* AppsFlyerService::Instance() {
    if (auto* live = Kept().instance.Get()) return live;
    engine::Log::Error("InterstitialManager instance is null, is this an error?");
    return nullptr;
}

void AppsFlyerService::Awake() {
    if (Kept().instance.Get() && Kept().instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    Kept().instance = this;
}

void AppsFlyerService::OnDestroy() {
    if (Kept().instance.Get() == this) Kept().instance = nullptr;
}

void AppsFlyerService::Init() {
    ++initCount();
    // The dev key goes to the client only, never to the log.
    engine::Log::Info("Appsflyer Init:");
    auto& clients = ServiceClients::Get();
    // The postback client takes the key, the app id and the install id in one go and
    // reports the launch (the install postback) as it starts; conversion data has no
    // receiver on this platform.
    bool created = false;
    const std::string installId = InstallId::Get(&created);
    if (created) clients.Io().Post([] { engine::PlayerPrefs::Save(); });
    if (!clients.StartAttribution(STRUMLINE_APP_IDENTIFIER, installId)) return;
    AnalyticService::Instance()->isInitAppFlyerSuccess = true;
    TrackRichEvent("af_open_session", {{"af_count", "1"}});
}

void AppsFlyerService::TrackRichEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    if (auto* attribution = ServiceClients::Get().Attribution()) attribution->SendEvent(name, values);
}
