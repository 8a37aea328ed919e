/*
 * Prints the stored preferences as one indented JSON document: where they lie, every entry with
 * its readable name, and the two progress records decoded. Print() reads the file and falls back
 * to an empty object when it is absent or rejected, so the later steps run the same way in each
 * case. NameOf(), LocalTimeText() and ParseRecord() fill in the parts.
 */
#include "app/DumpPrefs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/storage/AppPaths.h"
#include "engine/storage/PlayerPrefs.h"
#include "progress/Keys.h"
#include "progress/TimeHelper.h"
#include "progress/TutorialData.h"
#include "progress/UserData.h"

namespace DumpPrefs {

namespace {

using ojson = nlohmann::ordered_json;

// The name a stored key stands for: a named key, a backup of one, or nothing.
ojson NameOf(const std::string& key) {
    // A backup keeps its suffix: a key made of the hashed name plus ".damaged1" is shown as the
    // plain name plus ".damaged1".
    for (auto& [name, hashed] : Keys::Named()) {
        if (key == hashed) return name;
        if (key.starts_with(hashed + ".damaged")) return name + key.substr(hashed.size());
    }
    return nullptr;
}

// Records are stored as JSON text inside a JSON string, hence the second parse. An absent, empty
// or null record gives null. Going through Record shows the fields as that type reads them, not
// the raw text.
template <class Record>
ojson ParseRecord(const nlohmann::json& prefs, const std::string& key) {
    auto it = prefs.find(key);
    if (it == prefs.end()) return nullptr;
    // The game backs such a value up and starts a new record.
    if (!it->is_string()) return ojson{{"error", std::string("stored as ") + it->type_name() + ", not as text"}};
    if (it->get<std::string>().empty()) return nullptr;
    try {
        auto parsed = ojson::parse(it->get<std::string>());
        if (parsed.is_null()) return nullptr;
        return ojson(parsed.get<Record>());
    } catch (const nlohmann::json::exception& e) {
        // Catches both malformed text and fields of the wrong type, so one bad record does not
        // stop the rest of the dump.
        return ojson{{"error", e.what()}};
    }
}

std::string LocalTimeText(TimeHelper::DateTime t) {
    using namespace std::chrono;
    // floor rounds towards the past, so the time of day is not negative even for dates before
    // 1970. No time zone is applied here.
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
    return buf;
}

}  // namespace

int Print(const std::filesystem::path& dataDir, std::ostream& out) {
    const std::filesystem::path file = dataDir / engine::PlayerPrefs::FilePath().filename();
    ojson view;
    view["dataDir"] = dataDir.string();
    view["file"] = file.string();
    nlohmann::json prefs = nlohmann::json::object();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A note, not an error: the exit code stays 0.
        view["note"] = "no preferences file yet";
    } else if (auto bytes = engine::AppPaths::ReadFile(file, engine::PlayerPrefs::kMaxFileBytes); !bytes) {
        view["error"] = "the preferences file cannot be read";
    } else {
        // Printing re-serialises every value, and that recurses: a file nested deeper than the
        // game accepts is reported, not printed.
        int deepest = 0;
        // With exceptions off, bad JSON comes back as a discarded value. The outermost container
        // reports depth 0, so depth + 1 counts levels: {"a":[1]} gives 2.
        prefs = nlohmann::json::parse(
            bytes->begin(), bytes->end(),
            [&deepest](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
                if (event == nlohmann::json::parse_event_t::object_start ||
                    event == nlohmann::json::parse_event_t::array_start)
                    deepest = std::max(deepest, depth + 1);
                return true;
            },
            false);
        if (prefs.is_discarded() || !prefs.is_object()) {
            view["error"] = "the preferences file is not a JSON object";
            prefs = nlohmann::json::object();
        } else if (deepest > engine::PlayerPrefs::kMaxDepth) {
            view["error"] = "the preferences file is nested more than " +
                            std::to_string(engine::PlayerPrefs::kMaxDepth) + " levels deep";
            prefs = nlohmann::json::object();
        }
    }

    ojson keys = ojson::object();
    for (auto& [key, value] : prefs.items()) {
        ojson entry;
        entry["name"] = NameOf(key);
        // Goes through text to turn the sorted json type into the ordered one.
        entry["value"] = ojson::parse(value.dump());
        if (key == Keys::GiftDaily && value.is_string())
            if (auto t = TimeHelper::FromText(value.get<std::string>())) entry["localTime"] = LocalTimeText(*t);
        keys[key] = std::move(entry);
    }
    view["prefs"] = std::move(keys);
    view["UserData"] = ParseRecord<UserData>(prefs, Keys::UserData);
    view["TutorialData"] = ParseRecord<TutorialData>(prefs, Keys::Tutorial);
    // A parse error's text may cut a multi-byte character in two; print it, do not abort.
    out << view.dump(2, ' ', false, ojson::error_handler_t::replace) << '\n';
    // Only a top-level error counts; one inside UserData or TutorialData still returns 0.
    return view.contains("error") ? 1 : 0;
}

}  // namespace DumpPrefs
