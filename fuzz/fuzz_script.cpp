// libFuzzer target: the input script reader (strumline --script) on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "app/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = InputScript::Parse(text, &error);
    if (!script) {
        fuzzcheck::Require(error.rfind("line ", 0) == 0, "a refused script names the line");
        return 0;
    }
    double last = 0;
    int lastLine = 0;
    for (const auto& c : script->commands) {
        // Equal times are allowed, so two commands may share an instant.
        fuzzcheck::Require(c.atSec >= last, "times never go back");
        // Strictly greater, so a line yields at most one command; starting from 0 also means that
        // line numbers begin at 1 or above.
        fuzzcheck::Require(c.line > lastLine, "commands keep their line order");
        fuzzcheck::Require(c.position.x >= 0 && c.position.x <= InputScript::kLayoutWidth && c.position.y >= 0 &&
                               c.position.y <= InputScript::kLayoutHeight,
                           "points lie in the layout");
        if (c.kind == InputScript::Kind::Shot) fuzzcheck::Require(!c.file.empty(), "a shot has a file");
        last = c.atSec;
        lastLine = c.line;
    }
    return 0;
}
