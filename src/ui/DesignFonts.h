// The font families the windows were drawn for, and the installed families that stand in for missing ones.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class DesignFonts {
public:
    static QString sansSerif() { return QStringLiteral("MS Sans Serif"); } // dialogs and the main window
    static QString table() { return QStringLiteral("Tahoma"); }            // the value table
    static QString fixed() { return QStringLiteral("Courier New"); }       // log and journal panes
    static QStringList families() { return {sansSerif(), table(), fixed()}; }

    // The design family at that size, under the name of its stand-in when one was chosen: the same font Qt's
    // fallback would find for the design name, without Qt searching for it.
    static QFont font(const QString& family, int pointSize);

    // The family that stands in for a design family, from fontconfig's fallback search for it and Qt's list of
    // installed families: the search's first family when the design family is not installed and Qt knows that
    // family by exactly that name. Nothing (empty) when the design family is installed or the answer is in any way
    // unsure; Qt then searches itself.
    static QString standIn(const QString& family, const QStringList& bestMatchNames, const QStringList& fallbackOrder,
                           const QStringList& installed);
    // Fonts asked for from now on by the design family's name come from the stand-in; an empty stand-in undoes that.
    static void setStandIn(const QString& family, const QString& standIn);
};
