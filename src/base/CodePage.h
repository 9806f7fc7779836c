// The lab's 8-bit code page, Windows-1252: its characters, and case folding that no locale changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The character a byte stands for. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for U+0081 ... U+009D, so every byte string decodes and encodes back unchanged.
char16_t codePageCharacter(unsigned char byte);

// The byte of a character, or nothing when the code page has none for it.
std::optional<char> codePageByte(char16_t character);

// The bytes' characters, one UTF-16 unit for each byte.
std::u16string decodeCodePage(std::string_view bytes);
// The same into out, which has room for bytes.size() units.
void decodeCodePage(std::string_view bytes, char16_t* out);

// The bytes of the text, or nothing when a character has no byte in the code page.
std::optional<std::string> encodeCodePage(std::u16string_view text);

// True when both texts are the same once letter case is folded (Unicode simple case folding, the same in
// every locale): "FILENAME" matches "filename" under a Turkish locale too, and "\x8A" (Š) matches "\x9A" (š).
bool equalIgnoringCase(std::string_view a, std::string_view b);
