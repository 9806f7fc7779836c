/*
 * Parses journal JSON strictly and writes it back compactly. Parser walks the text by recursive
 * descent with a single cursor and builds JsonValue trees through the static factories. It keeps
 * only the first failure and its byte position, so the innermost error survives the unwinding
 * calls. Strings are checked with utf8SequenceLength, the same test isValidUtf8 applies to whole
 * texts, so parsed strings are valid UTF-8. appendJson writes values back in stored member order
 * with number literals as stored.
 */
#include "journal/JsonValue.h"

#include <cstdint>

namespace {

// The outermost value is at depth 0 and each array or object adds one, so 33 nested brackets parse
// and 34 fail; the bound also caps the recursion.
constexpr int MaxDepth = 32;

// Length of the well-formed UTF-8 sequence at text[pos], or 0 when there is none.
size_t utf8SequenceLength(std::string_view text, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0, C1 and F5 to FF can never start a sequence, nor can a continuation byte 80 to BF; all of
    // them reach the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range narrows. After E0 it must be A0 to BF, which refuses
        // overlong forms. After ED it must be 80 to 9F, so ED A0 80, a surrogate, is refused.
        if (lead == 0xE0) {
            low = 0xA0; // overlong
        } else if (lead == 0xED) {
            high = 0x9F; // surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90; // overlong
        } else if (lead == 0xF4) {
            high = 0x8F; // above U+10FFFF
        }
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, and this check comes before any
    // continuation byte is read.
    if (pos + length > text.size()) {
        return 0;
    }
    if (byte(pos + 1) < low || byte(pos + 1) > high) {
        return 0;
    }
    // Bytes after the second only need to be continuation bytes; for example, C3 A9 for U+00E9
    // gives 2.
    for (size_t i = 2; i < length; ++i) {
        if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void appendJsonString(std::string& out, std::string_view utf8) {
    static const char hexDigits[] = "0123456789abcdef";
    out += '"';
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                out += "\\u00";
                out += hexDigits[byte >> 4];
                out += hexDigits[byte & 0x0F];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    // Blanks may surround the single value; anything else after it turns a successful parse into a
    // failure.
    std::optional<JsonValue> parseDocument(std::string* error) {
        skipBlanks();
        std::optional<JsonValue> value = parseValue(0);
        if (value) {
            skipBlanks();
            if (m_pos != m_text.size()) {
                fail("unexpected text after the value");
                value.reset();
            }
        }
        // For "[1,]" the number parser stops at the "]", which is at byte index 3, so the message
        // is "value expected at byte 4".
        if (!value && error != nullptr) {
            *error = m_error + " at byte " + std::to_string(m_errorPos + 1);
        }
        return value;
    }

private:
    // Anything that does not start an object, array, string or word goes to parseNumber, which
    // reports "value expected" for characters that cannot start a number either.
    std::optional<JsonValue> parseValue(int depth) {
        if (depth > MaxDepth) {
            return fail("nested too deeply");
        }
        if (m_pos >= m_text.size()) {
            return fail("value expected");
        }
        switch (m_text[m_pos]) {
        case '{':
            return parseObject(depth);
        case '[':
            return parseArray(depth);
        case '"': {
            std::optional<std::string> text = parseString();
            if (!text) {
                return std::nullopt;
            }
            return JsonValue::string(std::move(*text));
        }
        case 't':
            return parseWord("true", JsonValue::boolean(true));
        case 'f':
            return parseWord("false", JsonValue::boolean(false));
        case 'n':
            return parseWord("null", JsonValue());
        default:
            return parseNumber();
        }
    }

    std::optional<JsonValue> parseObject(int depth) {
        ++m_pos; // '{'
        std::vector<JsonValue::Member> members;
        skipBlanks();
        if (peek('}')) {
            ++m_pos;
            return JsonValue::object(std::move(members));
        }
        for (;;) {
            skipBlanks();
            if (!peek('"')) {
                return fail("member name expected");
            }
            const size_t keyPos = m_pos;
            std::optional<std::string> key = parseString();
            if (!key) {
                return std::nullopt;
            }
            for (const auto& member : members) {
                if (member.first == *key) {
                    // Rewinding to the second key's opening quote makes the error point at the
                    // repeated name rather than past it.
                    m_pos = keyPos;
                    return fail("member \"" + *key + "\" named twice");
                }
            }
            skipBlanks();
            if (!peek(':')) {
                return fail("\":\" expected");
            }
            ++m_pos;
            skipBlanks();
            std::optional<JsonValue> value = parseValue(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            members.emplace_back(std::move(*key), std::move(*value));
            skipBlanks();
            // A trailing comma loops back and then fails with "member name expected" at the "}".
            if (peek(',')) {
                ++m_pos;
                continue;
            }
            if (peek('}')) {
                ++m_pos;
                return JsonValue::object(std::move(members));
            }
            return fail("\",\" or \"}\" expected");
        }
    }

    std::optional<JsonValue> parseArray(int depth) {
        ++m_pos; // '['
        std::vector<JsonValue> items;
        skipBlanks();
        if (peek(']')) {
            ++m_pos;
            return JsonValue::array(std::move(items));
        }
        for (;;) {
            skipBlanks();
            std::optional<JsonValue> value = parseValue(depth + 1);
            if (!value) {
                return std::nullopt;
            }
            items.push_back(std::move(*value));
            skipBlanks();
            if (peek(',')) {
                ++m_pos;
                continue;
            }
            if (peek(']')) {
                ++m_pos;
                return JsonValue::array(std::move(items));
            }
            return fail("\",\" or \"]\" expected");
        }
    }

    std::optional<std::string> parseString() {
        // Returns the decoded text: escapes are resolved and every other byte sequence is checked,
        // so the result is valid UTF-8 whatever the input.
        ++m_pos; // opening quote
        std::string out;
        while (m_pos < m_text.size()) {
            const auto byte = static_cast<unsigned char>(m_text[m_pos]);
            if (byte == '"') {
                ++m_pos;
                return out;
            }
            // Raw control bytes must be escaped in JSON; 0x7F is not refused here and passes
            // through.
            if (byte < 0x20) {
                failText("control character in a string");
                return std::nullopt;
            }
            if (byte == '\\') {
                if (!parseEscape(out)) {
                    return std::nullopt;
                }
                continue;
            }
            // The error position is the first byte of the bad sequence, because m_pos has not
            // moved yet.
            const size_t length = utf8SequenceLength(m_text, m_pos);
            if (length == 0) {
                failText("not UTF-8");
                return std::nullopt;
            }
            out.append(m_text.substr(m_pos, length));
            m_pos += length;
        }
        failText("unterminated string");
        return std::nullopt;
    }

    bool parseEscape(std::string& out) {
        // On entry m_pos is at the backslash; a backslash as the last byte leaves no escape
        // letter.
        if (m_pos + 1 >= m_text.size()) {
            failText("unterminated string");
            return false;
        }
        const char c = m_text[m_pos + 1];
        m_pos += 2;
        switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            // Rewinding puts the error at the backslash of the unknown escape.
            m_pos -= 2;
            failText("unknown escape");
            return false;
        }
        std::optional<uint32_t> unit = parseHex4();
        if (!unit) {
            return false;
        }
        uint32_t codePoint = *unit;
        // A low surrogate may only follow a high one and never stand first.
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            failText("lone surrogate");
            return false;
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (m_pos + 1 >= m_text.size() || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u') {
                failText("lone surrogate");
                return false;
            }
            m_pos += 2;
            std::optional<uint32_t> low = parseHex4();
            if (!low) {
                return false;
            }
            if (*low < 0xDC00 || *low > 0xDFFF) {
                failText("lone surrogate");
                return false;
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (*low - 0xDC00);
        }
        appendUtf8(out, codePoint);
        return true;
    }

    std::optional<uint32_t> parseHex4() {
        // On failure m_pos stays at the first of the four digits, where the error is reported.
        if (m_pos + 4 > m_text.size()) {
            failText("four hex digits expected");
            return std::nullopt;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos + static_cast<size_t>(i)];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                failText("four hex digits expected");
                return std::nullopt;
            }
        }
        m_pos += 4;
        return value;
    }

    std::optional<JsonValue> parseNumber() {
        const size_t start = m_pos;
        const auto digits = [&] {
            const size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
                ++m_pos;
            }
            return m_pos - from;
        };
        if (peek('-')) {
            ++m_pos;
        }
        // A leading 0 stands alone: in "01" the number ends after the 0, and the 1 then fails the
        // caller's next check.
        if (peek('0')) {
            ++m_pos;
        } else if (digits() == 0) {
            // Rewinding puts the error where the value began, so a bare "-" or an unknown
            // character is reported at its start.
            m_pos = start;
            return fail("value expected");
        }
        if (peek('.')) {
            ++m_pos;
            if (digits() == 0) {
                return fail("digit expected");
            }
        }
        if (peek('e') || peek('E')) {
            ++m_pos;
            if (peek('+') || peek('-')) {
                ++m_pos;
            }
            if (digits() == 0) {
                return fail("digit expected");
            }
        }
        // The literal is kept as written, not converted, so "-0.5e+3" is written back unchanged
        // and large integers lose no digits.
        return JsonValue::numberLiteral(std::string(m_text.substr(start, m_pos - start)));
    }

    std::optional<JsonValue> parseWord(std::string_view word, JsonValue value) {
        // substr clamps at the end of the text, so "tru" at the end compares unequal instead of
        // reading past it.
        if (m_text.substr(m_pos, word.size()) != word) {
            return fail("value expected");
        }
        m_pos += word.size();
        return value;
    }

    bool peek(char c) const { return m_pos < m_text.size() && m_text[m_pos] == c; }

    void skipBlanks() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    // Returning nullopt_t lets any function that returns an optional write return fail(...).
    std::nullopt_t fail(std::string reason) {
        failText(std::move(reason));
        return std::nullopt;
    }
    void failText(std::string reason) {
        // Only the first failure is kept, because callers fail again as the recursion unwinds.
        if (m_error.empty()) {
            m_error = std::move(reason);
            m_errorPos = m_pos;
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_error;
    size_t m_errorPos = 0;
};

} // namespace

// 0xE9 gives C3 A9: 0xC0 | (0xE9 >> 6) = 0xC3, and 0x80 | (0xE9 & 0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

JsonValue JsonValue::boolean(bool value) {
    JsonValue v;
    v.m_type = Type::Boolean;
    v.m_boolean = value;
    return v;
}

// Stored as decimal text like a parsed literal, so text() and appendJson treat both kinds of
// number alike.
JsonValue JsonValue::number(long long value) {
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = std::to_string(value);
    return v;
}

JsonValue JsonValue::string(std::string utf8) {
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = std::move(utf8);
    return v;
}

JsonValue JsonValue::array(std::vector<JsonValue> items) {
    JsonValue v;
    v.m_type = Type::Array;
    v.m_items = std::move(items);
    return v;
}

JsonValue JsonValue::object(std::vector<Member> members) {
    JsonValue v;
    v.m_type = Type::Object;
    v.m_members = std::move(members);
    return v;
}

JsonValue JsonValue::numberLiteral(std::string literal) {
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = std::move(literal);
    return v;
}

// Linear scan where the first match wins; values that are not objects have no members and give
// nullptr.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& member : m_members) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

std::string JsonValue::stringMember(std::string_view key) const {
    const JsonValue* value = find(key);
    // An empty result cannot tell an absent member from an empty string.
    return value != nullptr && value->isString() ? value->text() : std::string();
}

std::string JsonValue::toJson() const {
    std::string out;
    appendJson(out);
    return out;
}

void JsonValue::appendJson(std::string& out) const {
    switch (m_type) {
    case Type::Null:
        out += "null";
        break;
    case Type::Boolean:
        out += m_boolean ? "true" : "false";
        break;
    // Numbers are written as their stored text; strings and keys go through appendJsonString.
    case Type::Number:
        out += m_text;
        break;
    case Type::String:
        appendJsonString(out, m_text);
        break;
    case Type::Array:
        out += '[';
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            m_items[i].appendJson(out);
        }
        out += ']';
        break;
    case Type::Object:
        out += '{';
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            appendJsonString(out, m_members[i].first);
            out += ':';
            m_members[i].second.appendJson(out);
        }
        out += '}';
        break;
    }
}

std::optional<JsonValue> JsonValue::parse(std::string_view text, std::string* error) {
    return Parser(text).parseDocument(error);
}

// Every field is compared, which works because the factories leave unused fields at their
// defaults. Numbers compare as text, so 1 and 1.0 differ, and member order matters.
bool operator==(const JsonValue& a, const JsonValue& b) {
    return a.m_type == b.m_type && a.m_boolean == b.m_boolean && a.m_text == b.m_text && a.m_items == b.m_items &&
           a.m_members == b.m_members;
}

bool isValidUtf8(std::string_view bytes) {
    // The empty string is valid; any bad sequence anywhere makes the whole text invalid.
    for (size_t pos = 0; pos < bytes.size();) {
        const size_t length = utf8SequenceLength(bytes, pos);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}
