#pragma once

#include <string>
#include <string_view>

// The unqualified name of a type ("DoOnMainThread" for Korvalin::Utils::DoOnMainThread),
// read from the compiler's function signature at compile time. Used to name the scene
// objects that singleton accessors create.
template <class T>
std::string TypeName() {
    std::string_view sig = __PRETTY_FUNCTION__;  // "... TypeName() [with T = X; ...]" or "[T = X]"
    auto start = sig.find("T = ");
    if (start == std::string_view::npos) return "Object";
    start += 4;
    auto end = sig.find_first_of(";]", start);
    std::string_view full = sig.substr(start, end - start);
    // Cut the namespaces, but not inside template arguments.
    auto angle = full.find('<');
    auto colon = full.substr(0, angle).rfind("::");
    if (colon != std::string_view::npos) full.remove_prefix(colon + 2);
    return std::string(full);
}
