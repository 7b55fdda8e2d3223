// The dialogs of the whole-log operations over real log files: the cleaning choices and
// their report, the typed confirmation of clearing and the CLEARLOG command through it
// in the main window started as main does, and the merge dialog's list (Add, drop,
// Remove, Master) and its merge under a progress window.
#include "log/housekeeping_fixture.h"

#include "app/ui/main_frame.h"
#include "foundation/ui/list_controls.h"
#include "log/entry/entry_store.h"
#include "log/ui/log_cleaning_dlgs.h"
#include "log/ui/merge_dlg.h"
#include "station/entry_state.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>

using namespace housekeeping;

namespace {

using qxtest::onModal;
using qxtest::waitFor;

// Runs the action on the first modal dialog of kind T that comes up within the time (the
// command that opens it may be posted first).
template <typename T>
void whenModal(std::function<void(T*)> action, int ms = 3000)
{
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, clock, action, ms] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            action(d);
        } else if (clock->elapsed() > ms) {
            poll->stop();
            ADD_FAILURE() << "no modal dialog of the expected kind";
        } else {
            return;
        }
        poll->deleteLater();
        delete clock;
    });
    poll->start(20);
}

void clickOk(QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

QPushButton* validateButton(CClearLogDlg* d)
{
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "Validate")
            return b;
    return nullptr;
}

struct Housekeeping : lifecycle::LifecycleTest {
    void TearDown() override
    {
        CMergeDlg::ChooseFilesHook() = {};
        LifecycleTest::TearDown();
    }
    std::string log = path("CQWW.qx4");
};

} // namespace

// The choices reach the cleaning and the report asks about loading: Yes gives true,
// No false; Cancel or OK with nothing ticked leave the file and make no copy.
TEST_F(Housekeeping, CleaningRunsWithTheTickedChoicesAndAsksToLoad)
{
    const std::string old = logOf({{"DL1AB"}, {"F5XYZ", 0, 2}, {"K1ZZ", QSO_FLAG_DUPE, 3}, {"G3ABC/QRP", 0, 4}});
    qxtest::writeFile(log, old);
    for (int id : {0, -1}) {
        onModal<CCleanLogSettingsDlg>([id](CCleanLogSettingsDlg* d) { id ? d->reject() : clickOk(d); });
        EXPECT_FALSE(CLEANLOG_run(log));
        EXPECT_EQ(qxtest::readFile(log), old);
        EXPECT_FALSE(std::filesystem::exists(path("CQWW.BAK")));
    }
    EXPECT_TRUE(boxes.boxes.empty());

    for (int answer : {platform::IDNO, platform::IDYES}) {
        qxtest::writeFile(log, old);
        boxes.boxes.clear();
        boxes.answers = {answer};
        onModal<CCleanLogSettingsDlg>([](CCleanLogSettingsDlg* d) {
            d->Check(CCleanLogSettingsDlg::IDC_MYSELF)->setChecked(true);
            d->Check(CCleanLogSettingsDlg::IDC_QRP)->setChecked(true);
            clickOk(d);
        });
        EXPECT_EQ(CLEANLOG_run(log), answer == platform::IDYES);
        EXPECT_EQ(qxtest::readFile(log), logOf({{"DL1AB"}, {"K1ZZ", QSO_FLAG_DUPE, 3}, {"G3ABC", 0, 4}}));
        EXPECT_EQ(qxtest::readFile(path("CQWW.BAK")), old);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "1 QSO with my own callsign deleted.\n1 callsign(s) /QRP modified.\n"
                                       "Would you like to load this file?");
        EXPECT_EQ(boxes.boxes[0].flags, unsigned(platform::MB_YESNO | platform::MB_ICONINFORMATION));
    }
}

// Only "OK" exactly closes the confirmation; the edit takes at most ten characters.
TEST_F(Housekeeping, ClearingConfirmationClosesOnlyOnOkTypedExactly)
{
    CClearLogDlg dialog;
    dialog.show();
    QPushButton* validate = validateButton(&dialog);
    ASSERT_NE(validate, nullptr);
    for (const char* text : {"ok", "Ok", "OK ", " OK", "", "KO"}) {
        dialog.Edit()->clear();
        QTest::keyClicks(dialog.Edit(), QString::fromLatin1(text));
        validate->click();
        EXPECT_TRUE(dialog.isVisible()) << text;
        EXPECT_EQ(dialog.result(), 0) << text;
    }
    dialog.Edit()->clear();
    QTest::keyClicks(dialog.Edit(), QStringLiteral("OK"));
    validate->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.m_confirmation, "OK");
    dialog.Edit()->clear();
    QTest::keyClicks(dialog.Edit(), QStringLiteral("0123456789ABC"));
    EXPECT_EQ(dialog.Edit()->text(), QStringLiteral("0123456789"));
}

// CLEARLOG typed into the entry line of the running program asks for the confirmation;
// "ok" and Cancel keep the QSOs, "OK" leaves the header alone in the file, empties the
// QTC file and reopens the log with the entry's station flags kept.
TEST_F(Housekeeping, ClearlogCommandClearsTheLogAfterItsConfirmation)
{
    qxtest::writeFile(log, logOf({{"DL1AB"}, {"K1ZZ", 0, 2}, {"G3ABC", 0, 3}}));
    qxtest::writeFile(log + ".qtc", std::string(112 * 10, 'Q'));
    auto frame = qxtest::startQx(QxApp().GetDataRoot(), {QString::fromStdString(log)});
    ASSERT_TRUE(frame);
    ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }, 5000));
    ASSERT_EQ(LOG_getQsoCount(), 3);
    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    // Types the confirmation and presses Validate, then Cancel when the dialog stays.
    auto clearlog = [&](const char* confirmation) {
        bool seen = false;
        whenModal<CClearLogDlg>([&seen, confirmation](CClearLogDlg* d) {
            seen = true;
            QTest::keyClicks(d->Edit(), QString::fromLatin1(confirmation));
            validateButton(d)->click();
            if (d->isVisible())
                d->reject();
        });
        QTest::keyClicks(entry, QStringLiteral("CLEARLOG"));
        QTest::keyClick(entry, Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return seen; }));
        qxtest::settle(100);
    };

    clearlog("ok");
    EXPECT_TRUE(frame->IsLogOpen());
    EXPECT_EQ(LOG_getQsoCount(), 3);
    EXPECT_EQ(recordsOf(qxtest::readFile(log)).size(), 3u);

    LOG_setStationFlags(2);
    clearlog("OK");
    ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
    EXPECT_EQ(LOG_getQsoCount(), 0);
    const std::string after = qxtest::readFile(log);
    ASSERT_EQ(after.size(), kHeader);
    EXPECT_STREQ(after.c_str() + offsetof(tagLOG_HEADER, szMyCall), "F5XYZ");
    EXPECT_EQ(qxtest::readFile(log + ".qtc"), "");
    EXPECT_EQ(LOG_getEntryStationFlags(), 2);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
}

// Add takes the chosen files of one contest; a file of another contest alone is refused,
// among several it is skipped (Yes) or undoes the whole Add (No).
TEST_F(Housekeeping, MergeListAddRefusesOtherContests)
{
    std::string other = lifecycle::cqwwHeader();
    lifecycle::putValue<int32_t>(other, offsetof(tagLOG_HEADER, nContestId), 100);
    const std::string a = path("A.qx4"), b = path("B.qx4"), c = path("C.qx4"), x = path("X.qx4");
    for (const std::string& p : {a, b, c})
        qxtest::writeFile(p, logOf({{"DL1AB"}}));
    qxtest::writeFile(x, logOf({{"DL1AB"}}, other));
    QStringList chosen;
    QString startFolder;
    CMergeDlg::ChooseFilesHook() = [&](QWidget*, const QString& folder, const QString&) {
        startFolder = folder;
        return chosen;
    };
    auto paths = [](CMergeDlg& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.List()->count(); ++i)
            out.push_back(d.List()->GetPath(i));
        return out;
    };
    CMergeDlg dialog;
    chosen = {QString::fromStdString(a)};
    dialog.OnAdd();
    EXPECT_EQ(dialog.AddFolder(), dir.path().substr(0, dir.path().size() - 1));
    chosen = {QString::fromStdString(x)};
    dialog.OnAdd();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unable to merge files for which rules are different");
    EXPECT_EQ(startFolder.toStdString(), dialog.AddFolder());

    boxes.boxes.clear();
    boxes.answers = {platform::IDYES};
    chosen = {QString::fromStdString(b), QString::fromStdString(x), QString::fromStdString(c)};
    dialog.OnAdd();
    EXPECT_EQ(paths(dialog), (std::vector<std::string>{a, b, c}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unable to merge " + x +
                                       " because the rules are different from the other files.\n\n Do you want to "
                                       "skip this file?");

    CMergeDlg fresh;
    boxes.answers = {platform::IDNO};
    chosen = {QString::fromStdString(a), QString::fromStdString(b), QString::fromStdString(x), QString::fromStdString(c)};
    fresh.OnAdd();
    EXPECT_TRUE(paths(fresh).empty());
    // The list's contest is taken anew from the next first file.
    chosen = {QString::fromStdString(x)};
    fresh.OnAdd();
    EXPECT_EQ(paths(fresh), std::vector<std::string>{x});
    EXPECT_EQ(fresh.ContestId(), 100);
}

// Drops: a text file is passed over without a word; logs come in. Remove and Master are
// enabled by a selection; Master moves the selected file to the top.
TEST_F(Housekeeping, MergeListDropsRemoveAndMaster)
{
    const std::string a = path("A.qx4"), b = path("B.qx4"), c = path("C.qx4"), text = path("notes.txt");
    for (const std::string& p : {a, b, c})
        qxtest::writeFile(p, logOf({{"DL1AB"}}));
    qxtest::writeFile(text, "some notes\n");
    CMergeDlg dialog;
    dialog.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(text)), QUrl::fromLocalFile(QString::fromStdString(a)),
                  QUrl::fromLocalFile(QString::fromStdString(b)), QUrl::fromLocalFile(QString::fromStdString(c))});
    // As a drag arrives: it enters the dialog, then drops there.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drop);
    ASSERT_EQ(dialog.List()->count(), 3);
    EXPECT_TRUE(boxes.boxes.empty());

    QPushButton* remove = dialog.Button(CMergeDlg::IDC_REMOVE);
    QPushButton* master = dialog.Button(CMergeDlg::IDC_MASTER);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(master->isEnabled());
    dialog.List()->setCurrentRow(2);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(master->isEnabled());
    master->click();
    EXPECT_EQ(dialog.List()->GetPath(0), c);
    EXPECT_EQ(dialog.List()->GetPath(1), a);
    dialog.List()->setCurrentRow(1);
    remove->click();
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->GetPath(1), b);
    EXPECT_FALSE(remove->isEnabled());
    // Nothing is selected after a removal: Master does nothing then.
    master->click();
    EXPECT_EQ(dialog.List()->GetPath(0), c);
    dialog.List()->setCurrentRow(0);
    dialog.List()->clearSelection();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(master->isEnabled());
    // A first dropped file of another contest ends the drop with its message.
    std::string other = lifecycle::cqwwHeader();
    lifecycle::putValue<int32_t>(other, offsetof(tagLOG_HEADER, nContestId), 100);
    const std::string x = path("X.qx4"), d = path("D.qx4");
    qxtest::writeFile(x, logOf({{"DL1AB"}}, other));
    qxtest::writeFile(d, logOf({{"DL1AB"}}));
    dialog.OnDropFiles({x, d});
    EXPECT_EQ(dialog.List()->count(), 2);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unable to merge files for which rules are different");
}

// OK merges into the first file under the progress window and ends the dialog with the
// master's path and the load box for the caller; the conflicts are announced.
TEST_F(Housekeeping, MergeDialogMergesIntoTheMasterAndEndsWithItsPath)
{
    const std::string a = path("A.qx4"), b = path("B.qx4");
    qxtest::writeFile(a, logOf({{"DL1AB", 0, 1, kStart + 60}, {"K1ZZ", 0, 2, kStart}}));
    qxtest::writeFile(b, logOf({{"DL1AB", 0, 1, kStart + 120}, {"G3ABC", 0, 3, kStart + 30}}));
    CMergeDlg::ChooseFilesHook() = [&](QWidget*, const QString&, const QString&) {
        return QStringList{QString::fromStdString(a), QString::fromStdString(b)};
    };
    CMergeDlg dialog;
    onModal<CMergeDlg>([](CMergeDlg* d) {
        clickOk(d); // an empty list: nothing happens
        if (!d->isVisible())
            return;
        d->Button(CMergeDlg::IDC_ADD)->click();
        d->LoadMasterCheck()->setChecked(true);
        clickOk(d);
    });
    EXPECT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.m_masterPath, a);
    EXPECT_EQ(dialog.m_loadMaster, 1);
    EXPECT_EQ(qxtest::readFile(a), logOf({{"K1ZZ", 0, 2, kStart},
                                          {"G3ABC", 0, 3, kStart + 30},
                                          {"DL1AB", 0, 1, kStart + 60}}));
    EXPECT_EQ(qxtest::readFile(path("A.BAK")).size(), kHeader + 2 * kRecord);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find(path("A.merge")), std::string::npos);
    EXPECT_NE(qxtest::readFile(path("A.merge")).find("[B.qx4]"), std::string::npos);
}
