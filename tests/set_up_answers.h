// The dialogs of File > New and File > Open answered as an operator who fills what the
// contest asks for: the contest configuration (call, contest, mode category, grid and
// exchange), a Field Day class, the power a QSO asks for, the new log's file name and the
// log to open; any further dialog (a REF log's working conditions) taken with OK. Each
// answer is given from a fresh call, as it may open the next dialog in a loop of its own.
// A dialog that is still up a while after its answer refused it: the test fails by name and
// the dialog is closed, so that the test goes on.
#pragma once

#include "log/ui/new_contest_file_dlg.h"
#include "log/ui/qso_correction_dlgs.h"
#include "rules/config/contest_settings_form.h"
#include "rules/contest_kinds.h"
#include "rules/contest_log_facts.h"
#include "rules/rules_access.h"
#include "rules/ui/contest_settings_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {

class SetUpAnswers {
public:
    // A mode category: "All modes" where the contest offers it, else mixed, else the
    // proposed one.
    static constexpr int kWidestModes = -2;

    int contest;
    std::string call = "F5XYZ";
    int modeCategory = -1; // -1: as the form proposes
    // Mode categories for the next showings of the configuration, before modeCategory.
    std::deque<int> nextModes;
    // The categories the configuration's box offered, when asked for.
    std::vector<int>* offered = nullptr;
    // The new log's file name, from the answers as they stand: contests that share a file
    // name each get a log of their own, and so does each mode category asked for.
    std::function<QString(const SetUpAnswers&)> fileName = [](const SetUpAnswers& a) {
        return a.modeCategory == -1 ? QStringLiteral("contest%1").arg(a.contest)
                                    : QStringLiteral("contest%1_%2").arg(a.contest).arg(a.modeCategory);
    };
    std::string openPath;
    int setUpDialogs = 0;

    explicit SetUpAnswers(int contest, std::string call = "F5XYZ", int modeCategory = -1,
                          std::vector<int>* offered = nullptr)
        : contest(contest), call(std::move(call)), modeCategory(modeCategory), offered(offered)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { answer(); });
        m_poll.start(20);
    }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // Dialogs already gone leave the list first, so that a new one at a freed address is
        // never taken for one answered.
        std::erase_if(m_answered, [](const auto& a) { return a.first.isNull(); });
        for (auto it = m_answered.begin(); it != m_answered.end(); ++it) {
            if (it->first != modal)
                continue;
            if (it->second.elapsed() > kRefusedAfterMs) {
                ADD_FAILURE() << modal->metaObject()->className() << " refused the answer for contest " << contest;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                m_answered.erase(it);
            }
            return;
        }
        m_answered.emplace_back(modal, QElapsedTimer());
        m_answered.back().second.start();
        if (auto* d = qobject_cast<CContestSettingsDlg*>(modal)) {
            ++setUpDialogs;
            QTimer::singleShot(0, d, [this, d] { fill(d); });
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            QTimer::singleShot(0, files, [this, files] {
                if (auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->setText(QString::fromStdString(openPath));
                static_cast<QDialog*>(files)->accept();
            });
        } else if (auto* fd = qobject_cast<CContestSettingsArrlFdDlg*>(modal)) {
            QTimer::singleShot(0, fd, [fd] {
                fd->Edit()->setText("2A");
                fd->accept();
            });
        } else if (auto* power = qobject_cast<CPowerDlg*>(modal)) {
            QTimer::singleShot(0, power, [power] {
                power->Edit()->setText("100");
                power->accept();
            });
        } else if (auto* n = qobject_cast<CNewContestFileDlg*>(modal)) {
            QTimer::singleShot(0, n, [this, n] {
                n->Edit(CNewContestFileDlg::IDC_FILE_NAME)->setText(fileName(*this));
                n->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            QTimer::singleShot(0, other, [other] { other->accept(); });
        }
    }

    void fill(CContestSettingsDlg* d)
    {
        auto text = [d](int id, const std::string& value) {
            if (auto* e = qobject_cast<QLineEdit*>(d->Control(id)); e && e->isEnabled())
                e->setText(QString::fromStdString(value));
        };
        text(IDC_CS_CALLSIGN, call);
        auto* contests = qobject_cast<QComboBox*>(d->Control(IDC_CS_CONTEST));
        contests->setCurrentIndex(contests->findData(contest));
        emit contests->activated(contests->currentIndex());
        auto* modes = qobject_cast<QComboBox*>(d->Control(IDC_CS_MODE));
        if (offered && modes)
            for (int i = 0; i < modes->count(); ++i)
                offered->push_back(modes->itemData(i).toInt());
        int category = modeCategory;
        if (!nextModes.empty()) {
            category = nextModes.front();
            nextModes.pop_front();
        }
        if (category == kWidestModes && modes)
            category = modes->findData(QX_MODECATEGORY_ALL) >= 0     ? QX_MODECATEGORY_ALL
                       : modes->findData(QX_MODECATEGORY_MIXED) >= 0 ? QX_MODECATEGORY_MIXED
                                                                     : -1;
        if (category >= 0 && modes) {
            modes->setCurrentIndex(modes->findData(category));
            emit modes->activated(modes->currentIndex());
        }
        text(IDC_CS_GRID, "JN18DQ");
        const bool name = RULES_getLogFacts(contest).sentCheck == qxf::sentCheck::ONE_WORD_NAME;
        text(IDC_CS_EXCHANGE, name ? "ALEX" : "14");
        text(IDC_CS_EXCHANGE2, "ALEX");
        if (CONTESTCFG_requiresPowerText(contest))
            text(IDC_CS_POWER, "99");
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }

    static constexpr int kRefusedAfterMs = 10000;
    QTimer m_poll;
    std::vector<std::pair<QPointer<QWidget>, QElapsedTimer>> m_answered;
};

} // namespace qxtest
