// Errors carry the text the operator sees; subsystems derive their own kinds.
#pragma once

#include <stdexcept>
#include <string>

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};
