#include "ui/DesignFonts.h"

#include <QHash>

namespace {

QHash<QString, QString>& standIns() {
    static QHash<QString, QString> map;
    return map;
}

} // namespace

QFont DesignFonts::font(const QString& family, int pointSize) {
    const QString standIn = standIns().value(family);
    return QFont(standIn.isEmpty() ? family : standIn, pointSize);
}

QString DesignFonts::standIn(const QString& family, const QStringList& bestMatchNames, const QStringList& fallbackOrder,
                             const QStringList& installed) {
    // Qt lists a family made by several foundries once per foundry, as "Family [foundry]"; it finds the family by
    // its plain name all the same, picking the foundry as its fallback would.
    QStringList names;
    for (const QString& name : installed) {
        const qsizetype bracket = name.indexOf(QLatin1String(" ["));
        names.append(bracket > 0 && name.endsWith(QLatin1Char(']')) ? name.left(bracket) : name);
    }
    // Qt finds a family by any of its names; fontconfig puts a font of that name first.
    if (bestMatchNames.isEmpty() || bestMatchNames.contains(family, Qt::CaseInsensitive) ||
        names.contains(family, Qt::CaseInsensitive)) {
        return {};
    }
    // Qt takes the first family of the search that it knows; one it might know by another name only (an alias)
    // leaves the choice to Qt.
    for (const QString& candidate : fallbackOrder) {
        if (candidate.compare(family, Qt::CaseInsensitive) == 0) {
            continue;
        }
        return names.contains(candidate, Qt::CaseInsensitive) ? candidate : QString();
    }
    return {};
}

void DesignFonts::setStandIn(const QString& family, const QString& standIn) {
    if (standIn.isEmpty()) {
        standIns().remove(family);
    } else {
        standIns().insert(family, standIn);
    }
}
