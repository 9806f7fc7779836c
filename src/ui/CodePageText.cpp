/*
 * Converts between Qt's UTF-16 strings and the core's code-page bytes through decodeCodePage and
 * codePageByte, and joins a DisplayText's pieces for display.
 */
#include "ui/CodePageText.h"

#include "base/CodePage.h"

#include <QFile>

QString fromCodePage(std::string_view bytes) {
    const std::u16string text = decodeCodePage(bytes);
    // A QChar and a char16_t each hold one UTF-16 unit, so the decoded text is copied as it
    // stands.
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::string toCodePage(const QString& text) {
    std::string bytes;
    // One byte per UTF-16 unit, so the reserve is exact.
    bytes.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        bytes += codePageByte(c.unicode()).value_or('?');
    }
    return bytes;
}

QString displayString(const DisplayText& text) {
    QString shown;
    for (const DisplayText::Piece& piece : text.pieces()) {
        if (piece.encoding == DisplayText::Encoding::locale) {
            shown += QFile::decodeName(QByteArray(piece.bytes.data(), static_cast<qsizetype>(piece.bytes.size())));
        } else {
            shown += fromCodePage(piece.bytes);
        }
    }
    return shown;
}

bool isCodePageTypable(QChar c) {
    const char16_t u = c.unicode();
    // C0 and C1 control characters and DEL: the five bytes the code page leaves undefined are C1 characters.
    if (u < 0x20 || (u >= 0x7f && u < 0xa0)) {
        return false;
    }
    return codePageByte(u).has_value();
}
