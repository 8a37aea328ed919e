#include "app/CommandLine.h"

#include <charconv>
#include <functional>

namespace {

// A flag: its name, the name of its value ("" for a switch), its help line, and what it
// does to the options (returns an error text, empty when fine).
struct Flag {
    const char* name;
    const char* value;
    const char* help;
    std::function<std::string(CommandLineOptions&, const std::string&)> apply;
};

template <class T>
bool ParseInt(const std::string& text, T& out, T lo, T hi) {
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

const std::vector<Flag>& Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", "", "no window and no audio device; fixed frame time, as fast as the CPU allows",
         [](CommandLineOptions& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--fps", "N", "frames per second (default 60; the headless frame time is 1/N)",
         [](CommandLineOptions& o, const std::string& v) {
             return ParseInt(v, o.fps, 1, 1000) ? std::string()
                                                : "--fps needs a number from 1 to 1000, not \"" + v + "\"";
         }},
        {"--frames", "N", "stop after N frames",
         [](CommandLineOptions& o, const std::string& v) {
             return ParseInt<int64_t>(v, o.frames, 0, INT64_MAX) ? std::string()
                                                                 : "--frames needs a whole number, not \"" + v + "\"";
         }},
        {"--screenshot", "FILE", "render through the real renderer and write the last frame as a PNG, then exit",
         [](CommandLineOptions& o, const std::string& v) {
             o.screenshot = v;
             return std::string();
         }},
        {"--data-dir", "DIR", "the writable folder (preferences, downloads, logs)",
         [](CommandLineOptions& o, const std::string& v) {
             o.dataDir = v;
             return std::string();
         }},
        {"--assets-dir", "DIR", "the read-only assets folder",
         [](CommandLineOptions& o, const std::string& v) {
             o.assetsDir = v;
             return std::string();
         }},
        {"--dump-prefs", "", "print the stored preferences as JSON and exit",
         [](CommandLineOptions& o, const std::string&) {
             o.dumpPrefs = true;
             return std::string();
         }},
        // Songs: GameLaunch::RunIfAsked acts on these before the rest is parsed.
        {"--list-songs", "", "print the catalog's song names and exit",
         [](CommandLineOptions&, const std::string&) { return std::string(); }},
        {"--song", "NAME", "play the catalog song NAME (default Ember; --autoplay[=miss|=sloppy] with --headless)",
         [](CommandLineOptions&, const std::string&) { return std::string(); }},
        {"--seed", "N", "random draws of the level (with --song)",
         [](CommandLineOptions&, const std::string&) { return std::string(); }},
        {"--demo", "", "show the engine demo scene instead of the level",
         [](CommandLineOptions& o, const std::string&) {
             o.demo = true;
             return std::string();
         }},
        {"--help", "", "print this text and exit",
         [](CommandLineOptions& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
    };
    return flags;
}

}  // namespace

std::optional<CommandLineOptions> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
    CommandLineOptions o;
    auto fail = [&](std::string message) -> std::optional<CommandLineOptions> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i], value;
        bool inlineValue = false;
        // --fps=30 reads as --fps 30.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const Flag& f : Flags())
            if (arg == f.name) flag = &f;
        if (!flag) return fail("unknown argument \"" + args[i] + "\"");
        const bool takesValue = *flag->value != '\0';
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) return fail(std::string(flag->name) + " needs " + flag->value);
            value = args[++i];
        } else if (!takesValue && inlineValue) {
            return fail(std::string(flag->name) + " takes no value");
        }
        if (std::string e = flag->apply(o, value); !e.empty()) return fail(e);
    }
    return o;
}

std::string CommandLineUsage() {
    std::string out = "usage: strumline";
    for (const Flag& f : Flags()) {
        out += " [";
        out += f.name;
        if (*f.value) out += std::string(" ") + f.value;
        out += "]";
    }
    out += "\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  ") + f.name + (*f.value ? std::string(" ") + f.value : "");
        if (left.size() < 22) left.resize(22, ' ');
        out += left + " " + f.help + "\n";
    }
    return out;
}
