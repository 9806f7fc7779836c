#include "ui/DesignFonts.h"
#include "app/FontConfigPreload.h"
#include "app/FontStandIns.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QTest>

#include <string>
#include <vector>

// Which family stands in for a missing design family, and that the stand-in looks exactly like what Qt's own
// fallback would show for the design name.
class DesignFontsTest : public QObject {
    Q_OBJECT

private slots:
    void standInIsChosenOnlyWhenQtWouldPickIt_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("bestMatchNames");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("standIn");
        const QStringList sans{"DejaVu Sans", "Nimbus Sans"};
        QTest::newRow("design family installed")
            << "Tahoma" << QStringList{"Tahoma"} << sans << QStringList{"DejaVu Sans", "Tahoma"} << "";
        QTest::newRow("installed in another letter case")
            << "Tahoma" << QStringList{"DejaVu Sans"} << sans << QStringList{"DejaVu Sans", "tahoma"} << "";
        QTest::newRow("best match known by the name as an alias only")
            << "Tahoma" << QStringList{"Wine Tahoma", "Tahoma"} << sans << QStringList{"Wine Tahoma", "DejaVu Sans"}
            << "";
        QTest::newRow("first fallback installed") << "MS Sans Serif" << QStringList{"DejaVu Sans"} << sans
                                                  << QStringList{"Nimbus Sans", "DejaVu Sans"} << "DejaVu Sans";
        QTest::newRow("first fallback from several foundries")
            << "Courier New" << QStringList{"Nimbus Mono PS"} << QStringList{"Nimbus Mono PS", "DejaVu Sans Mono"}
            << QStringList{"DejaVu Sans Mono", "Nimbus Mono PS [UKWN]", "Nimbus Mono PS [urw]"} << "Nimbus Mono PS";
        QTest::newRow("first fallback unknown to Qt: Qt chooses")
            << "MS Sans Serif" << QStringList{"Ghost Sans"} << QStringList{"Ghost Sans", "DejaVu Sans"}
            << QStringList{"DejaVu Sans"} << "";
        QTest::newRow("the design name among the fallbacks is passed over")
            << "Tahoma" << QStringList{"DejaVu Sans"} << QStringList{"TAHOMA", "DejaVu Sans"}
            << QStringList{"DejaVu Sans"} << "DejaVu Sans";
        QTest::newRow("no search made") << "Tahoma" << QStringList{} << QStringList{} << QStringList{"DejaVu Sans"}
                                        << "";
        QTest::newRow("no fallback found")
            << "Tahoma" << QStringList{"DejaVu Sans"} << QStringList{} << QStringList{"DejaVu Sans"} << "";
    }
    void standInIsChosenOnlyWhenQtWouldPickIt() {
        QFETCH(QString, family);
        QFETCH(QStringList, bestMatchNames);
        QFETCH(QStringList, order);
        QFETCH(QStringList, installed);
        QFETCH(QString, standIn);
        QCOMPARE(DesignFonts::standIn(family, bestMatchNames, order, installed), standIn);
    }

    // Every design font in the sizes and weights the windows use, with the stand-ins start-up chooses on this
    // machine, against the same font asked for by its design name.
    void standInsLookLikeQtsOwnFallback() {
        std::vector<std::string> families;
        for (const QString& family : DesignFonts::families()) {
            families.push_back(family.toStdString());
        }
        FontConfigPreload preload(families);
        chooseFontStandIns(preload);
        auto undo = qScopeGuard([] {
            for (const QString& family : DesignFonts::families()) {
                DesignFonts::setStandIn(family, QString());
            }
        });

        struct Use {
            QString family;
            qreal pointSize;
            bool bold;
        };
        // The Preview button's caption gets smaller in half points down to 6; the table's header is bold.
        const Use uses[] = {{DesignFonts::sansSerif(), 8, false}, {DesignFonts::sansSerif(), 7.5, false},
                            {DesignFonts::sansSerif(), 7, false}, {DesignFonts::sansSerif(), 6.5, false},
                            {DesignFonts::sansSerif(), 6, false}, {DesignFonts::sansSerif(), 8, true},
                            {DesignFonts::table(), 8, false},     {DesignFonts::table(), 8, true},
                            {DesignFonts::fixed(), 8, false}};
        const QString sample = QStringLiteral("Sample # COMPONENT 00001 12.0444 Pre&view %OXYGEN C<=5_TOTAL");
        for (const Use& use : uses) {
            QFont design(use.family);
            design.setPointSizeF(use.pointSize);
            design.setBold(use.bold);
            QFont used = DesignFonts::font(use.family, 8);
            used.setPointSizeF(use.pointSize);
            used.setBold(use.bold);
            const QFontInfo want(design);
            const QFontInfo got(used);
            const QByteArray what =
                QStringLiteral("%1 %2 pt%3").arg(use.family).arg(use.pointSize).arg(use.bold ? " bold" : "").toUtf8();
            QVERIFY2(got.family() == want.family(), what);
            QVERIFY2(got.pixelSize() == want.pixelSize(), what);
            QVERIFY2(got.weight() == want.weight(), what);
            QVERIFY2(got.style() == want.style(), what);
            QVERIFY2(got.fixedPitch() == want.fixedPitch(), what);
            QVERIFY2(QFontMetrics(used).horizontalAdvance(sample) == QFontMetrics(design).horizontalAdvance(sample),
                     what);
            QVERIFY2(QFontMetrics(used).height() == QFontMetrics(design).height(), what);
        }
        // Not a test of nothing: the program's default font is missing here, so a stand-in was chosen for it.
        if (QFontInfo(QFont(DesignFonts::sansSerif(), 8)).family() != DesignFonts::sansSerif()) {
            QVERIFY(DesignFonts::font(DesignFonts::sansSerif(), 8).family() != DesignFonts::sansSerif());
        }
    }

    // Once the application exists the thread reads Qt's font list after its searches; it is done with it when
    // waited for, and a thread never asked ends with its owner.
    void preloadReadsQtsFontListWhenAsked() {
        {
            FontConfigPreload asked({DesignFonts::sansSerif().toStdString()});
            asked.readQtFonts();
            asked.waitForQtFonts();
            QCOMPARE(asked.fallbacks().size(), size_t{1});
            QVERIFY(!QFontDatabase::families().isEmpty());
        }
        FontConfigPreload notAsked({DesignFonts::sansSerif().toStdString()});
        QCOMPARE(notAsked.fallbacks().size(), size_t{1});
    }
};

QTEST_MAIN(DesignFontsTest)
#include "DesignFontsTest.moc"
