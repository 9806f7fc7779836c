#include "base/DisplayText.h"

DisplayText& DisplayText::appendText(const DisplayText& other) {
    for (const Piece& piece : other.m_pieces) {
        add(piece.bytes, piece.encoding);
    }
    return *this;
}

std::string DisplayText::bytes() const {
    std::string all;
    for (const Piece& piece : m_pieces) {
        all += piece.bytes;
    }
    return all;
}

DisplayText& DisplayText::add(std::string_view bytes, Encoding encoding) {
    if (bytes.empty()) {
        return *this;
    }
    // Neighbours of one encoding are one piece, so a text compares and converts as a whole.
    if (!m_pieces.empty() && m_pieces.back().encoding == encoding) {
        m_pieces.back().bytes += bytes;
    } else {
        m_pieces.push_back({std::string(bytes), encoding});
    }
    return *this;
}
