#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

// The developer console's model: its commands, the command line's history and completion,
// and the log it shows. Drawing it is the view's business. Lives in the world.
class DevConsole {
public:
    struct Command {
        std::string name;  // matched without regard to case
        std::string description;
        std::string detail;  // shown by help for this command only
        int arity = -1;      // the argument count it takes; -1: any
        std::function<std::string(const std::vector<std::string>& args)> run;
    };
    struct Line {
        engine::Log::Level level;
        std::string text;
    };
    static constexpr size_t kMaxLines = 500;

    static DevConsole& Get();

    void Register(Command command);
    const std::vector<Command>& commands() const { return m_commands; }
    // The command of that name taking `argc` arguments.
    const Command* Find(const std::string& name, int argc) const;

    // Runs one typed line: prints it, then the command's text (or why it could not run).
    std::string Execute(const std::string& line);
    std::string HelpAll() const;
    std::string HelpFor(const std::string& name) const;

    // The command names that start with `prefix`, and the line completed as far as they
    // agree (the prefix itself when nothing matches).
    std::vector<std::string> Candidates(const std::string& prefix) const;
    std::string Complete(const std::string& prefix) const;

    // History, newest last; Previous/Next walk it from the command line.
    const std::vector<std::string>& history() const { return m_history; }
    std::string HistoryPrevious();
    std::string HistoryNext();

    std::vector<Line> lines() const;
    void Print(engine::Log::Level level, const std::string& text);
    // Starts copying the engine log into the console's lines.
    void Listen();
    ~DevConsole();

private:
    std::vector<Command> m_commands;
    std::vector<std::string> m_history;
    size_t m_historyCursor = 0;
    std::deque<Line> m_lines;
    int m_listener = -1;
};
