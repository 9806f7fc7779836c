// Switches the C library to a locale with a decimal comma for one scope, where the machine has one.
#pragma once

#include <clocale>
#include <cstring>
#include <string>

// A test that needs the comma must check active() and skip when it is false: under any other locale the test
// would pass without showing anything.
//     CommaLocale commaLocale;
//     if (!commaLocale.active()) {
//         GTEST_SKIP() << CommaLocale::UnavailableMessage;
//     }
class CommaLocale {
public:
    static constexpr const char* UnavailableMessage =
        "no locale with a decimal comma on this machine (tests/CMakeLists.txt builds de_DE.UTF-8 with localedef)";

    CommaLocale() {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_saved = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                m_active = true;
                break;
            }
        }
        if (!m_active) {
            std::setlocale(LC_ALL, m_saved.c_str());
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // True when the decimal point really is "," now.
    bool active() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};
