#include "app/FontStandIns.h"

#include "app/FontConfigPreload.h"
#include "ui/DesignFonts.h"

#include <QFontDatabase>

#include <string>
#include <vector>

namespace {

QStringList toStringList(const std::vector<std::string>& names) {
    QStringList list;
    for (const std::string& name : names) {
        list.append(QString::fromStdString(name));
    }
    return list;
}

} // namespace

void chooseFontStandIns(FontConfigPreload& preload) {
    preload.waitForConfiguration();
    // Asked only after waitForConfiguration, so Qt finds fontconfig loaded; fallbacks() below then
    // blocks until the searches end.
    const QStringList installed = QFontDatabase::families();
    for (const FontConfigPreload::Fallback& fallback : preload.fallbacks()) {
        const QString family = QString::fromStdString(fallback.family);
        DesignFonts::setStandIn(family, DesignFonts::standIn(family, toStringList(fallback.bestMatchNames),
                                                             toStringList(fallback.order), installed));
    }
}
