/*
 * Draws the console over the game with ImGui and turns key presses, buttons and typed lines into
 * DevConsole calls. Each frame Update opens or closes the window and, while it is open, wraps Draw
 * in the ImGui layer's Begin and End. Draw rebuilds the filtered list from a copy of the log, then
 * handles the command line, whose Tab and arrow keys go through OnCommandLineEdit. Buttons and
 * Enter both end in Run. Opening and closing also switch input capture, so the two must stay
 * paired.
 */
#include "services/DevConsoleWindow.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "engine/input/Input.h"
#include "engine/input/OverlayInput.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImGuiLayer.h"
#include "services/GMCommand.h"

namespace {

// Execute echoes a typed line as Info with "> " in front, so the text is tested before the level.
ImVec4 LevelColour(const DevConsole::Line& line) {
    if (line.text.starts_with("> ")) return {0.55f, 0.85f, 1.f, 1.f};
    switch (line.level) {
        case engine::Log::Level::Error: return {1.f, 0.42f, 0.42f, 1.f};
        case engine::Log::Level::Warning: return {1.f, 0.8f, 0.3f, 1.f};
        default: return {0.86f, 0.86f, 0.86f, 1.f};
    }
}

// Returning 1 from the character filter discards the character. Tab and the arrows replace the
// whole line through data, because while the field is active ImGui edits its own buffer and a
// change to commandLine would not show.
int OnCommandLineEdit(ImGuiInputTextCallbackData* data) {
    std::string replacement;
    switch (data->EventFlag) {
        // The toggle key closes the console; it never types.
        case ImGuiInputTextFlags_CallbackCharFilter: return data->EventChar == '`' ? 1 : 0;
        case ImGuiInputTextFlags_CallbackCompletion:
            replacement = DevConsoleWindow::CompleteLine(std::string(data->Buf, static_cast<size_t>(data->BufTextLen)));
            break;
        case ImGuiInputTextFlags_CallbackHistory:
            replacement = data->EventKey == ImGuiKey_UpArrow ? DevConsole::Get().HistoryPrevious()
                                                             : DevConsole::Get().HistoryNext();
            break;
        default: return 0;
    }
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, replacement.c_str());
    return 0;
}

}  // namespace

void DevConsoleWindow::Awake() {
    GMCommand::Register(DevConsole::Get());
    DevConsole::Get().Listen();
}

void DevConsoleWindow::Open() {
    // The early return here and in Close keeps capture switched once per opening and once per
    // closing.
    if (m_open) return;
    m_open = m_focusCommand = m_scrollToEnd = true;
    engine::OverlayInput::SetCapturing(true);
}

void DevConsoleWindow::Close() {
    if (!m_open) return;
    m_open = false;
    engine::OverlayInput::SetCapturing(false);
}

// Without this, hiding the object while the console is open would leave the game's input captured.
void DevConsoleWindow::OnDisable() { Close(); }

std::string DevConsoleWindow::CompleteLine(const std::string& line) {
    // Only the command word completes; its arguments are the developer's.
    if (line.find(' ') != std::string::npos) return line;
    const DevConsole& console = DevConsole::Get();
    // Several matches are listed in the log before the line grows to their shared beginning; an
    // empty line matches every command.
    if (std::vector<std::string> names = console.Candidates(line); names.size() > 1) {
        std::string list;
        for (const std::string& name : names) list += (list.empty() ? "" : "  ") + name;
        DevConsole::Get().Print(engine::Log::Level::Info, list);
    }
    return console.Complete(line);
}

void DevConsoleWindow::Update() {
    if (!m_open) {
        if (!engine::Input::GetKeyDown(kToggleKey)) return;
        Open();
    }
    engine::ImGuiLayer::Begin();
    // Read from ImGui, since the overlay is capturing input by now; false ignores key repeat. The
    // frame begun above must be ended before leaving.
    if (ImGui::IsKeyPressed(static_cast<int>(kToggleKey), false) ||
        ImGui::IsKeyPressed(static_cast<int>(engine::KeyCode::Escape), false)) {
        engine::ImGuiLayer::End();
        Close();
        return;
    }
    Draw();
    engine::ImGuiLayer::End();
}

void DevConsoleWindow::Run(const std::string& line) {
    DevConsole::Get().Execute(line);
    m_scrollToEnd = true;
}

void DevConsoleWindow::Draw() {
    const float scale = engine::ImGuiLayer::scale();
    const engine::Vector2 screen = engine::Graphics::screenSize();
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_Always);
    ImGui::SetNextWindowSize({screen.x, screen.y * 0.55f}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.88f);
    bool keepOpen = true;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::Begin("Developer console", &keepOpen, flags)) {
        // ImGui needs End even when Begin returns false.
        ImGui::End();
        return;
    }

    static const char* const kLevelNames[] = {"Info", "Warnings", "Errors"};
    // i is the checkbox, the showLevel slot and the Log::Level value at once, so the three orders
    // must agree.
    for (size_t i = 0; i < showLevel.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const DevConsole::Line sample{static_cast<engine::Log::Level>(i), ""};
        ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(sample));
        ImGui::Checkbox(kLevelNames[i], &showLevel[i]);
        ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##filter", "filter", &filter);

    // Buttons for a phone, which has no keyboard to type the commands on.
    for (const char* command : {"Help", "CheckQuality", "InitAds", "AdsFull", "AdsReward", "AdsBanner"}) {
        // Each button keeps the cursor on its line, so one that would not fit starts a new line: a
        // label 100 wide at scale 2 needs 132.
        if (ImGui::GetContentRegionAvail().x < ImGui::CalcTextSize(command).x + 16 * scale) ImGui::NewLine();
        if (ImGui::Button(command)) Run(command);
        ImGui::SameLine();
    }
    ImGui::NewLine();
    ImGui::TextUnformatted("Quality");
    for (int level = 0; level <= 5; ++level) {
        ImGui::SameLine();
        ImGui::PushID(level);
        if (ImGui::Button(std::to_string(level).c_str())) Run("Quality " + std::to_string(level));
        ImGui::PopID();
    }
    ImGui::Separator();

    // Height kept free under the log for the separator and command line; a negative child height
    // means all but that much.
    const float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("log", {0, -footer});
    m_shown.clear();
    const ImGuiTextFilter textFilter = [&] {
        ImGuiTextFilter f;
        filter.copy(f.InputBuf, sizeof(f.InputBuf) - 1);
        f.Build();
        return f;
    }();
    for (const DevConsole::Line& line : DevConsole::Get().lines()) {
        const auto level = static_cast<size_t>(line.level);
        // A level beyond the three checkboxes is not filtered by level, and the size test keeps it
        // from indexing the array.
        if (level < showLevel.size() && !showLevel[level]) continue;
        if (!textFilter.PassFilter(line.text.c_str())) continue;
        ImGui::PushStyleColor(ImGuiCol_Text, LevelColour(line));
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(line.text.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        m_shown.push_back(line);
    }
    // A finger drags the log: a phone has no wheel.
    const float drag = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                               ImGui::IsMouseDragging(ImGuiMouseButton_Left)
                           ? ImGui::GetIO().MouseDelta.y
                           : 0.f;
    // Dragging down by 12 lowers the scroll by 12, so the text follows the finger.
    if (drag != 0) ImGui::SetScrollY(ImGui::GetScrollY() - drag);
    // Follow new lines unless the developer scrolled up to read.
    if (m_scrollToEnd || (drag == 0 && ImGui::GetScrollY() >= ImGui::GetScrollMaxY())) ImGui::SetScrollHereY(1.f);
    m_scrollToEnd = false;
    ImGui::EndChild();
    ImGui::Separator();

    const ImGuiInputTextFlags edit = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                     ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackCharFilter;
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##command", "command (Tab completes, Up / Down for history)", &commandLine, edit,
                                 &OnCommandLineEdit)) {
        Run(commandLine);
        commandLine.clear();
        // Enter ends editing, so focus is asked for again to let the next command be typed.
        m_focusCommand = true;
    }
    // The keyboard stays on the command line unless another widget is in use.
    if (m_focusCommand || !ImGui::IsAnyItemActive()) {
        ImGui::SetWindowFocus();
        // -1 means the widget just submitted, the command line.
        ImGui::SetKeyboardFocusHere(-1);
    }
    m_focusCommand = false;
    ImGui::End();
    // The window's close button clears keepOpen; it is acted on only after End has completed the
    // window.
    if (!keepOpen) Close();
}
