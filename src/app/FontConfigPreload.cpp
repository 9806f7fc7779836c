/*
 * Runs fontconfig's loading, then one fallback search per design family, on a thread started in
 * the constructor, and afterwards reads Qt's font list on that thread if the main thread asks for
 * it. The thread moves through the stages Loading, Searching, Done and QtFontsRead under m_mutex
 * and announces each on m_advanced; callers block in waitFor until the stage they need. m_qtFonts
 * is decided once, by readQtFonts or by the destructor, and the thread waits for that decision
 * after its searches. When no thread can start, the stage is set to QtFontsRead at once, so every
 * wait returns immediately and fallbacks() is empty.
 */
#include "app/FontConfigPreload.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <sched.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <system_error>
#include <utility>

namespace {

// The thread runs while the application connects to the display, which waits for many replies. The start-up thread
// woken on the processor where this thread is busy may wait for it until the scheduler's next tick (4 ms at 250 Hz).
// Left alone when it is the only processor the program may use.
void keepOffProcessor(int cpu) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Leaves the affinity alone when sched_getcpu failed (-1), the number lies outside the set,
    // the processor is not allowed anyway, or it is the only one allowed.
    if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof allowed, &allowed) != 0 ||
        !CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2) {
        return;
    }
    CPU_CLR(cpu, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed); // a refusal leaves the thread where it was
}

// Compares byte by byte through std::tolower; the four-iterator std::equal returns false when the
// lengths differ.
bool sameName(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool containsName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return sameName(n, name); });
}

} // namespace

FontConfigPreload::FontConfigPreload(std::vector<std::string> families) : m_families(std::move(families)) {
    // Read on the calling thread before the new thread exists, so it names the processor the
    // start-up thread runs on.
    const int startCpu = sched_getcpu();
    try {
        m_thread = std::thread([this, startCpu] {
            keepOffProcessor(startCpu);
            // Only once FcInit has returned does the stage reach Searching, which is what
            // waitForConfiguration waits for.
            FcInit();
            advanceTo(Stage::Searching);
            std::vector<Fallback> found;
            try {
                for (const std::string& family : m_families) {
                    found.push_back(searchFallback(family));
                }
            } catch (const std::bad_alloc&) {
                // Dropping partial results keeps fallbacks() either one entry per family or empty.
                found.clear(); // no stand-ins: Qt searches itself
            }
            // Written without the lock; advanceTo(Done) then takes the mutex, so a reader that has
            // seen Done under the same mutex sees the finished vector.
            m_fallbacks = std::move(found);
            advanceTo(Stage::Done);
            QtFonts qtFonts = QtFonts::NotYet;
            {
                std::unique_lock lock(m_mutex);
                // Blocks until readQtFonts or the destructor decides; only then does the thread
                // know whether to touch Qt's font database.
                m_advanced.wait(lock, [&] { return m_qtFonts != QtFonts::NotYet; });
                qtFonts = m_qtFonts;
            }
            if (qtFonts == QtFonts::Wanted) {
                QFontDatabase::families();
            }
            // Reached whether the list was wanted or not, so waitForQtFonts always returns once
            // the decision is made.
            advanceTo(Stage::QtFontsRead);
        });
    } catch (const std::system_error&) {
        // No thread to spare: Qt loads fontconfig, searches the fallbacks and reads its font list itself, as it
        // would have anyway.
        m_stage = Stage::QtFontsRead;
    }
}

FontConfigPreload::~FontConfigPreload() {
    // Deciding NotWanted releases a thread still waiting for the decision; if readQtFonts came
    // first, its Wanted stands.
    decideQtFonts(QtFonts::NotWanted);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void FontConfigPreload::advanceTo(Stage stage) {
    {
        std::lock_guard lock(m_mutex);
        m_stage = stage;
    }
    // Notifying after the lock is released keeps woken waiters from blocking at once on the mutex
    // still held.
    m_advanced.notify_all();
}

void FontConfigPreload::waitFor(Stage stage) {
    std::unique_lock lock(m_mutex);
    m_advanced.wait(lock, [&] { return m_stage >= stage; });
}

void FontConfigPreload::waitForConfiguration() {
    waitFor(Stage::Searching);
}

const std::vector<FontConfigPreload::Fallback>& FontConfigPreload::fallbacks() {
    waitFor(Stage::Done);
    return m_fallbacks;
}

void FontConfigPreload::readQtFonts() {
    decideQtFonts(QtFonts::Wanted);
}

void FontConfigPreload::decideQtFonts(QtFonts decision) {
    {
        std::lock_guard lock(m_mutex);
        // Only the first decision counts, so the destructor's NotWanted cannot undo an earlier
        // Wanted.
        if (m_qtFonts == QtFonts::NotYet) {
            m_qtFonts = decision;
        }
    }
    m_advanced.notify_all();
}

void FontConfigPreload::waitForQtFonts() {
    waitFor(Stage::QtFontsRead);
}

FontConfigPreload::Fallback FontConfigPreload::searchFallback(const std::string& family) {
    // Every early return gives the family with both name lists empty.
    Fallback fallback{family, {}, {}};
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) {
        return fallback;
    }
    // The pattern Qt builds: the family, upright, and the user's language.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    if (FcPattern* defaults = FcPatternCreate()) {
        FcDefaultSubstitute(defaults);
        FcChar8* language = nullptr;
        if (FcPatternGetString(defaults, FC_LANG, 0, &language) == FcResultMatch) {
            FcPatternAddString(pattern, FC_LANG, language);
        }
        FcPatternDestroy(defaults);
    }
    // Configuration and default substitution are applied to the pattern before sorting, as
    // FcFontSort expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    // With trim off the set keeps every font, ordered best match first.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (fonts == nullptr) {
        return fallback;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        // Only the best match contributes all its family names; a font naming "X" and "Y" puts
        // both into bestMatchNames.
        if (i == 0) {
            for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &name) == FcResultMatch; ++n) {
                fallback.bestMatchNames.emplace_back(reinterpret_cast<const char*>(name));
            }
        }
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch) {
            continue;
        }
        std::string first(reinterpret_cast<const char*>(name));
        // For family B and fonts whose first names are A, B, A, order becomes {A}: B is the family
        // itself and the second A a repeat.
        if (!sameName(first, family) && !containsName(fallback.order, first)) {
            fallback.order.push_back(std::move(first));
        }
    }
    FcFontSetDestroy(fonts);
    return fallback;
}
