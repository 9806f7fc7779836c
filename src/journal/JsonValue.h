// A JSON value with members kept in their written order, its compact text and a strict parser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonValue {
public:
    enum class Type { Null, Boolean, Number, String, Array, Object };
    using Member = std::pair<std::string, JsonValue>;

    JsonValue() = default; // null
    static JsonValue boolean(bool value);
    // An integer, kept as its decimal text.
    static JsonValue number(long long value);
    // A number given by its JSON literal; the caller has checked the grammar.
    static JsonValue numberLiteral(std::string literal);
    // utf8 must be valid UTF-8; the journal converts the core's bytes before it gets here.
    static JsonValue string(std::string utf8);
    static JsonValue array(std::vector<JsonValue> items);
    static JsonValue object(std::vector<Member> members);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isString() const { return m_type == Type::String; }
    // The string's UTF-8 text, or a number's literal; empty for the other types.
    const std::string& text() const { return m_text; }
    bool booleanValue() const { return m_boolean; }
    const std::vector<JsonValue>& items() const { return m_items; }
    const std::vector<Member>& members() const { return m_members; }
    // The member of that key in an object; nothing otherwise.
    const JsonValue* find(std::string_view key) const;
    // The member's string text, or empty when it is absent or not a string.
    std::string stringMember(std::string_view key) const;

    // One line of compact JSON: no blanks, non-ASCII written as UTF-8, control characters escaped.
    std::string toJson() const;
    void appendJson(std::string& out) const;

    // Parses one JSON text with nothing but blanks around it. Strings must be valid UTF-8, an object may not
    // name a key twice (a reader would otherwise be shown one value and a tool another), and nesting is
    // bounded. On failure gives nothing and, when error is given, a short reason.
    static std::optional<JsonValue> parse(std::string_view text, std::string* error = nullptr);

    friend bool operator==(const JsonValue& a, const JsonValue& b);

private:
    Type m_type = Type::Null;
    bool m_boolean = false;
    std::string m_text;
    std::vector<JsonValue> m_items;
    std::vector<Member> m_members;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Appends the code point (a scalar value: no surrogate, nothing above U+10FFFF) as UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);
