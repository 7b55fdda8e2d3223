// The edit controls in a real dialog, typed into and pasted into as a user does: what the
// callsign, frequency and split fields let through, every paste road taking the paste
// filter, the decimal spin's clamped steps and the shortened path display.
#include "foundation/ui/edit_controls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct EditControls : ::testing::Test {
    std::unique_ptr<QDialog> dialog = std::make_unique<QDialog>();
    CCallsignEdit* call = new CCallsignEdit(dialog.get());
    CFrequencyEdit* freq = new CFrequencyEdit(dialog.get());
    CFrequencyAndOffsetEdit* split = new CFrequencyAndOffsetEdit(dialog.get());

    void SetUp() override
    {
        call->setGeometry(10, 10, 120, 24);
        freq->setGeometry(10, 40, 120, 24);
        split->setGeometry(10, 70, 120, 24);
        dialog->resize(400, 300);
        dialog->show();
    }
    static void typeInto(QLineEdit* e, const char* text) { QTest::keyClicks(e, QString::fromLatin1(text)); }
    static void pasteWith(QLineEdit* e, const QString& clip, Qt::Key key, Qt::KeyboardModifiers m)
    {
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(e, key, m);
    }
};

} // namespace

TEST_F(EditControls, CallsignFieldUpperCasesAndRefusesWhatNoCallsignHolds)
{
    typeInto(call, "dl/f5xyz/p/- x");
    EXPECT_EQ(call->text(), "DL/F5XYZ/PX"); // third slash, hyphen and blank refused
    // A selection holding a slash lets a new one replace it.
    call->setSelection(0, 3);
    typeInto(call, "/");
    EXPECT_EQ(call->text(), "/F5XYZ/PX");
    // Text the program sets is its own business.
    call->setText("f5 xyz");
    EXPECT_EQ(call->text(), "f5 xyz");
}

TEST_F(EditControls, FrequencyFieldKeepsOnePointAndOneDecimal)
{
    typeInto(freq, "14025,55");
    EXPECT_EQ(freq->text(), "14025.5"); // the comma is a point, the second decimal refused
    freq->setSelection(6, 1);
    typeInto(freq, "7");
    EXPECT_EQ(freq->text(), "14025.7"); // a selected decimal is replaced
    freq->setCursorPosition(5);
    typeInto(freq, ".,");
    EXPECT_EQ(freq->text(), "14025.7"); // no second point before the first
    freq->setCursorPosition(0);
    typeInto(freq, "1-");
    EXPECT_EQ(freq->text(), "114025.7"); // digits before the point; no sign here

    typeInto(split, "5,5");
    typeInto(split, "+");
    EXPECT_EQ(split->text(), "5.5"); // a sign only at the start
    split->setCursorPosition(0);
    typeInto(split, "-");
    EXPECT_EQ(split->text(), "-5.5");
    split->setCursorPosition(0);
    typeInto(split, "+");
    EXPECT_EQ(split->text(), "-5.5"); // a second sign only over a selection
    split->setSelection(0, 1);
    typeInto(split, "+");
    EXPECT_EQ(split->text(), "+5.5");
}

TEST_F(EditControls, EveryPasteRoadTakesThePasteFilter)
{
    pasteWith(call, "f5xyz", Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(call->text(), ""); // lower case: unusable, not upper-cased
    pasteWith(call, "F5XYZ\n", Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(call->text(), ""); // a trailing line end
    pasteWith(call, "F5XYZ", Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(call->text(), "F5XYZ");
    EXPECT_EQ(call->cursorPosition(), 5);

    pasteWith(freq, "14025.123", Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(freq->text(), "14025.1");
    EXPECT_EQ(freq->cursorPosition(), 7);

    // The context menu's Paste.
    auto pasteFromMenu = [](CFilteredEdit* e, const QString& clip) {
        QGuiApplication::clipboard()->setText(clip);
        std::unique_ptr<QMenu> menu(e->CreateContextMenu());
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String("edit-paste"))
                paste = a;
        ASSERT_NE(paste, nullptr);
        paste->trigger();
    };
    split->clear();
    pasteFromMenu(split, "-5");
    EXPECT_EQ(split->text(), ""); // a sign makes the text no frequency
    pasteFromMenu(split, "3.25");
    EXPECT_EQ(split->text(), "3.2");
    call->clear();
    pasteFromMenu(call, "dl/f5xyz");
    EXPECT_EQ(call->text(), "");
    pasteFromMenu(call, "DL/F5XYZ");
    EXPECT_EQ(call->text(), "DL/F5XYZ");
}

TEST(DoubleSpin, StepsTheEditBeforeItAndClampsAtBothEnds)
{
    QDialog dialog;
    auto* orphan = new CDoubleSpinButtonCtrl(&dialog); // nothing before it
    auto* edit = new QLineEdit(&dialog);
    auto* spin = new CDoubleSpinButtonCtrl(&dialog);
    auto* buddy = new QLineEdit(&dialog);
    edit->setGeometry(10, 10, 80, 24);
    spin->setGeometry(92, 10, 18, 24);
    orphan->setGeometry(120, 10, 18, 24);
    dialog.show();

    spin->SetRange(0.0, 100.0);
    spin->SetStep(1.0);
    edit->setText("99.5");
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "100.0");
    QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "100.0");
    EXPECT_EQ(spin->GetValue(), 100.0);
    edit->setText("0.3");
    QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), "0.0");
    EXPECT_EQ(spin->GetValue(), 0.0);
    QTest::mouseClick(orphan->UpButton(), Qt::LeftButton); // only answered
    EXPECT_EQ(orphan->GetValue(), 0.0);

    // SetValue takes only values inside the range and gives the previous one.
    EXPECT_EQ(spin->SetValue(42.5), 0.0);
    EXPECT_EQ(spin->SetValue(101.0), 42.5);
    EXPECT_EQ(spin->GetValue(), 42.5);
    spin->SetFormat("%.2f");
    spin->UpdateBuddy(); // no buddy: nothing
    spin->SetBuddy(buddy);
    spin->UpdateBuddy();
    EXPECT_EQ(buddy->text(), "42.50");
}

TEST(FilenameEdit, ShowsTheShortPathAndGivesTheWholeOne)
{
    QDialog dialog;
    auto* shown = new CFilenameEdit(&dialog);
    shown->setGeometry(10, 10, 160, 24);
    dialog.resize(300, 60);
    dialog.show();
    EXPECT_TRUE(shown->isReadOnly());

    const std::string path = "/home/operator/contests/2026/cq-ww-dx-cw/stations/f5xyz/cqww-cw-2026.qx4";
    std::string value = path;
    DDX_FilenameEdit(false, *shown, value);
    const QString text = shown->text();
    EXPECT_NE(text.toStdString(), path);
    EXPECT_TRUE(text.contains(QStringLiteral("..."))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("cqww-cw-2026.qx4"))) << text.toStdString();
    EXPECT_LT(shown->fontMetrics().horizontalAdvance(text), shown->width());
    EXPECT_EQ(shown->toolTip().toStdString(), path);
    std::string saved;
    DDX_FilenameEdit(true, *shown, saved);
    EXPECT_EQ(saved, path);

    // A wider field shows more of it; a path that fits is shown whole.
    shown->resize(700, 24);
    EXPECT_EQ(shown->text().toStdString(), path);
    shown->SetPath("/tmp/a.qx4");
    EXPECT_EQ(shown->text(), "/tmp/a.qx4");
}
