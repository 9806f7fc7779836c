#include "app/ImagePluginPreload.h"

#include <QImageReader>

#include <system_error>

ImagePluginPreload::ImagePluginPreload() {
    try {
        // Asking every plugin what it reads loads them all, as reading the first image would: the style's frame of
        // a group box is a PNG, and Qt offers a PNG to each plugin before it reads it itself.
        m_thread = std::thread([] { QImageReader::supportedImageFormats(); });
    } catch (const std::system_error&) {
    }
}

ImagePluginPreload::~ImagePluginPreload() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
