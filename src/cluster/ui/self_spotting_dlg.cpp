/*
 * Edits a self-spotting block in place: the constructor fills the fields from it and accept()
 * writes them back once the interval has passed its check. Cancel leaves the block as it was.
 * SELFSPOTDLG_install registers the function that runs the dialog on the block it is handed and
 * reports whether OK was pressed.
 */
#include "cluster/ui/self_spotting_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "cluster/self_spotting.h"
#include "cluster/ui/cluster_dlg_fields.h"
#include "foundation/string_table.h"
#include "log/store/log_header.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <cstring>

// The block is kept by reference, so it must outlive the dialog.
CSelfSpottingDlg::CSelfSpottingDlg(tagSELF_SPOTTING_SETTINGS& block, bool privateFeatures, QWidget* parent)
    : CExtendedDialog(IDD, parent), m_block(block), m_privateFeatures(privateFeatures)
{
    SetHelpTopic("Menu:Commands#Self-Spotting...");
    SetCaption("Self-Spotting");
    auto* layout = new QVBoxLayout(this);
    m_enable = new QCheckBox(QStringLiteral("Enable Self-Spotting"), this);
    m_enable->setObjectName(QString::number(IDC_ENABLE));
    m_enable->setChecked(block.nEnabled != 0);
    layout->addWidget(m_enable);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Interval:"), this));
    m_interval = new QLineEdit(QString::number(block.nIntervalMinutes), this);
    m_interval->setObjectName(QString::number(IDC_INTERVAL));
    m_interval->setMaximumWidth(60);
    row->addWidget(m_interval);
    row->addWidget(new QLabel(QStringLiteral("mins (10 - 60)"), this));
    row->addStretch();
    layout->addLayout(row);

    auto* commentRow = new QHBoxLayout;
    commentRow->addWidget(new QLabel(QStringLiteral("Comment:"), this));
    char comment[sizeof block.szComment] = {};
    // Copies one byte less than the array holds, so the text ends in a zero even when the stored
    // comment fills its array.
    std::memcpy(comment, block.szComment, sizeof comment - 1);
    m_comment = new QLineEdit(qxui::fromLocal8(comment), this);
    m_comment->setObjectName(QString::number(IDC_COMMENT));
    commentRow->addWidget(m_comment);
    layout->addLayout(commentRow);

    auto* note = new QLabel(qxui::fromLocal8(APP_string(
                                59086, "Please ensure that the DX-cluster you are connected to accepts identical spots "
                                       "separated by the time specified above. If not, they will be considered as "
                                       "duplicates and won't be forwarded on the DX-cluster network.")),
                            this);
    note->setObjectName(QString::number(IDC_NOTE));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelfSpottingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CSelfSpottingDlg::accept()
{
    int minutes = 0;
    const int low = m_privateFeatures ? SELFSPOT_MIN_INTERVAL_PRIVATE : SELFSPOT_MIN_INTERVAL;
    // A refused interval returns before anything is written: the dialog stays open and the block
    // is unchanged.
    if (!CLUSTERDLG_readInt(m_interval, low, SELFSPOT_MAX_INTERVAL, minutes))
        return;
    m_block.nEnabled = m_enable->isChecked() ? 1 : 0;
    m_block.nIntervalMinutes = minutes;
    const std::string comment = qxui::toLocal8(m_comment->text()).substr(0, sizeof m_block.szComment - 1);
    // Clearing the whole array first removes the tail of a longer old comment. As the new text is
    // cut to one byte less than the array, a terminating zero always remains.
    std::memset(m_block.szComment, 0, sizeof m_block.szComment);
    std::memcpy(m_block.szComment, comment.data(), comment.size());
    CExtendedDialog::accept();
}

void SELFSPOTDLG_install(QWidget* parent, std::function<bool()> privateFeatures)
{
    // QPointer turns null when the parent window is destroyed, so a later run gets no parent
    // rather than a dangling one.
    const QPointer<QWidget> owner(parent);
    SELFSPOT_setDialogRunner([owner, privateFeatures](tagSELF_SPOTTING_SETTINGS& block) {
        // An empty privateFeatures function counts as "no" and keeps the normal lower limit.
        CSelfSpottingDlg dialog(block, privateFeatures && privateFeatures(), owner);
        return dialog.DoModal() == 1;
    });
}
