#include "base/NameCollator.h"

#include "base/CodePage.h"
#include "base/Error.h"
#include "base/PlainSortKeys.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A name as UTF-16: each byte the code-page character it stands for ("\x80" is "€", not a control character
// that collation ignores). Names are short, so they stay on the stack; ICU then reads the buffer directly
// instead of a UnicodeString built char by char.
class WideName {
public:
    explicit WideName(std::string_view text) : m_size(static_cast<int32_t>(text.size())) {
        char16_t* out = m_small;
        if (text.size() > std::size(m_small)) {
            m_large.resize(text.size());
            out = m_large.data();
        }
        decodeCodePage(text, out);
    }
    WideName(const WideName&) = delete;
    WideName& operator=(const WideName&) = delete;

    const char16_t* data() const { return m_large.empty() ? m_small : m_large.data(); }
    int32_t size() const { return m_size; }

private:
    char16_t m_small[128];
    std::u16string m_large;
    int32_t m_size;
};

} // namespace

struct NameCollator::Impl {
    std::unique_ptr<icu::Collator> collator;
    // Made when many keys are announced; most keys then come from it.
    std::unique_ptr<PlainSortKeys> plainKeys;
    bool plainKeysTried = false;

    void appendIcuKey(std::string_view name, std::string& keys) const;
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

NameCollator::NameCollator(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

NameCollator::~NameCollator() = default;

std::unique_ptr<NameCollator> NameCollator::copyForAnotherThread() const {
    auto impl = std::make_unique<Impl>();
    impl->collator.reset(m_impl->collator->clone());
    if (!impl->collator) {
        throw Error("Cannot create the name collator");
    }
    impl->plainKeysTried = true;
    if (m_impl->plainKeys) {
        const Impl& copy = *impl;
        impl->plainKeys = m_impl->plainKeys->copyWith([&copy](std::string_view name) {
            std::string key;
            copy.appendIcuKey(name, key);
            return key;
        });
    }
    return std::unique_ptr<NameCollator>(new NameCollator(std::move(impl)));
}

int NameCollator::compare(std::string_view a, std::string_view b) const {
    UErrorCode status = U_ZERO_ERROR;
    WideName textA(a);
    WideName textB(b);
    UCollationResult r = m_impl->collator->compare(textA.data(), textA.size(), textB.data(), textB.size(), status);
    if (U_FAILURE(status)) {
        throw Error("Name comparison failed");
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

std::string NameCollator::sortKey(std::string_view name) const {
    std::string key;
    appendSortKey(name, key);
    return key;
}

void NameCollator::appendSortKey(std::string_view name, std::string& keys) const {
    if (m_impl->plainKeys && m_impl->plainKeys->append(name, keys)) {
        return;
    }
    m_impl->appendIcuKey(name, keys);
}

void NameCollator::prepareForKeys(size_t count) const {
    // Building the table costs a few milliseconds (ICU lists every contraction it knows) and saves about a
    // quarter of a microsecond per key: it pays for itself from some fifteen thousand names on.
    if (count < 20000 || m_impl->plainKeysTried) {
        return;
    }
    m_impl->plainKeysTried = true;
    const Impl& impl = *m_impl;
    m_impl->plainKeys = PlainSortKeys::build(*impl.collator, [&impl](std::string_view name) {
        std::string key;
        impl.appendIcuKey(name, key);
        return key;
    });
}

bool NameCollator::hasPlainKeyTable() const {
    return m_impl->plainKeys != nullptr;
}

void NameCollator::Impl::appendIcuKey(std::string_view name, std::string& keys) const {
    WideName text(name);
    // Keys of names up to a few dozen characters fit on the stack; a longer one is asked for again at
    // the size ICU reports.
    uint8_t small[256];
    int32_t length = collator->getSortKey(text.data(), text.size(), small, static_cast<int32_t>(sizeof small));
    const uint8_t* key = small;
    std::vector<uint8_t> large;
    if (length > static_cast<int32_t>(sizeof small)) {
        large.resize(static_cast<size_t>(length));
        length = collator->getSortKey(text.data(), text.size(), large.data(), length);
        key = large.data();
    }
    if (length <= 0) {
        throw Error("Name comparison failed");
    }
    // The key ends with a NUL that carries no order.
    keys.append(reinterpret_cast<const char*>(key), static_cast<size_t>(length - 1));
}
