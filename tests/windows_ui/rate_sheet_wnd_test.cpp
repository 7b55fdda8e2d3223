// The statistics window (rate sheet) in the real main window on a CQ WW log: reached from
// the Windows menu, its three tabs drawn (PNG of each), the Log tab's kinds greyed as the
// contest allows, and "Copy as text" with its SYLK sheet.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "log/store/qso_record.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"
#include "windows/summary/rate_sheet_data.h"
#include "windows/summary/targets_file.h"
#include "windows/ui/rate_sheet_wnd.h"
#include "menu_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

void pump(int ms = 100)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

using qxtest::findCommand;

// The program started on a CQ WW log of the given QSOs, with its statistics window shown
// through the Windows menu (unless told not to show it).
struct Sheet {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    CRateSheetWnd* w = nullptr;

    explicit Sheet(const std::vector<lifecycle::Qso>& qsos, int contest = 0, const std::string& ini = "",
                   bool shown = true)
    {
        const std::string root = dir.path() + "root/";
        if (!ini.empty())
            qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", ini);
        std::string header = lifecycle::cqwwHeader();
        if (contest)
            std::memcpy(header.data() + 388, &contest, sizeof contest);
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
        const std::string log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog(qsos, header));
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        if (!frame)
            return;
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 10000)
            pump(20);
        if (shown)
            show();
    }
    void show()
    {
        w = static_cast<CRateSheetWnd*>(frame->GetChildWindow(QX_WND_RATESHEET));
        if (w && !w->isVisible())
            frame->OnCommand(32786); // Windows > Statistics
        pump();
    }
    ~Sheet()
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void command(int id)
    {
        QMenu menu;
        w->BuildMenu(menu);
        QAction* a = findCommand(menu, id);
        ASSERT_NE(a, nullptr) << id;
        ASSERT_TRUE(a->isEnabled()) << id;
        a->trigger();
        pump(30);
    }
    bool enabled(int id)
    {
        QMenu menu;
        w->BuildMenu(menu);
        QAction* a = findCommand(menu, id);
        return a && a->isEnabled();
    }
    std::string copyText()
    {
        command(CRateSheetWnd::CMD_COPY_TEXT);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data ? data->text().toStdString() : std::string();
    }
    std::string sylk()
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data ? data->data(QStringLiteral("application/x-openoffice-sylk;windows_formatname=\"Sylk\"")).toStdString()
                    : std::string();
    }
    void save(const char* name) { w->grab().save(QString::fromLatin1(name)); }
};

TEST(RateSheetWindow, TabsDrawAndCopyAsTextWithSylk)
{
    Sheet sheet(lifecycle::cqwwQsos(300));
    ASSERT_TRUE(sheet.frame && sheet.frame->IsLogOpen());
    CRateSheetWnd* w = sheet.w;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->TabCount(), 3);
    for (int tab = 0; tab < 3; ++tab) {
        w->SelectTab(tab);
        pump(50);
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        image.save(QString::fromStdString("ratesheet" + std::to_string(tab) + ".png"));
    }
    w->SelectTab(CRateSheetWnd::TAB_LOG);
    // A colour changed in the colours dialog shows at the next paint.
    auto countOf = [w](QRgb rgb) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == rgb;
        return n;
    };
    EXPECT_EQ(countOf(qRgb(0x12, 0x34, 0x56)), 0);
    w->SetColor(0x12, 0x34, 0x56, 5); // "Default data"
    pump(30);
    EXPECT_GT(countOf(qRgb(0x12, 0x34, 0x56)), 1000);
    QMenu menu;
    w->BuildMenu(menu);
    EXPECT_TRUE(findCommand(menu, CRateSheetWnd::KindCommand(0))->isChecked());
    EXPECT_FALSE(findCommand(menu, CRateSheetWnd::KindCommand(5))->isEnabled()); // QTC outside WAE
    EXPECT_FALSE(findCommand(menu, CRateSheetWnd::KindCommand(10))->isEnabled()); // km outside locator contests
    const std::string text = sheet.copyText();
    EXPECT_NE(text.find("| Hr |          |\r\n-----------------\r\n| 00 |       60 |\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("|    |      300 |\r\n"), std::string::npos) << text;
    const std::string sylk = sheet.sylk();
    EXPECT_EQ(sylk.rfind("ID;Quoxtera\r\nC;Y2;X1;K0\r\nC;Y2;X2;K60\r\n", 0), 0u) << sylk.substr(0, 80);
    const std::string end = "C;Y1;X1;K\"Hr\"\r\nE\r\n";
    EXPECT_TRUE(sylk.size() > end.size() && sylk.substr(sylk.size() - end.size()) == end) << sylk;
}

// "All (detailed)" bands: stacked bars with a legend, and a table with a column per band,
// the row totals and the column totals; the same breakdown on the Continents tab gives
// one 100 % bar and one table row per band. Points grey every breakdown.
TEST(RateSheetWindow, BandBreakdownsOnLogAndContinentsTabs)
{
    Sheet sheet(lifecycle::cqwwQsos(300));
    ASSERT_NE(sheet.w, nullptr);
    sheet.command(32952); // Band > All (detailed)
    EXPECT_EQ(sheet.w->LogBandChoice(), CRateSheetWnd::CHOICE_DETAILED);
    sheet.save("ratesheet_bands.png");
    std::string text = sheet.copyText();
    EXPECT_NE(text.find("F5XYZ\r\nBy band - All modes\r\nQSOs (with dupes) - By time\r\n"), std::string::npos) << text;
    // Six contest bands, each a column, then the row total.
    const size_t header = text.find("| Hr |");
    ASSERT_NE(header, std::string::npos);
    const std::string first = text.substr(header, text.find("\r\n", header) - header);
    EXPECT_EQ(first.size(), 6u + 6 * 11 + 11) << first;
    EXPECT_NE(first.find("   Total  |"), std::string::npos) << first;
    EXPECT_NE(text.find(" 60 |\r\n| 01 |"), std::string::npos) << text; // hour 0 row total
    EXPECT_NE(text.find("      300 |\r\n\r\nPowered by"), std::string::npos) << text; // grand total
    std::string sylk = sheet.sylk();
    EXPECT_NE(sylk.find("C;Y3;X1;K\"00\"\r\n"), std::string::npos) << sylk.substr(0, 200);
    EXPECT_NE(sylk.find("C;Y1;X8;K\"TOTAL\"\r\n"), std::string::npos);

    // Kinds over the whole log only: choosing Points resets and greys the breakdowns.
    if (sheet.enabled(CRateSheetWnd::KindCommand(8))) {
        sheet.command(CRateSheetWnd::KindCommand(8));
        EXPECT_EQ(sheet.w->LogBandChoice(), CRateSheetWnd::CHOICE_TOTAL);
        EXPECT_FALSE(sheet.enabled(32952));
        EXPECT_FALSE(sheet.enabled(CRateSheetWnd::CMD_FIRST_BAND + 9));
        EXPECT_TRUE(sheet.enabled(32951));
    }

    sheet.w->SelectTab(CRateSheetWnd::TAB_CONTINENTS);
    sheet.command(CRateSheetWnd::CMD_CONTINENT_BAND + 1); // Band > Detailed
    sheet.save("ratesheet_continent_bands.png");
    text = sheet.copyText();
    EXPECT_NE(text.find("| Band |   ??   |   EU   |"), std::string::npos) << text;
    // One row per contest band, the shares of each adding to 100 %.
    size_t rows = 0;
    for (size_t at = text.find("\r\n| "); at != std::string::npos; at = text.find("\r\n| ", at + 2))
        ++rows;
    EXPECT_EQ(rows, 7u) << text; // the header and six bands
    EXPECT_FALSE(sheet.enabled(CRateSheetWnd::CMD_CONTINENT_TIME));
}

// "Overall" for a band without a QSO draws no bar and lists no hour.
TEST(RateSheetWindow, OverallForABandWithoutQsoIsEmpty)
{
    std::vector<lifecycle::Qso> qsos;
    for (const lifecycle::Qso& q : lifecycle::cqwwQsos(200))
        if (q.band != 9)
            qsos.push_back(q);
    Sheet sheet(qsos);
    ASSERT_NE(sheet.w, nullptr);
    sheet.command(CRateSheetWnd::CMD_OVERALL);
    sheet.command(CRateSheetWnd::CMD_FIRST_BAND + 9); // 10 m
    EXPECT_EQ(sheet.w->LogBandChoice(), CRateSheetWnd::CHOICE_ONE);
    const std::string text = sheet.copyText();
    EXPECT_NE(text.find("All modes\r\nQSOs (with dupes) - Overall\r\n\r\n| Hr |          |\r\n-----------------\r\n"
                        "-----------------\r\n\r\n"),
              std::string::npos)
        << text;
    sheet.command(CRateSheetWnd::CMD_FIRST_BAND + 7); // 15 m has QSOs
    EXPECT_NE(sheet.copyText().find("| 00 |"), std::string::npos);
}

// A score past a million shows in thousands with " (kPts)" in the title.
TEST(RateSheetWindow, PointsPastAMillionInKiloPoints)
{
    std::vector<lifecycle::Qso> qsos = lifecycle::cqwwQsos(4000);
    for (size_t i = 0; i < qsos.size(); ++i) {
        // Every call new, so that no QSO is a dupe.
        std::string suffix;
        for (size_t n = i; suffix.size() < 3; n /= 26)
            suffix += char('A' + n % 26);
        qsos[i].call = qsos[i].call.substr(0, qsos[i].call.find_first_of("0123456789") + 1) + suffix;
        qsos[i].time = lifecycle::kStart + 30 * int64_t(i);
    }
    Sheet sheet(qsos);
    ASSERT_NE(sheet.w, nullptr);
    ASSERT_TRUE(sheet.enabled(CRateSheetWnd::KindCommand(8)));
    sheet.command(CRateSheetWnd::KindCommand(8));
    sheet.command(CRateSheetWnd::CMD_OVERALL);
    const int last = RATESHEET_lastHourWithQso(48, -1, -1);
    const int score = RATESHEET_getValueUpToHour(8, last, -1, -1);
    ASSERT_GE(score, 1000000);
    const std::string text = sheet.copyText();
    EXPECT_TRUE(sheet.w->IsKiloPoints());
    EXPECT_NE(text.find("Points (kPts) - Overall"), std::string::npos) << text;
    char row[40];
    std::snprintf(row, sizeof row, "| %02d | %8d |\r\n", last % 24, score / 1000);
    EXPECT_NE(text.find(row), std::string::npos) << row << text;
    sheet.save("ratesheet_kpts.png");
    // Average points per QSO are kept in hundredths and shown with two decimals.
    sheet.command(CRateSheetWnd::KindCommand(9));
    const int average = RATESHEET_getValueUpToHour(9, last, -1, -1);
    std::snprintf(row, sizeof row, "| %02d | %8.2f |\r\n", last % 24, average / 100.0);
    EXPECT_NE(sheet.copyText().find(row), std::string::npos) << row;
    EXPECT_EQ(sheet.sylk().find("K" + std::to_string(average) + "\r\n"), std::string::npos);
}

// "Load a targets file..." opens in the name "*.obf" with "obf" as the default extension
// and loads the chosen plan.
TEST(RateSheetWindow, LoadTargetsFileThroughTheDialog)
{
    Sheet sheet(lifecycle::cqwwQsos(300));
    ASSERT_NE(sheet.w, nullptr);
    const std::string plan = sheet.dir.file("plan.obf");
    qxtest::writeFile(plan, "TITLE My plan\n0 QSO 50\n1 QSO 110\n2 QSO 170\n3 QSO 230\n");
    QString name, suffix;
    qxtest::onModal<QFileDialog>([&](QFileDialog* d) {
        suffix = d->defaultSuffix();
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name = edit ? edit->text() : QString();
        if (edit)
            edit->setText(QString::fromStdString(plan));
        static_cast<QDialog*>(d)->accept();
    });
    sheet.command(CRateSheetWnd::CMD_LOAD_TARGETS);
    EXPECT_EQ(suffix.toStdString(), "obf");
    EXPECT_EQ(name.toStdString(), "*.obf");
    EXPECT_EQ(TARGETS_getTitle(), "My plan");
    sheet.w->SelectTab(CRateSheetWnd::TAB_TARGETS);
    pump(30);
    sheet.save("ratesheet_difference.png");
    // The differences stop at the last hour with a QSO (hour 4: 300 QSOs, the plan's last 230).
    const std::string difference = sheet.copyText();
    EXPECT_NE(difference.find("| 00 |       10 |\r\n| 01 |       10 |"), std::string::npos) << difference;
    EXPECT_NE(difference.find("| 04 |       70 |\r\n-----"), std::string::npos) << difference;
    sheet.command(CRateSheetWnd::CMD_HOURLY_COMPARISON);
    sheet.save("ratesheet_targets.png");
    EXPECT_NE(sheet.copyText().find("| Hr |      Log |  Targets |\r\n"), std::string::npos);
}

// A V/UHF contest has no Continents tab (a stored one opens the Log tab) and offers the
// distances; an HF DXpedition has no Targets tab and no points.
TEST(RateSheetWindow, TabsAndKindsFollowTheContest)
{
    {
        Sheet sheet({}, 1, "[RateSheet]\nTab=2\n"); // IARU V/UHF
        ASSERT_NE(sheet.w, nullptr);
        EXPECT_EQ(sheet.w->TabCount(), 2);
        EXPECT_EQ(sheet.w->CurrentTab(), CRateSheetWnd::TAB_LOG);
        EXPECT_TRUE(sheet.enabled(CRateSheetWnd::KindCommand(10)));
        EXPECT_FALSE(sheet.enabled(CRateSheetWnd::KindCommand(3)));
    }
    Sheet sheet({}, 400, "[RateSheet]\nTab=1\nData=8\n");
    ASSERT_NE(sheet.w, nullptr);
    EXPECT_EQ(sheet.w->CurrentTab(), CRateSheetWnd::TAB_LOG);
    EXPECT_EQ(sheet.w->LogKind(), 0); // points are not counted: the stored kind falls back
    for (int kind : {7, 8, 9})
        EXPECT_FALSE(sheet.enabled(CRateSheetWnd::KindCommand(kind))) << kind;
}

// The band and mode of the "one band/mode" choices are settled as the log opens, the
// window created or not: shown later, after the entry went to another band, the window
// keeps the band of the open.
TEST(RateSheetWindow, StoredChoicesAreSettledAtTheOpenNotAtTheFirstShow)
{
    Sheet sheet(lifecycle::cqwwQsos(30), 0, "", false);
    ASSERT_TRUE(sheet.frame && sheet.frame->IsLogOpen());
    EXPECT_EQ(sheet.frame->ExistingChildWindow(QX_WND_RATESHEET), nullptr);
    const int openBand = LOG_getEntryBandId();
    ASSERT_GE(openBand, 0);
    EXPECT_EQ(LOG_getHeader()->nRateSheetBand, openBand);
    EXPECT_EQ(LOG_getHeader()->nRateSheetMode, LOG_getEntryModeId());

    auto* entry = reinterpret_cast<QWidget*>(sheet.frame->EntryWindow());
    for (const char* khz : {"7025", "14025"})
        if (LOG_getEntryBandId() == openBand) {
            QTest::keyClicks(entry, QString::fromLatin1(khz));
            QTest::keyClick(entry, Qt::Key_Return);
            pump(50);
        }
    ASSERT_NE(LOG_getEntryBandId(), openBand);
    sheet.show();
    ASSERT_NE(sheet.w, nullptr);
    EXPECT_TRUE(sheet.w->isVisible());
    EXPECT_EQ(LOG_getHeader()->nRateSheetBand, openBand);
}

// The window keeps its picture and draws again only what a change touched: a QSO from the
// LAN in the last hour draws that hour's bar alone. After a run of changes (QSOs from the
// LAN, edited and deleted, a colour, the data kind and breakdown, the tab) it shows what a
// window opened afresh on the same log shows.
TEST(RateSheetWindow, DrawsAgainOnlyWhatChangedAndShowsWhatAFreshWindowShows)
{
    Sheet sheet(lifecycle::cqwwQsos(270)); // 60 QSOs in each of the first four hours, 30 in the fifth
    CRateSheetWnd* w = sheet.w;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    w->repaint();
    w->repaint();
    EXPECT_TRUE(w->LastDrawn().isEmpty()) << "drawn again with nothing changed";
    uint32_t unique = 900000;
    // Another station's QSO, a few seconds after one of the log (-1: the last).
    auto fromLan = [&unique](const char* call, int after, int seconds) {
        return lifecycle::addLanQso(call, after, seconds, ++unique);
    };
    ASSERT_EQ(fromLan("N1AAA", -1, 20), 1);
    w->repaint();
    const QRect drawn = w->LastDrawn().boundingRect();
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_LT(drawn.width(), w->ClientRect().width() / 10) << "more than the fifth hour's bar";
    EXPECT_GT(drawn.top(), w->ClientRect().top() + 3 * w->LineHeight()) << "the title";
    pump(30);

    auto fresh = [&](const std::function<void(CRateSheetWnd&)>& sameAs) {
        CRateSheetWnd other;
        EXPECT_TRUE(other.Create(reinterpret_cast<QWidget*>(sheet.frame->EntryWindow()))); // where the main window puts its own
        other.resize(w->size());
        other.show();
        other.SelectTab(w->CurrentTab());
        if (sameAs)
            sameAs(other);
        other.repaint();
        return other.grab(other.ClientRect()).toImage();
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a QSO from the LAN in a full hour (a new maximum)", [&] { fromLan("N2BBB", 100, 5); }},
        {"a QSO moved to another hour", [] { LOG_changeQso(10, [](tagQSO_v4& q) { q.lgmtTime += 3 * 3600; }, 1); }},
        {"a QSO deleted",
         [] {
             LOG_deleteQso(3);
             platform::postMessage(platform::WM_APP, QX_REFRESH_ALL);
         }},
        {"by band", [&] { sheet.command(CRateSheetWnd::CMD_BAND_TOTAL + 1); }},
        {"a QSO from the LAN by band", [&] { fromLan("N3CCC", -1, 20); }},
        {"QSO points overall",
         [&] {
             sheet.command(CRateSheetWnd::CMD_BAND_TOTAL);
             sheet.command(CRateSheetWnd::KindCommand(7));
             sheet.command(CRateSheetWnd::CMD_OVERALL);
         }},
        {"a colour", [w] { w->SetColor(0x12, 0x34, 0x56, 5); }},
        {"the continents", [w] { w->SelectTab(CRateSheetWnd::TAB_CONTINENTS); }},
        {"a QSO from the LAN on the continents", [&] { fromLan("N4DDD", -1, 5); }},
    };
    for (const Change& c : changes) {
        c.apply();
        w->repaint();
        pump(30);
    }
    EXPECT_EQ(w->grab(w->ClientRect()).toImage(), fresh([](CRateSheetWnd& other) { other.SetColor(0x12, 0x34, 0x56, 5); }));
    w->SelectTab(CRateSheetWnd::TAB_LOG);
    w->repaint();
    EXPECT_EQ(w->grab(w->ClientRect()).toImage(), fresh([](CRateSheetWnd& other) { other.SetColor(0x12, 0x34, 0x56, 5); }));
}

} // namespace
