// Loads Qt's image format plugins on a thread of its own, so that the first image a window draws does not wait for
// them.
#pragma once

#include <thread>

class ImagePluginPreload {
public:
    // Starts the loading at once; the application object must exist. Without a thread to spare the first image
    // loads them, as it would have anyway.
    ImagePluginPreload();
    // Waits for the thread.
    ~ImagePluginPreload();
    ImagePluginPreload(const ImagePluginPreload&) = delete;
    ImagePluginPreload& operator=(const ImagePluginPreload&) = delete;

private:
    std::thread m_thread;
};
