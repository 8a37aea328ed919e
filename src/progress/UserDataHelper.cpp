#include "progress/UserDataHelper.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/GamePrefs.h"
#include "progress/Keys.h"
#include "progress/TimeHelper.h"

namespace {

// Parses `text` into `record`. Nothing stored, or a literal null, is "no record"; a text
// that does not parse or has the wrong shape is backed up first.
template <class Record>
bool ParseStored(const std::string& key, const std::string& text, Record& record, const char* what) {
    if (TimeHelper::IsEmpty(text)) return false;
    try {
        auto json = nlohmann::ordered_json::parse(text);
        if (json.is_null()) return false;
        record = json.get<Record>();
        return true;
    } catch (const nlohmann::json::exception& e) {
        const std::string backup = UserDataHelper::BackupDamaged(key, text, e.what());
        engine::Log::Warning(std::string("UserDataHelper: the stored ") + what + " could not be read (" + e.what() +
                             "); it is kept under the preference key \"" + backup + "\" and a new one is started");
        return false;
    }
}

}  // namespace

::UserData& UserDataHelper::UserData() {
    if (!s_userData) Init();
    return *s_userData;
}

TutorialData& UserDataHelper::Tutorial() {
    if (!s_tutorial) InitTutorial();
    return *s_tutorial;
}

void UserDataHelper::SaveData() { UserData().Save(); }
void UserDataHelper::SaveDataTutorial() { Tutorial().Save(); }

void UserDataHelper::Init() {
    if (!LoadData()) LoadDataDefault();
    // A tutorial record already in use stays: callers hold it by reference, and every
    // change to it has been saved, so loading it again would read the same flags.
    if (!s_tutorial) InitTutorial();
}

void UserDataHelper::InitTutorial() {
    if (!LoadDataTutorial()) LoadDataTutorialDefault();
}

bool UserDataHelper::LoadData() {
    auto record = std::make_unique<::UserData>();
    if (!ParseStored(Keys::UserData, GamePrefs::UserData(), *record, "player record")) return false;
    s_userData = std::move(record);
    return true;
}

void UserDataHelper::LoadDataDefault() {
    s_userData = std::make_unique<::UserData>();
    s_userData->Save();
}

bool UserDataHelper::LoadDataTutorial() {
    auto record = std::make_unique<TutorialData>();
    if (!ParseStored(Keys::Tutorial, GamePrefs::Tutorial(), *record, "tutorial record")) return false;
    s_tutorial = std::move(record);
    return true;
}

void UserDataHelper::LoadDataTutorialDefault() {
    s_tutorial = std::make_unique<TutorialData>();
    s_tutorial->Save();
}

void UserDataHelper::Unload() {
    s_userData.reset();
    s_tutorial.reset();
}

std::string UserDataHelper::BackupDamaged(const std::string& key, const std::string& text, const std::string&) {
    std::string backup = key + ".damaged";
    for (int n = 2; engine::PlayerPrefs::HasKey(backup); ++n) backup = key + ".damaged." + std::to_string(n);
    engine::PlayerPrefs::SetString(backup, text);
    engine::PlayerPrefs::Save();
    return backup;
}
