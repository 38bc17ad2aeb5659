#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A bad line in an input script; what() names the line and what was wrong with it.
class ScriptParseError : public std::runtime_error {
public:
    ScriptParseError(std::string source, int line, const std::string& reason)
        : std::runtime_error((line > 0 ? source + " line " + std::to_string(line) : source) + ": " + reason),
          line_(line) {}
    // 0 when the fault is the source as a whole (a file that cannot be read).
    int line() const { return line_; }

private:
    int line_;
};

}  // namespace engine
