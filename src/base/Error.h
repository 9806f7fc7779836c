// Errors carry the text the operator sees; subsystems derive their own kinds.
#pragma once

#include "base/DisplayText.h"

#include <memory>
#include <stdexcept>
#include <string>

class Error : public std::runtime_error {
public:
    explicit Error(const char* message) : Error(std::string(message)) {}
    explicit Error(const std::string& message)
        : std::runtime_error(message), m_text(std::make_shared<const DisplayText>(message)) {}
    // A message that names files: what() has its bytes, displayText() its pieces.
    explicit Error(const DisplayText& text)
        : std::runtime_error(text.bytes()), m_text(std::make_shared<const DisplayText>(text)) {}

    const DisplayText& displayText() const { return *m_text; }

private:
    // Shared, so that copying an error (as throwing may) cannot fail.
    std::shared_ptr<const DisplayText> m_text;
};
