#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "services/DevConsole.h"

// The developer console on screen: the component of GameInitialManager's gmCommand
// object. While start-up keeps that object hidden (enable_gm_tool unset) it neither opens
// nor takes input; once shown, the backquote key opens and closes it (Escape closes it
// too). Open, it takes every key, typed text, pointer and wheel from the game, so a press
// in it never reaches a lane, and draws over the scene the game's log with its levels
// (coloured, filtered by level and by text), buttons for the commands a phone cannot type,
// and a command line with history (Up / Down) and completion (Tab) on DevConsole. Lives
// with its object, which outlives scene loads.
class DevConsoleWindow : public engine::Component {
public:
    static constexpr engine::KeyCode kToggleKey = engine::KeyCode::BackQuote;

    bool isOpen() const { return m_open; }
    void Open();
    void Close();

    // Which levels the log view shows (Info, Warning, Error), and the text a line must hold.
    std::array<bool, 3> showLevel{true, true, true};
    std::string filter;
    // What the command line holds now.
    std::string commandLine;
    // The log lines the view showed in its last frame, after the filters.
    const std::vector<DevConsole::Line>& shownLines() const { return m_shown; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Tab and Up / Down on the command line: the edit they make to `line`.
    static std::string CompleteLine(const std::string& line);

private:
    void Draw();
    void Run(const std::string& line);

    bool m_open = false;
    bool m_focusCommand = false;
    bool m_scrollToEnd = false;
    std::vector<DevConsole::Line> m_shown;
};
