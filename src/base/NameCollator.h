// Case-insensitive, locale-aware comparison of names (components, mapping entries, users).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class NameCollator {
public:
    // The collator of the user's locale (LC_ALL, LC_COLLATE, LANG), created once.
    static const NameCollator& instance();

    // Builds a collator for the given ICU locale name; "C" and "POSIX" mean the root locale.
    explicit NameCollator(const std::string& localeName);
    ~NameCollator();
    NameCollator(const NameCollator&) = delete;
    NameCollator& operator=(const NameCollator&) = delete;

    // <0, 0, >0 like strcmp. Names are 8-bit text in the code page (CodePage.h): "X\x80" is "X€", not "X".
    int compare(std::string_view a, std::string_view b) const;
    bool equal(std::string_view a, std::string_view b) const { return compare(a, b) == 0; }
    // A byte string whose plain byte order equals compare()'s order; equal keys mean equal names.
    std::string sortKey(std::string_view name) const;
    // Appends sortKey(name) to keys: many keys can share one buffer.
    void appendSortKey(std::string_view name, std::string& keys) const;
    // Says that about count keys are coming. For many, a table is built (a few milliseconds) from which
    // the keys of names of plain letters, digits and signs are made without ICU, byte for byte the same.
    // The table fills in as keys are asked for: from then on, keys are for one thread at a time.
    void prepareForKeys(size_t count) const;
    // Whether that table is in use (for tests and measurements).
    bool hasPlainKeyTable() const;
    // A collator that makes the same keys as this one (with its table, if it has one) for another thread, to
    // use while this one is in use here.
    std::unique_ptr<NameCollator> copyForAnotherThread() const;

    // The ICU locale name taken from the environment, with C and POSIX mapped to root.
    static std::string localeFromEnvironment();

private:
    struct Impl;
    explicit NameCollator(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
