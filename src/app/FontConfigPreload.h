// Loads fontconfig's configuration and font cache on a thread of its own while the application connects to the
// display, and asks it meanwhile what stands in for the design font families. Once the application exists, the
// thread reads Qt's list of installed fonts too, while the start-up thread goes on with the window.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FontConfigPreload {
public:
    // What fontconfig's fallback search gives for one family (names in UTF-8).
    struct Fallback {
        std::string family;
        // Every family name of the best match: the family itself is installed when it is among them.
        std::vector<std::string> bestMatchNames;
        // The first family name of each font, best first, without repeats and without the family itself.
        std::vector<std::string> order;
    };

    // Starts the loading, then the searches for the families, at once. Without a thread to spare nothing is
    // searched, and Qt loads fontconfig itself when it needs its first font.
    explicit FontConfigPreload(std::vector<std::string> families);
    // Waits for the thread.
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;

    // Waits until fontconfig is loaded. Call it before the first font is used: a Qt that finds fontconfig still
    // loading would load it a second time instead of waiting.
    void waitForConfiguration();
    // Waits for the searches; one entry per family searched, in the order given.
    const std::vector<Fallback>& fallbacks();
    // The application object exists: after its searches the thread reads Qt's list of installed fonts, which Qt
    // reads at the first font otherwise (Qt's font database may be used from any thread).
    void readQtFonts();
    // Waits until the thread is done with Qt's font list: call it before the application object goes.
    void waitForQtFonts();

    // The same search as Qt's own fallback for a family of normal style, no style hint and any script.
    static Fallback searchFallback(const std::string& family);

private:
    enum class Stage { Loading, Searching, Done, QtFontsRead };
    enum class QtFonts { NotYet, Wanted, NotWanted };
    void advanceTo(Stage stage);
    void decideQtFonts(QtFonts decision); // the first decision holds
    void waitFor(Stage stage);

    std::vector<std::string> m_families;
    std::vector<Fallback> m_fallbacks;
    std::mutex m_mutex;
    std::condition_variable m_advanced;
    Stage m_stage = Stage::Loading;
    QtFonts m_qtFonts = QtFonts::NotYet;
    std::thread m_thread;
};
