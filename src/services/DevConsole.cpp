/*
 * Looks up and runs typed commands, and keeps the command history and a bounded log that other
 * threads may write to. Execute splits a line into words, finds a command by name and argument
 * count, and prints both the echoed line and the result. The log lines sit behind one lock, taken
 * in lines() and Print; commands and history have none, so they belong to a single thread. Listen
 * feeds the engine log into Print until the destructor unhooks it.
 */
#include "services/DevConsole.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sstream>

#include "engine/core/World.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Log lines arrive from any thread; the console reads them on the main thread.
std::mutex& LinesLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

DevConsole& DevConsole::Get() { return engine::CurrentWorld().Get<DevConsole>(); }

DevConsole::~DevConsole() {
    // The listener holds this, so it has to go before m_lines is destroyed.
    if (m_listener >= 0) engine::Log::RemoveListener(m_listener);
}

void DevConsole::Register(Command command) { m_commands.push_back(std::move(command)); }

// The first match in registration order wins, so one name can be registered once per argument
// count. The pointer is into m_commands and lasts only until the next Register.
const DevConsole::Command* DevConsole::Find(const std::string& name, int argc) const {
    for (const Command& c : m_commands)
        if (Lower(c.name) == Lower(name) && (c.arity < 0 || c.arity == argc)) return &c;
    return nullptr;
}

std::vector<DevConsole::Line> DevConsole::lines() const {
    std::lock_guard lock(LinesLock());
    // A copy, so the caller can walk it while other threads print.
    return {m_lines.begin(), m_lines.end()};
}

std::string DevConsole::Execute(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) return {};
    if (m_history.empty() || m_history.back() != line) m_history.push_back(line);
    // One past the newest entry, so the next HistoryPrevious gives the line just run.
    m_historyCursor = m_history.size();
    Print(engine::Log::Level::Info, "> " + line);

    std::string result;
    const int argc = static_cast<int>(words.size()) - 1;
    const Command* command = Find(words[0], argc);
    if (!command) {
        // A full name with the wrong count gets its help; a mere beginning of a name has
        // candidates but no help, so it counts as unknown.
        result = Candidates(words[0]).empty() || HelpFor(words[0]).starts_with("No command")
                     ? "Unknown command: " + words[0] + " (help lists them)"
                     : "Wrong number of arguments for " + words[0] + "\n" + HelpFor(words[0]);
    } else {
        std::vector<std::string> args(words.begin() + 1, words.end());
        result = command->run(args);
    }
    Print(engine::Log::Level::Info, result);
    return result;
}

std::string DevConsole::HelpAll() const {
    std::string out;
    for (const Command& c : m_commands) {
        if (!out.empty()) out += "\n";
        out += c.name + ": " + c.description;
    }
    return out;
}

std::string DevConsole::HelpFor(const std::string& name) const {
    std::string out;
    for (const Command& c : m_commands)
        if (Lower(c.name) == Lower(name)) {
            if (!out.empty()) out += "\n";
            out += c.name + ": " + c.description;
            if (!c.detail.empty()) out += "\n  " + c.detail;
        }
    return out.empty() ? "No command named " + name : out;
}

std::vector<std::string> DevConsole::Candidates(const std::string& prefix) const {
    std::vector<std::string> out;
    std::string p = Lower(prefix);
    for (const Command& c : m_commands)
        if (Lower(c.name).starts_with(p) && std::find(out.begin(), out.end(), c.name) == out.end())
            out.push_back(c.name);
    return out;
}

std::string DevConsole::Complete(const std::string& prefix) const {
    std::vector<std::string> found = Candidates(prefix);
    if (found.empty()) return prefix;
    std::string common = found[0];
    for (const std::string& name : found) {
        size_t n = 0;
        while (n < common.size() && n < name.size() &&
               std::tolower(static_cast<unsigned char>(common[n])) == std::tolower(static_cast<unsigned char>(name[n])))
            ++n;
        // AdsFull against AdsReward stops at n = 3 and leaves "Ads".
        common.resize(n);
    }
    if (found.size() == 1) common += " ";
    return common.size() >= prefix.size() ? common : prefix;
}

std::string DevConsole::HistoryPrevious() {
    if (m_history.empty()) return {};
    if (m_historyCursor > 0) --m_historyCursor;
    return m_history[m_historyCursor];
}

std::string DevConsole::HistoryNext() {
    // With three entries, cursor 1 gives entry 2, and the next call goes to the empty line past
    // the end. Adding 1 here, not subtracting it from size(), keeps an empty history from wrapping
    // round.
    if (m_historyCursor + 1 >= m_history.size()) {
        m_historyCursor = m_history.size();
        return {};
    }
    return m_history[++m_historyCursor];
}

void DevConsole::Print(engine::Log::Level level, const std::string& text) {
    std::lock_guard lock(LinesLock());
    m_lines.push_back({level, text});
    while (m_lines.size() > kMaxLines) m_lines.pop_front();
}

void DevConsole::Listen() {
    // A second listener would enter each line twice.
    if (m_listener >= 0) return;
    m_listener =
        engine::Log::AddListener([this](engine::Log::Level level, const std::string& text) { Print(level, text); });
}
