// Text for the operator made of pieces that keep their own encoding until the screen shows them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's own texts and everything read from files are bytes in the code page (CodePage.h); file
// names and the system's messages (strerror) are bytes in the locale's encoding. A message that holds both,
// such as "Illegal sample# [...]in file <path>", keeps them apart so that each is shown the right way.
class DisplayText {
public:
    enum class Encoding { codePage, locale };
    struct Piece {
        std::string bytes;
        Encoding encoding;
    };

    DisplayText() = default;
    // Implicit, since most texts are the program's own and need no other piece.
    DisplayText(std::string_view codePageText) { append(codePageText); }
    DisplayText(const std::string& codePageText) { append(codePageText); }
    DisplayText(const char* codePageText) { append(codePageText); }

    DisplayText& append(std::string_view codePageText) { return add(codePageText, Encoding::codePage); }
    // A file name, bytes as the system gave them.
    DisplayText& appendFileName(std::string_view name) { return add(name, Encoding::locale); }
    // A text of the system's, such as the reason strerror gives.
    DisplayText& appendSystemText(std::string_view text) { return add(text, Encoding::locale); }
    // Another text's pieces, each keeping its encoding.
    DisplayText& appendText(const DisplayText& other);

    const std::vector<Piece>& pieces() const { return m_pieces; }
    // All pieces' bytes in order, as a log recorder or an error's what() has them.
    std::string bytes() const;

private:
    DisplayText& add(std::string_view bytes, Encoding encoding);

    std::vector<Piece> m_pieces;
};
