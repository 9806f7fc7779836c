#include "base/NameCollator.h"

#include "base/Error.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <vector>

namespace {

icu::UnicodeString fromLatin1(std::string_view text) {
    icu::UnicodeString result(static_cast<int32_t>(text.size()), 0, 0);
    for (unsigned char c : text) {
        result.append(static_cast<char16_t>(c));
    }
    return result;
}

} // namespace

struct NameCollator::Impl {
    std::unique_ptr<icu::Collator> collator;
};

std::string NameCollator::localeFromEnvironment() {
    const char* vars[] = {"LC_ALL", "LC_COLLATE", "LANG"};
    std::string value;
    for (const char* var : vars) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') {
            value = v;
            break;
        }
    }
    // "de_DE.UTF-8@euro" -> "de_DE"
    auto cut = value.find_first_of(".@");
    if (cut != std::string::npos) {
        value.erase(cut);
    }
    // ICU turns C and POSIX into en_US_POSIX, where case is not ignored.
    if (value.empty() || value == "C" || value == "POSIX") {
        return "root";
    }
    return value;
}

const NameCollator& NameCollator::instance() {
    static const NameCollator instance(localeFromEnvironment());
    return instance;
}

NameCollator::NameCollator(const std::string& localeName) : m_impl(std::make_unique<Impl>()) {
    auto& collator = m_impl->collator;
    std::string name = localeName;
    if (name == "C" || name == "POSIX" || name.empty()) {
        name = "root";
    }
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale(name.c_str()), status));
    if (U_FAILURE(status) || !collator) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_FAILURE(status) || !collator) {
        throw Error("Cannot create the name collator");
    }
    // Secondary strength: letter case is ignored, accents are not.
    collator->setStrength(icu::Collator::SECONDARY);
}

NameCollator::~NameCollator() = default;

int NameCollator::compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = m_impl->collator->compare(fromLatin1(a), fromLatin1(b), status);
    if (U_FAILURE(status)) {
        throw Error("Name comparison failed");
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string NameCollator::sortKey(std::string_view name) const {
    icu::UnicodeString text = fromLatin1(name);
    auto& collator = m_impl->collator;
    std::vector<uint8_t> key(64 + name.size() * 4);
    int32_t length = collator->getSortKey(text, key.data(), static_cast<int32_t>(key.size()));
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(length));
        length = collator->getSortKey(text, key.data(), static_cast<int32_t>(key.size()));
    }
    if (length <= 0) {
        throw Error("Name comparison failed");
    }
    // The key ends with a NUL that carries no order.
    return std::string(reinterpret_cast<const char*>(key.data()), static_cast<size_t>(length - 1));
}
