// libFuzzer target: the player record and the tutorial record read from arbitrary stored
// texts. The input is the player record's text, then a NUL byte, then the tutorial
// record's text; without a NUL both records get the whole input. A text that cannot be
// read must be kept under its backup key with a default record in play; one that is read
// must be written back with every field it had.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "FuzzChecks.h"
#include "FuzzDataDir.h"
#include "engine/core/Log.h"
#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/GamePrefs.h"
#include "progress/Keys.h"
#include "progress/UserDataHelper.h"

using engine::PlayerPrefs;
using fuzzcheck::Require;
using ojson = nlohmann::ordered_json;

namespace {

const std::string kDefaultUser =
    R"({"_level":0,"_gem":0,"_exp":0,"_stamina":0,"_bgSelected":0,"_offsetTimeMusic":-0.15,"_playList":[],"_ghitarItems":[]})";
const std::string kDefaultTutorial =
    R"({"_isLeft":false,"_isRight":false,"_isDouble":false,"_isHold":false,"_isPower":false,"_isShow":false})";

// Every key of `want` that `keys` names is in `have` with the same value (an integral
// number compares by value, so 5.0 read into an int field and written as 5 is no loss).
void RequireFields(const ojson& want, const ojson& have, std::initializer_list<const char*> keys, const char* what) {
    Require(have.is_object(), what);
    for (const char* key : keys) {
        auto it = want.find(key);
        if (it == want.end()) continue;
        auto out = have.find(key);
        Require(out != have.end() && *out == *it, what);
    }
}

void CheckPlayerRoundTrip(const ojson& in, const ojson& out) {
    RequireFields(in, out, {"_level", "_gem", "_exp", "_stamina", "_bgSelected"}, "player fields are kept");
    if (auto it = in.find("_offsetTimeMusic"); it != in.end())
        Require(static_cast<float>(out.at("_offsetTimeMusic").get<double>()) == static_cast<float>(it->get<double>()),
                "the music offset is kept to float precision");
    struct List {
        const char* key;
        std::initializer_list<const char*> fields;
    };
    static const List lists[] = {{"_playList", {"Id", "name", "bestScore", "star", "state", "isFavorites"}},
                                 {"_ghitarItems", {"_id", "_state", "_isUsing"}}};
    for (const auto& [key, fields] : lists) {
        auto it = in.find(key);
        if (it == in.end()) {
            Require(out.at(key).empty(), "a missing list stays empty");
            continue;
        }
        Require(out.at(key).size() == it->size(), "every list entry is kept");
        for (size_t i = 0; i < it->size(); ++i)
            RequireFields((*it)[i], out.at(key)[i], fields, "entry fields are kept");
    }
}

void CheckTutorialRoundTrip(const ojson& in, const ojson& out) {
    RequireFields(in, out, {"_isLeft", "_isRight", "_isDouble", "_isHold", "_isPower", "_isShow"},
                  "tutorial flags are kept");
}

// Checks one record after the load; `read` tells whether its text was taken as a record.
void CheckRecord(const std::string& key, const std::string& text, const std::string& stored, bool hadBackup,
                 const std::string& defaultText, void (*roundTrip)(const ojson&, const ojson&)) {
    const std::string backupKey = hadBackup ? key + ".damaged.2" : key + ".damaged";
    const bool backedUp = PlayerPrefs::HasKey(backupKey);
    const ojson parsed = ojson::parse(text, nullptr, false);
    if (text.empty() || (!parsed.is_discarded() && parsed.is_null())) {
        Require(!backedUp, "no stored record is no damage");
        Require(stored == defaultText, "no stored record gives the default one, saved");
        return;
    }
    if (backedUp) {
        Require(PlayerPrefs::GetString(backupKey) == text, "the backup holds the damaged text");
        Require(stored == defaultText, "a damaged record gives the default one, saved");
        if (hadBackup) Require(PlayerPrefs::GetString(key + ".damaged") == "earlier", "an earlier backup is kept");
        return;
    }
    Require(!parsed.is_discarded() && parsed.is_object(), "only an object is read as a record");
    const ojson out = ojson::parse(stored, nullptr, false);
    Require(!out.is_discarded(), "a record is written back as JSON");
    roundTrip(parsed, out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzdir::Open("strumline-fuzz-records");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t nul = input.find('\0');
    const std::string userText = nul == std::string::npos ? input : input.substr(0, nul);
    const std::string tutorialText = nul == std::string::npos ? input : input.substr(nul + 1);
    // Some inputs find an earlier backup in place, so the numbered backup key is taken.
    const bool hadBackup = size % 3 == 0;

    UserDataHelper::Unload();
    PlayerPrefs::Reset();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString(Keys::UserData, userText);
    PlayerPrefs::SetString(Keys::Tutorial, tutorialText);
    if (hadBackup) {
        PlayerPrefs::SetString(Keys::UserData + ".damaged", "earlier");
        PlayerPrefs::SetString(Keys::Tutorial + ".damaged", "earlier");
    }

    // Some inputs that are JSON but not text go in as the stored value itself, as something
    // other than the game might have written it: it must be backed up as its JSON text.
    const nlohmann::json asValue = nlohmann::json::parse(userText, nullptr, false);
    if (size % 2 == 1 && !asValue.is_discarded() && !asValue.is_string()) {
        const std::filesystem::path file = PlayerPrefs::FilePath();
        PlayerPrefs::Reset();
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << nlohmann::json{{Keys::UserData, asValue}}.dump();
        }
        PlayerPrefs::Load();
        // Nested beyond the loader's limit the whole file is moved aside instead.
        const bool loaded = PlayerPrefs::HasKey(Keys::UserData);
        UserDataHelper::Init();
        if (loaded) {
            Require(PlayerPrefs::GetString(Keys::UserData + ".damaged") == asValue.dump(),
                    "a record stored as another type is backed up as its JSON text");
            Require(GamePrefs::UserData() == kDefaultUser, "a record stored as another type gives the default one");
        }
        Require(PlayerPrefs::ReadOnlyReason().empty(), "the fuzzer's own folder stays writable");
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
            std::filesystem::remove_all(entry.path(), ec);
        return 0;
    }

    UserDataHelper::Init();
    // Writing back is what the game does after any change; the stored text is what the next
    // run reads.
    UserDataHelper::SaveData();
    UserDataHelper::SaveDataTutorial();
    CheckRecord(Keys::UserData, userText, GamePrefs::UserData(), hadBackup, kDefaultUser, CheckPlayerRoundTrip);
    CheckRecord(Keys::Tutorial, tutorialText, GamePrefs::Tutorial(), hadBackup, kDefaultTutorial,
                CheckTutorialRoundTrip);

    // The next run reads what this one wrote as a record, with nothing new backed up.
    const std::string userStored = GamePrefs::UserData();
    const std::string tutorialStored = GamePrefs::Tutorial();
    UserDataHelper::Unload();
    PlayerPrefs::Reset();
    UserDataHelper::Init();
    UserDataHelper::SaveData();
    UserDataHelper::SaveDataTutorial();
    Require(GamePrefs::UserData() == userStored, "a written player record reads back the same");
    Require(GamePrefs::Tutorial() == tutorialStored, "a written tutorial record reads back the same");
    Require(!PlayerPrefs::HasKey(Keys::UserData + (hadBackup ? ".damaged.3" : ".damaged.2")),
            "a written player record is never damaged");
    Require(!PlayerPrefs::HasKey(Keys::Tutorial + (hadBackup ? ".damaged.3" : ".damaged.2")),
            "a written tutorial record is never damaged");
    return 0;
}
