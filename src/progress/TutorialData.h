#pragma once

#include <nlohmann/json_fwd.hpp>

// The tutorial's flags, stored beside the player record as their own JSON text. Each
// setter saves the record (SaveDataTutorial) only when the value changes. The four step
// flags are stored but read back as true: the steps are never repeated. One instance per
// run, reached through UserDataHelper::Tutorial().
class TutorialData {
public:
    bool IsShow() const { return _isShow; }
    bool IsDone() const { return _isShow; }
    bool IsPower() const { return _isPower; }
    bool IsLeft() const { return true; }
    bool IsRight() const { return true; }
    bool IsDouble() const { return true; }
    bool IsHold() const { return true; }

    void SetIsShow(bool value) { Set(_isShow, value); }
    void SetIsPower(bool value) { Set(_isPower, value); }
    void SetIsLeft(bool value) { Set(_isLeft, value); }
    void SetIsRight(bool value) { Set(_isRight, value); }
    void SetIsDouble(bool value) { Set(_isDouble, value); }
    void SetIsHold(bool value) { Set(_isHold, value); }

    // Serialises this record under the "Tutorial" key and flushes the preferences.
    void Save() const;

private:
    friend void to_json(nlohmann::ordered_json& j, const TutorialData& data);
    friend void from_json(const nlohmann::ordered_json& j, TutorialData& data);

    void Set(bool& field, bool value) {
        if (field == value) return;
        field = value;
        Save();
    }

    bool _isLeft = false;
    bool _isRight = false;
    bool _isDouble = false;
    bool _isHold = false;
    bool _isPower = false;
    bool _isShow = false;
};

// Keys in the stored order: _isLeft, _isRight, _isDouble, _isHold, _isPower, _isShow.
void to_json(nlohmann::ordered_json& j, const TutorialData& data);
void from_json(const nlohmann::ordered_json& j, TutorialData& data);
