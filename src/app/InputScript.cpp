/*
 * Turns the text of an input script into a checked list of commands, without playing any of them.
 * Load reads a file and hands its text to Parse, which cuts it into lines, drops comments, splits
 * the rest into words and appends one Command per remaining line, in file order; "start menu" sets
 * a flag instead. Parsing stops at the first bad line: the small checkers leave their reason in a
 * shared string, and fail puts the line number in front of it.
 */
#include "app/InputScript.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using Kind = InputScript::Kind;

// Where `press left` and `press right` put their finger: low on each half, over the lanes.
constexpr engine::Vector2 kLeftHalf{270, 600}, kRightHalf{810, 600};

// Splits on whitespace of any kind and length, so tabs, indents and the carriage return of a
// Windows line ending vanish. A blank line gives an empty list.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> out;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole word must be a finite number. from_chars stops at the first character it cannot use,
// so "2.5s" fails the end check, while "inf" and "nan" parse but fail isfinite. A leading plus
// sign is refused too.
bool Number(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

std::optional<engine::KeyCode> KeyNamed(const std::string& name) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // Starts at 1, so the key code of value 0 cannot be named in a script. Both names are lowered
    // first, so "escape" finds Escape.
    for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
        auto key = static_cast<engine::KeyCode>(k);
        if (lower(engine::KeyCodeName(key)) == lower(name)) return key;
    }
    return std::nullopt;
}

}  // namespace

bool InputScript::HasShots() const {
    for (const auto& c : commands)
        if (c.kind == Kind::Shot) return true;
    return false;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    int lineNo = 0;
    double last = 0;
    std::string why;
    // A null error is allowed; the caller then learns just that parsing failed. lineNo is captured
    // by reference, so the message names the line being read, blank and comment lines counted.
    auto fail = [&](const std::string& message) -> std::optional<InputScript> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + message;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // The last line needs no newline: when none is found the rest becomes empty and the loop
        // ends after this line.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // The cut comes before the split into words, so a "#" inside typed text or a song name
        // starts a comment as well.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = Words(line);
        if (w.empty()) continue;
        Command c;
        c.line = lineNo;
        if (w[0] == "start") {
            if (w.size() != 2 || w[1] != "menu") return fail("\"start\" takes menu");
            if (!script.commands.empty() || script.startAtMenu)
                return fail("\"start menu\" comes once, before every other line");
            script.startAtMenu = true;
            continue;
        }
        if (w[0] == "wait") {
            if (w.size() != 3 || (w[1] != "scene" && w[1] != "shown"))
                return fail("\"wait\" takes scene NAME or shown NAME");
            c.kind = w[1] == "scene" ? Kind::WaitScene : Kind::WaitShown;
            c.name = w[2];
            last = 0;  // later times count from the end of the wait
            script.commands.push_back(std::move(c));
            continue;
        }
        if (w[0] != "at" || w.size() < 3) return fail("expected \"at SECONDS COMMAND ...\" or \"wait ...\"");
        if (!Number(w[1], c.atSec) || c.atSec < 0) return fail("\"" + w[1] + "\" is not a time in seconds");
        // Equal times pass, so several commands can share a moment and keep their file order.
        // After "at 4", "at 3" is refused unless a wait stands between them.
        if (c.atSec < last) return fail("time " + w[1] + " comes before the line above it (times never go back)");
        last = c.atSec;
        const std::string& cmd = w[2];
        // Counts the words after the command. The size check above guarantees three words, so the
        // subtraction cannot wrap.
        const size_t args = w.size() - 3;
        auto arity = [&](size_t n, const char* usage) {
            if (args == n) return true;
            why = "\"" + cmd + "\" takes " + usage;
            return false;
        };
        // Reads w[at] and w[at + 1] unchecked, so the arity test must come first. The edges count
        // as inside: "0 1920" is a point, "0 1921" is not.
        auto point = [&](size_t at, engine::Vector2& out) {
            double x = 0, y = 0;
            if (!Number(w[at], x) || !Number(w[at + 1], y) || x < 0 || x > kLayoutWidth || y < 0 || y > kLayoutHeight) {
                why = w[at] + " " + w[at + 1] + " is not a point of the 1080 x 1920 layout";
                return false;
            }
            out = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        };
        if (cmd == "tap" && args >= 1 && w[3] == "song") {
            const std::string& part = w.back();
            if (args < 3 || (part != "play" && part != "preview" && part != "favourite"))
                return fail("\"tap song\" takes a song name and play, preview or favourite");
            c.kind = Kind::TapSong;
            // Joins the words between "song" and the part. "at 2.5 tap song Ember Glow play" has
            // seven words, so i takes 4 and 5 and the name is "Ember Glow".
            for (size_t i = 4; i + 1 < w.size(); ++i) c.name += (c.name.empty() ? "" : " ") + w[i];
            c.part = part;
        } else if (cmd == "tap" && args >= 1 && w[3] == "button") {
            if (args != 2) return fail("\"tap button\" takes an object name");
            c.kind = Kind::TapButton;
            c.name = w[4];
        } else if (cmd == "tap") {
            if (!arity(2, "X Y (layout units, 0-1080 and 0-1920), song NAME PART or button NAME")) return fail(why);
            if (!point(3, c.position)) return fail("tap " + why);
            c.kind = Kind::Tap;
        } else if (cmd == "drag") {
            if (!arity(5, "X1 Y1 X2 Y2 SECONDS")) return fail(why);
            if (!point(3, c.position) || !point(5, c.to)) return fail("drag " + why);
            if (!Number(w[7], c.durationSec) || c.durationSec <= 0 || c.durationSec > 60)
                return fail("drag takes 0 to 60 seconds, not \"" + w[7] + "\"");
            c.kind = Kind::Drag;
        } else if (cmd == "press" || cmd == "release") {
            if (!arity(1, "left or right")) return fail(why);
            if (w[3] != "left" && w[3] != "right")
                return fail("\"" + cmd + "\" takes left or right, not \"" + w[3] + "\"");
            c.kind = cmd == "press" ? Kind::Press : Kind::Release;
            c.right = w[3] == "right";
            c.position = c.right ? kRightHalf : kLeftHalf;
        } else if (cmd == "key") {
            if (!arity(1, "a key name (Escape, Space, F, Left ...)")) return fail(why);
            auto key = KeyNamed(w[3]);
            if (!key) return fail("no key named \"" + w[3] + "\"");
            c.kind = Kind::Key;
            c.key = *key;
        } else if (cmd == "text") {
            if (args == 0) return fail("\"text\" takes the words to type");
            c.kind = Kind::Text;
            for (size_t i = 3; i < w.size(); ++i) c.text += (i > 3 ? " " : "") + w[i];
        } else if (cmd == "shot") {
            if (!arity(1, "a file name")) return fail(why);
            c.kind = Kind::Shot;
            c.file = w[3];
        } else if (cmd == "stats") {
            if (!arity(0, "nothing")) return fail(why);
            c.kind = Kind::Stats;
        } else if (cmd == "quit") {
            if (!arity(0, "nothing")) return fail(why);
            c.kind = Kind::Quit;
        } else {
            return fail("unknown command \"" + cmd + "\" (tap, drag, press, release, key, text, shot, stats, quit)");
        }
        script.commands.push_back(std::move(c));
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto script = Parse(text.str(), error);
    if (!script && error) *error = path + " " + *error;
    return script;
}
