#pragma once

// How a fuzz target reports a broken property: what broke and on which
// input, then abort(), which libFuzzer records as a crash with that input.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzsupport
{

[[noreturn]] inline void Violation(const char* what, const std::string& input)
{
    std::fprintf(stderr, "violation: %s for %s\n", what, input.c_str());
    std::abort();
}

inline std::string Text(const std::string& text)
{
    return "text '" + text + "'";
}

} // namespace fuzzsupport
