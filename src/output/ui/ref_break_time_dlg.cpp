/*
 * Shows the off-time periods proposed from the log in a grid of edits and turns the corrected
 * values into header text. CRefBreakTimes holds the texts and does the scanning and checking; the
 * dialog only moves text between it and the edits. DoModal has to be used rather than exec, since
 * it runs the scan and fills the edits. OffTimeText is meant to be read after OK.
 */
#include "output/ui/ref_break_time_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "platform/message_box.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Control ids of period p: times 1055 + 2p (start) and 1056 + 2p (end), dates 1063 + 2p
// and 1064 + 2p; invalid fields are reported in this order.
int controlId(int period, int field)
{
    // Periods count from 0, so the third one (2) has the times 1059 and 1060 and the dates 1067
    // and 1068.
    switch (field) {
    case CRefBreakTimes::START_TIME: return 1055 + 2 * period;
    case CRefBreakTimes::END_TIME: return 1056 + 2 * period;
    case CRefBreakTimes::START_DATE: return 1063 + 2 * period;
    default: return 1064 + 2 * period;
    }
}
} // namespace

CRefBreakTimeDlg::CRefBreakTimeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("OFF time..."));
    auto* grid = new QGridLayout(this);
    const char* heads[] = {"Start date", "Start time", "End date", "End time"};
    // The columns on screen run date before time, unlike the field numbers. m_edits is indexed by
    // field, not by column, which lets DoModal and accept loop over plain field numbers.
    const int order[] = {CRefBreakTimes::START_DATE, CRefBreakTimes::START_TIME, CRefBreakTimes::END_DATE,
                         CRefBreakTimes::END_TIME};
    for (int c = 0; c < 4; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(heads[c]), this), 0, c + 1);
    for (int p = 0; p < CRefBreakTimes::PERIOD_COUNT; ++p) {
        grid->addWidget(new QLabel(QStringLiteral("Period %1:").arg(p + 1), this), p + 1, 0);
        for (int c = 0; c < 4; ++c) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::number(controlId(p, order[c])));
            // Ten characters are exactly a YYYY-MM-DD date.
            edit->setMaxLength(10);
            m_edits[p][order[c]] = edit;
            grid->addWidget(edit, p + 1, c + 1);
        }
    }
    // Rows 4 and 5 are fixed: the headings take row 0 and the three periods rows 1 to 3. More
    // periods would need these rows moved down.
    grid->addWidget(new QLabel(QStringLiteral("Dates as YYYY-MM-DD and times as HH:MM (UTC). A period left as "
                                              "YYYY-MM-DD and HH:MM, or emptied, is not written."),
                               this),
                    4, 0, 1, 5);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CRefBreakTimeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 5, 0, 1, 5);
}

int CRefBreakTimeDlg::DoModal()
{
    // Scan has to come first, because the loop below copies the texts it leaves in the model.
    platform::messageBox(m_model.Scan(), "Quoxtera", platform::MB_OK);
    for (int p = 0; p < CRefBreakTimes::PERIOD_COUNT; ++p)
        for (int f = 0; f < 4; ++f)
            m_edits[p][f]->setText(qxui::fromLocal8(m_model.Text(p, f)));
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CRefBreakTimeDlg::accept()
{
    for (int p = 0; p < CRefBreakTimes::PERIOD_COUNT; ++p)
        for (int f = 0; f < 4; ++f)
            m_model.Text(p, f) = qxui::toLocal8(m_edits[p][f]->text());
    int period = 0, field = 0;
    // 0 means accepted; any other code comes with the period and field at fault, which then get
    // the focus while the dialog stays open.
    const int code = m_model.Accept(period, field);
    if (code != 0) {
        platform::messageBox(CRefBreakTimes::Message(code), "Quoxtera",
                             code == 1 ? platform::MB_ICONERROR : platform::MB_OK);
        QLineEdit* edit = m_edits[period][field];
        edit->setFocus();
        edit->selectAll();
        return;
    }
    QDialog::accept();
}
