#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Korvalin::Synth::BinaryContent {

// Raised by the BinaryContentFile constructor for any file it cannot read. what() is
// "Midi Failed to Load!"; the failure that stopped parsing is the nested inner cause.
// Construct it inside the handler of that failure so that it captures it.
class MidiLoadError : public std::runtime_error, public std::nested_exception {
public:
    MidiLoadError() : std::runtime_error("Midi Failed to Load!") {}

    std::exception_ptr InnerException() const { return nested_ptr(); }

    // The inner cause's text, or empty when there is none.
    std::string InnerMessage() const {
        try {
            if (auto inner = nested_ptr()) std::rethrow_exception(inner);
        } catch (const std::exception& e) {
            return e.what();
        } catch (...) {
            return "unknown error";
        }
        return {};
    }
};

// A malformed number in the file (a delta time longer than four bytes).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Korvalin::Synth::BinaryContent
