// A modal dialog that nobody answers fails its test by name within the guard's bound, and
// one that comes after the test's answer gave up is closed at once: the planted tests run
// in a child process of this executable and must fail there, quickly, naming the dialog.
#include "ui_wait.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>

#include <cstdio>

namespace {

QMessageBox* plantedBox(const char* title)
{
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromLatin1(title),
                                QStringLiteral("Nobody answers this question."), QMessageBox::Yes | QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

struct ChildRun {
    int exitCode = -1;
    bool finished = false;
    qint64 ms = 0;
    std::string output;
};

ChildRun runPlanted(const char* filter, int boundMs)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QX_TEST_MODAL_BOUND_MS"), QString::number(boundMs));
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + QLatin1String(filter)});
    ChildRun run;
    // The bound is the guard's; this wait only keeps a broken guard from hanging this test.
    run.finished = child.waitForStarted(60000) && child.waitForFinished(300000);
    if (!run.finished)
        child.kill(), child.waitForFinished(10000);
    run.ms = clock.elapsed();
    run.exitCode = child.exitCode();
    run.output = child.readAll().toStdString();
    return run;
}

} // namespace

// Planted: run only by the tests below, in a child, with the guard's bound made short.
TEST(PlantedModal, DISABLED_AQuestionNobodyAnswers)
{
    plantedBox("Planted question")->exec();
}

TEST(PlantedModal, DISABLED_ADialogThatComesAfterItsAnswerGaveUp)
{
    qxtest::onModalWithin<QMessageBox>(50, [](QMessageBox* box) { box->accept(); });
    qxtest::settle(300);
    QElapsedTimer clock;
    clock.start();
    plantedBox("Planted late question")->exec();
    EXPECT_LT(clock.elapsed(), 30000) << "the late dialog was not closed at once";
}

// An answer whose dialog never came ends with its test: it neither acts in the next test
// (on that test's dialog, with the ended test's variables) nor lets its test pass.
TEST(PlantedModal, DISABLED_AnAnswerWhoseDialogNeverCame)
{
    qxtest::onModal<QMessageBox>([](QMessageBox* box) {
        std::puts("the ended test's answer acted");
        box->accept();
    });
}

TEST(PlantedModal, DISABLED_TheNextTestAnswersItsOwnDialog)
{
    bool answered = false;
    qxtest::onModal<QMessageBox>([&answered](QMessageBox* box) {
        answered = true;
        box->accept();
    });
    plantedBox("Planted next question")->exec();
    EXPECT_TRUE(answered);
}

// An answer that gave up is its own test's failure: the next test's dialog, answered by
// that test, is not taken for the late one.
TEST(PlantedModal, DISABLED_AnAnswerThatGivesUp)
{
    qxtest::onModalWithin<QMessageBox>(50, [](QMessageBox* box) { box->accept(); });
    EXPECT_TRUE(qxtest::waitFor([] { return qxtest::missedModalAnswers() > 0; }));
}

TEST(ModalGuard, AnAnswerThatGaveUpFailsItsOwnTestAndNotTheNext)
{
    const ChildRun run = runPlanted(
        "PlantedModal.DISABLED_AnAnswerThatGivesUp:PlantedModal.DISABLED_TheNextTestAnswersItsOwnDialog", 600000);
    ASSERT_TRUE(run.finished) << "the planted tests hung:\n" << run.output;
    EXPECT_NE(run.output.find("no modal dialog of the expected kind within 50 ms"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[  FAILED  ] PlantedModal.DISABLED_AnAnswerThatGivesUp"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[       OK ] PlantedModal.DISABLED_TheNextTestAnswersItsOwnDialog"), std::string::npos)
        << run.output;
}

TEST(ModalGuard, AQuestionNobodyAnswersFailsItsTestByNameWithinTheBound)
{
    const ChildRun run = runPlanted("PlantedModal.DISABLED_AQuestionNobodyAnswers", 2000);
    ASSERT_TRUE(run.finished) << "the planted test hung:\n" << run.output;
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("a modal dialog nobody answered: \"Planted question\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("still up after 2 s"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[  FAILED  ] PlantedModal.DISABLED_AQuestionNobodyAnswers"), std::string::npos)
        << run.output;
}

TEST(ModalGuard, ADialogAfterItsAnswerGaveUpIsClosedAtOnce)
{
    // The guard's bound is made long here: only the at-once closing can end the child soon.
    const ChildRun run = runPlanted("PlantedModal.DISABLED_ADialogThatComesAfterItsAnswerGaveUp", 600000);
    ASSERT_TRUE(run.finished) << "the planted test hung:\n" << run.output;
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("no modal dialog of the expected kind within 50 ms"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"Planted late question\" (QMessageBox), it came after the test's answer had given up"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("the late dialog was not closed at once"), std::string::npos) << run.output;
}

TEST(ModalGuard, AnAnswerEndsWithItsTestAndFailsItWhenItsDialogNeverCame)
{
    const ChildRun run = runPlanted(
        "PlantedModal.DISABLED_AnAnswerWhoseDialogNeverCame:PlantedModal.DISABLED_TheNextTestAnswersItsOwnDialog", 600000);
    ASSERT_TRUE(run.finished) << "the planted tests hung:\n" << run.output;
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("no modal dialog of the expected kind came before the test ended"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[  FAILED  ] PlantedModal.DISABLED_AnAnswerWhoseDialogNeverCame"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[       OK ] PlantedModal.DISABLED_TheNextTestAnswersItsOwnDialog"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("the ended test's answer acted"), std::string::npos) << run.output;
}
