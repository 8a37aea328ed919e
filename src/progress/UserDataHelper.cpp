#include "progress/UserDataHelper.h"

#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/GamePrefs.h"
#include "progress/Keys.h"
#include "progress/TimeHelper.h"

namespace {

// Parses the text stored under `key` into `record`. Nothing stored, or a literal null, is
// "no record"; a text that does not parse or has the wrong shape, or a value that is not
// text at all, is backed up first.
template <class Record>
bool ParseStored(const std::string& key, Record& record, const char* what) {
    const std::optional<std::string> stored = engine::PlayerPrefs::GetJson(key);
    if (!stored) return false;
    auto fail = [&](const std::string& text, const std::string& why) {
        const std::string backup = UserDataHelper::BackupDamaged(key, text, why);
        engine::Log::Warning(std::string("UserDataHelper: the stored ") + what + " could not be read (" + why +
                             "); it is kept under the preference key \"" + backup + "\" and a new one is started");
        return false;
    };
    const auto value = nlohmann::json::parse(*stored, nullptr, false);
    if (!value.is_string()) return fail(*stored, std::string("stored as ") + value.type_name() + ", not as text");
    // The JSON text replaced bytes that are not UTF-8; the backup keeps them as they are.
    const std::string text = engine::PlayerPrefs::GetString(key);
    if (TimeHelper::IsEmpty(text)) return false;
    try {
        auto json = nlohmann::ordered_json::parse(text);
        if (json.is_null()) return false;
        record = json.get<Record>();
        return true;
    } catch (const nlohmann::json::exception& e) {
        return fail(text, e.what());
    }
}

// Replaces a record in place when one is loaded: callers hold it by reference.
template <class Record>
void Install(std::unique_ptr<Record>& slot, std::type_identity_t<Record>&& record) {
    if (slot)
        *slot = std::move(record);
    else
        slot = std::make_unique<Record>(std::move(record));
}

}  // namespace

::UserData& UserDataHelper::UserData() {
    if (!S().userData) Init();
    return *S().userData;
}

TutorialData& UserDataHelper::Tutorial() {
    if (!S().tutorial) InitTutorial();
    return *S().tutorial;
}

void UserDataHelper::SaveData() { UserData().Save(); }
void UserDataHelper::SaveDataTutorial() { Tutorial().Save(); }

void UserDataHelper::Init() {
    // A record already in use stays: callers hold it and its song entries by reference, and
    // every change to it has been saved, so loading it again would only detach them.
    if (!S().userData && !LoadData()) LoadDataDefault();
    if (!S().tutorial) InitTutorial();
}

void UserDataHelper::InitTutorial() {
    if (!S().tutorial && !LoadDataTutorial()) LoadDataTutorialDefault();
}

bool UserDataHelper::LoadData() {
    ::UserData record;
    if (!ParseStored(Keys::UserData, record, "player record")) return false;
    Install(S().userData, std::move(record));
    return true;
}

void UserDataHelper::LoadDataDefault() {
    Install(S().userData, ::UserData{});
    S().userData->Save();
}

bool UserDataHelper::LoadDataTutorial() {
    TutorialData record;
    if (!ParseStored(Keys::Tutorial, record, "tutorial record")) return false;
    Install(S().tutorial, TutorialData(record));
    return true;
}

void UserDataHelper::LoadDataTutorialDefault() {
    Install(S().tutorial, TutorialData{});
    S().tutorial->Save();
}

void UserDataHelper::Unload() {
    S().userData.reset();
    S().tutorial.reset();
}

std::string UserDataHelper::BackupDamaged(const std::string& key, const std::string& text, const std::string&) {
    std::string backup = key + ".damaged";
    for (int n = 2; engine::PlayerPrefs::HasKey(backup); ++n) backup = key + ".damaged." + std::to_string(n);
    engine::PlayerPrefs::SetString(backup, text);
    engine::PlayerPrefs::Save();
    return backup;
}
