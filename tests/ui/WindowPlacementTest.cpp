// The main window's placement across runs, on whatever screen the tests run on: the offscreen platform's
// 800 x 800, or an X server's. Screen sizes, pixels per inch and the desktop's size are taken from that screen.
//
// Platforms draw frames of their own (the offscreen platform 2 pixels, X without a window manager none), not the
// 4-pixel borders and 19-pixel caption that stored sizes assume. So the tests compare the window's frame
// position (pos()) and its client size (size()) with what the stored outer rectangle means: the design's outer
// 596 x 602 at (688, 324) is a client area of 588 x 575.
#include "base/ProfileFile.h"
#include "support/ProgramTestCase.h"
#include "ui/MainWindow.h"

#include <QScreen>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>

class WindowPlacementTest : public ProgramTestCase {
    Q_OBJECT

private:
    static QScreen* screen() { return QGuiApplication::primaryScreen(); }
    // The key suffix of the screen the test runs on, e.g. "(800x800)".
    static std::string screenSuffix() {
        const QSize size = screen()->geometry().size();
        return "(" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ")";
    }
    static int pixelsPerInch() { return qRound(screen()->logicalDotsPerInchY()); }
    // A restored window is no larger than this.
    static QSize desktop() { return screen()->virtualGeometry().size(); }
    // Where the platform places a maximised window itself, its frame covers the work area; under X the window
    // manager decides (and without one nothing moves), so there only the state counts.
    static bool platformMaximisesItself() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

    std::string placementPath() const { return m_folder->path("config/vurirazev.ini"); }
    void writePlacement(const std::string& lines) const {
        std::filesystem::create_directories(m_folder->path("config"));
        m_folder->write("config/vurirazev.ini", "[formplacement]\r\n" + lines);
    }
    std::string key(const std::string& key) const {
        return ProfileFile(placementPath()).readString("formplacement", key, "<missing>");
    }
    std::unique_ptr<Program> start() { return m_folder->start({m_folder->path("missing-report.txt")}); }
    std::unique_ptr<Program> startShown() {
        auto program = start();
        if (program) {
            program->mainWindow().show();
            if (!QTest::qWaitForWindowExposed(&program->mainWindow())) {
                return nullptr;
            }
        }
        return program;
    }
    // Ends a run as the program does: the window is closed, the event loop ends, the window is destroyed.
    static void closeAndDestroy(std::unique_ptr<Program>& program) {
        program->mainWindow().close();
        QCoreApplication::processEvents();
        program.reset();
    }

private slots:
    void init() {
        ProgramTestCase::init();
        m_folder->writeConfig("host=127.0.0.1\r\n");
    }

    void firstRunOpensAtTheDesignGeometryAndSavesEveryKey() {
        auto program = startShown();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QVERIFY(form->placement().restored());
        QVERIFY(!form->placement().saved());
        QCOMPARE(form->pos(), QPoint(688, 324));
        QCOMPARE(form->size(), QSize(588, 575));
        QCOMPARE(form->windowState(), Qt::WindowNoState);

        form->close();
        QVERIFY(form->placement().saved());
        const std::string expected = "[formplacement]\r\n"
                                     "FormVersion=0\r\n"
                                     "Flags=0\r\n"
                                     "ShowCmd=1\r\n"
                                     "PixelsPerInch=" +
                                     std::to_string(pixelsPerInch()) +
                                     "\r\n"
                                     "MinMaxPos" +
                                     screenSuffix() +
                                     "=-1,-1,-4,-4\r\n"
                                     "MinMaxPos=-1,-1,-4,-4\r\n"
                                     "NormPos" +
                                     screenSuffix() +
                                     "=688,324,1284,926\r\n"
                                     "NormPos=688,324,1284,926\r\n"
                                     "Visible=0\r\n";
        QCOMPARE(TempDir::readFile(placementPath()), expected);
        // The save in the destruction handler writes the same values again (into a file removed meanwhile, so an
        // unchanged file cannot pass for a written one).
        std::filesystem::remove(placementPath());
        program.reset();
        QCOMPARE(TempDir::readFile(placementPath()), expected);
    }

    void maximisedAndMinimisedRunsAreRestored() {
        writePlacement("NormPos=40,30,440,530\r\n");
        auto program = startShown();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QCOMPARE(form->pos(), QPoint(40, 30));
        QCOMPARE(form->size(), QSize(392, 473));
        form->showMaximized();
        QVERIFY(form->isMaximized());
        if (platformMaximisesItself()) {
            QTRY_COMPARE(form->frameGeometry(), screen()->availableGeometry());
        }
        closeAndDestroy(program);
        QCOMPARE(key("ShowCmd"), "3");
        QCOMPARE(key("NormPos"), "40,30,440,530");

        program = startShown();
        QVERIFY(program);
        form = &program->mainWindow();
        QVERIFY(form->isMaximized());
        if (platformMaximisesItself()) {
            QTRY_COMPARE(form->frameGeometry(), screen()->availableGeometry());
        }
        form->showNormal(); // back to the saved normal rectangle
        QTRY_COMPARE(form->pos(), QPoint(40, 30));
        QCOMPARE(form->size(), QSize(392, 473));

        form->showMinimized();
        QTRY_VERIFY(form->isMinimized());
        closeAndDestroy(program);
        QCOMPARE(key("ShowCmd"), "2");
        QCOMPARE(key("NormPos"), "40,30,440,530");

        // The minimised state is posted: the window is normal until the event loop runs.
        program = start();
        QVERIFY(program);
        form = &program->mainWindow();
        QVERIFY(!form->isMinimized());
        form->show();
        QTRY_VERIFY(form->isMinimized());
        form->showNormal();
        QTRY_COMPARE(form->pos(), QPoint(40, 30));
        QCOMPARE(form->size(), QSize(392, 473));
        closeAndDestroy(program);
        QCOMPARE(key("ShowCmd"), "1");
    }

    void restoreRunsAgainJustBeforeTheFirstShowing() {
        writePlacement("ShowCmd=3\r\nNormPos=40,30,440,530\r\n");
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QVERIFY(form->isMaximized());
        writePlacement("ShowCmd=1\r\nNormPos=100,120,500,620\r\n");
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->windowState(), Qt::WindowNoState);
        QCOMPARE(form->pos(), QPoint(100, 120));
        QCOMPARE(form->size(), QSize(392, 473));
    }

    void anotherScreenSizeUsesTheBareKeys() {
        const QSize size = screen()->geometry().size();
        const std::string other =
            "(" + std::to_string(size.width() + 224) + "x" + std::to_string(size.height() + 32) + ")";
        writePlacement("NormPos" + other +
                       "=10,10,300,300\r\nNormPos=100,120,500,620\r\n"
                       "MinMaxPos" +
                       other + "=1,1,1,1\r\nMinMaxPos=-1,-1,-4,-4\r\n");
        auto program = startShown();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QCOMPARE(form->pos(), QPoint(100, 120));
        QCOMPARE(form->size(), QSize(392, 473));
        closeAndDestroy(program);
        QCOMPARE(key("NormPos" + other), "10,10,300,300");
        QCOMPARE(key("NormPos" + screenSuffix()), "100,120,500,620");
        QCOMPARE(key("NormPos"), "100,120,500,620");
    }

    void otherPixelsPerInchRestoresTheStateOnly() {
        writePlacement("PixelsPerInch=" + std::to_string(pixelsPerInch() + 24) +
                       "\r\nShowCmd=3\r\nNormPos=100,120,500,620\r\n");
        auto program = startShown();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QVERIFY(form->isMaximized());
        form->showNormal();
        QTRY_COMPARE(form->pos(), QPoint(688, 324));
        QCOMPARE(form->size(), QSize(588, 575));
        closeAndDestroy(program);
        QCOMPARE(key("PixelsPerInch"), std::to_string(pixelsPerInch()));
        QCOMPARE(key("NormPos"), "688,324,1284,926");
    }

    void normPosTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<QSize>("size");
        // Sizes lose the assumed frame of 8 x 27; a client area keeps at least one pixel each way.
        QTest::newRow("runs of separators") << "10,,20 30,40" << QPoint(10, 20) << QSize(12, 1);
        QTest::newRow("left equal to right") << "100,100,100,500" << QPoint(688, 324) << QSize(588, 575);
        QTest::newRow("two fields") << "500,300" << QPoint(500, 300) << QSize(776, 599);
        QTest::newRow("non-numbers") << "x,350,900,y" << QPoint(688, 350) << QSize(204, 549);
        QTest::newRow("hexadecimal") << "0x10,0x20,0x210,0x220" << QPoint(16, 32) << QSize(504, 485);
        QTest::newRow("off every screen") << "-5000,-5000,-4500,-4500" << QPoint(0, 0) << QSize(492, 473);
        // No larger than the desktop, whatever the numbers.
        QTest::newRow("huge size") << "0,0,2147483647,2147483647" << QPoint(0, 0) << desktop();
        QTest::newRow("whole integer range")
            << "-2147483648,-2147483648,2147483647,2147483647" << QPoint(0, 0) << desktop();
        QTest::newRow("far left edge") << "-2000000000,100,2000000000,200" << QPoint(0, 100)
                                       << QSize(desktop().width(), 73);
    }
    void normPosTexts() {
        QFETCH(QString, text);
        QFETCH(QPoint, pos);
        QFETCH(QSize, size);
        writePlacement("NormPos=" + text.toStdString() + "\r\n");
        auto program = startShown();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QCOMPARE(form->pos(), pos);
        QCOMPARE(form->size(), size);
        QCOMPARE(form->windowState(), Qt::WindowNoState);
    }

    void versionBelowZeroRestoresNothingAndIsSavedAsZero() {
        writePlacement("FormVersion=-1\r\nShowCmd=3\r\nNormPos=10,20,410,520\r\n");
        auto program = startShown();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        QVERIFY(form->placement().restored());
        QCOMPARE(form->windowState(), Qt::WindowNoState);
        QCOMPARE(form->pos(), QPoint(688, 324));
        QCOMPARE(form->size(), QSize(588, 575));
        closeAndDestroy(program);
        QCOMPARE(key("FormVersion"), "0");
        QCOMPARE(key("ShowCmd"), "1");
        QCOMPARE(key("NormPos"), "688,324,1284,926");
    }

    // Runs the program's own sequence: start, event loop until the window is closed, destruction.
    void unwritableFileShowsThreeErrorsAndTheProgramStillEnds() {
        const std::string before = "[formplacement]\r\nNormPos=40,30,440,530\r\n";
        writePlacement("NormPos=40,30,440,530\r\n");
        chmod(placementPath().c_str(), 0444);

        QString texts[3];
        QMessageBox::Icon icons[3] = {};
        for (int i = 0; i < 3; ++i) {
            ModalAnswerer::acceptMessageBox(&texts[i], nullptr, &icons[i]);
        }
        auto program = start();
        QVERIFY(program);
        MainWindow* form = &program->mainWindow();
        form->show();
        QTimer::singleShot(100, form, [form] { form->close(); });
        QTimer guard; // a loop that never ends fails the test instead of hanging it
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QApplication::exit(99); });
        guard.start(20000);
        const int code = QApplication::exec();
        guard.stop();
        QVERIFY(!form->isVisible());
        program.reset();

        QCOMPARE(code, 0);
        QVERIFY(ModalAnswerer::idle());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(texts[i], QStringLiteral("Unable to write to vurirazev.ini."));
            QCOMPARE(icons[i], QMessageBox::Critical);
        }
        QCOMPARE(TempDir::readFile(placementPath()), before);
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
