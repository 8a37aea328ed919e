#pragma once

#include <memory>
#include <string>

#include "progress/TutorialData.h"
#include "progress/UserData.h"
#include "engine/core/World.h"

// The player record and the tutorial record, loaded from the preferences on first use and
// shared by the whole app until it ends: UserDataHelper::UserData(), ::Tutorial().
// No stored text gives a default record, saved at once. A stored text that cannot be read
// is never thrown away: it is copied under a backup key (the record's key + ".damaged",
// or ".damaged.2" and on when that is taken), the key is logged as a warning, and play
// goes on with a default record; so is a value stored as another JSON type than text.
// Loading again while a record is in use fills the same instance. Static; main thread only.
class UserDataHelper {
public:
    static ::UserData& UserData();
    static TutorialData& Tutorial();

    static void SaveData();
    static void SaveDataTutorial();

    // Loads whichever of the two records is not loaded yet (the player record, then the
    // tutorial record).
    static void Init();
    static void InitTutorial();
    // Parses the stored text into the record; false when none is stored. A damaged text is
    // backed up and counts as none.
    static bool LoadData();
    static void LoadDataDefault();
    static bool LoadDataTutorial();
    static void LoadDataTutorialDefault();

    // Forgets both records in memory; the next use loads them again (tests, --dump-prefs).
    static void Unload();

    // Copies an unreadable stored text aside; returns the backup key it went under.
    static std::string BackupDamaged(const std::string& key, const std::string& text, const std::string& reason);

private:
    struct State {
        std::unique_ptr<::UserData> userData;
        std::unique_ptr<TutorialData> tutorial;
    };
    static State& S() { return engine::CurrentWorld().Get<State>(); }
};
