/*
 * Lets the user choose which bands and which columns the announcements window shows. The bands
 * dialog works on its own check boxes and writes the log's band mask and the follow option when OK
 * is pressed. The columns dialog writes into the window's options at each click so the effect
 * shows at once, saves them on OK and puts back the values noted at opening on Cancel. Both take
 * Ctrl+A for all and Ctrl+Shift+A for none.
 */
#include "cluster/ui/dx_cluster_ann_dlgs.h"

#include "cluster/ui/dx_cluster_ann_wnd.h"
#include "log/file/log_accessors.h"
#include "rules/rules_access.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ctrl+A: 1, Ctrl+Shift+A: 0, anything else -1.
int selectAllKey(const QKeyEvent* event)
{
    if (event->key() != Qt::Key_A || !(event->modifiers() & Qt::ControlModifier))
        return -1;
    return (event->modifiers() & Qt::ShiftModifier) ? 0 : 1;
}

QPushButton* addButton(QHBoxLayout* row, const char* text, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    // Leaves Enter to the OK button.
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

// Indexed by the Box enum, as is kTexts, so the three have to keep one order.
int CDxClusterAnnWnd::Options::*const kMembers[] = {
    &CDxClusterAnnWnd::Options::sun,     &CDxClusterAnnWnd::Options::exchange,
    &CDxClusterAnnWnd::Options::time,    &CDxClusterAnnWnd::Options::comments,
    &CDxClusterAnnWnd::Options::cutComments, &CDxClusterAnnWnd::Options::quality,
    &CDxClusterAnnWnd::Options::heading, &CDxClusterAnnWnd::Options::spotter,
};
const char* const kTexts[] = {"Sun", "Exchange", "Time", "Comments", "Cut comments", "Spot quality", "Heading",
                              "Spotter"};

} // namespace

// The log's mask marks hidden bands, so a set bit gives an unchecked row. m_bands holds the band
// of each row for accept().
CDxClusterAnnBandsDlg::CDxClusterAnnBandsDlg(CDxClusterAnnWnd* window, QWidget* parent)
    : QDialog(parent), m_window(window)
{
    setWindowTitle("Displayed bands");
    auto* layout = new QVBoxLayout(this);
    m_follow = new QCheckBox("Follow the current band", this);
    m_follow->setChecked(window->GetOptions().thisBandOnly != 0);
    layout->addWidget(m_follow);
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    const uint32_t hidden = LOG_getAnnouncementBands();
    for (int i = 0; i < RULES_getBandCount(); ++i) {
        const int band = RULES_getBand(i);
        const char* name = RULES_getBandName(band);
        auto* item = new QListWidgetItem(QString::fromLatin1(name ? name : ""), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Bands outside 0 to 31 have no bit in the mask and show as checked; a mask of 5 unchecks
        // bands 0 and 2.
        item->setCheckState(band >= 0 && band < 32 && (hidden & (1u << band)) ? Qt::Unchecked : Qt::Checked);
        m_bands.push_back(band);
    }
    auto* row = new QHBoxLayout;
    connect(addButton(row, "All", this), &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(addButton(row, "None", this), &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(addButton(row, "Invert", this), &QPushButton::clicked, this, [this] { Invert(); });
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CDxClusterAnnBandsDlg::SetAll(bool checked)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CDxClusterAnnBandsDlg::Invert()
{
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void CDxClusterAnnBandsDlg::keyPressEvent(QKeyEvent* event)
{
    const int all = selectAllKey(event);
    if (all >= 0)
        SetAll(all == 1);
    else
        QDialog::keyPressEvent(event);
}

// Builds the mask anew from the unchecked rows: bands 1 and 3 unchecked give 2 + 8 = 10.
void CDxClusterAnnBandsDlg::accept()
{
    uint32_t mask = 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Checked && m_bands[size_t(i)] >= 0 && m_bands[size_t(i)] < 32)
            mask |= 1u << m_bands[size_t(i)];
    LOG_setAnnouncementBands(mask);
    m_window->GetOptions().thisBandOnly = m_follow->isChecked() ? 1 : 0;
    m_window->SaveOptions();
    // The new choice changes the filtered list, so the old scroll offset no longer fits it.
    m_window->ScrollToEnd();
    QDialog::accept();
}

// Notes the options as they are now in m_before, in box order, for reject().
CDxClusterAnnDisplayOptionsDlg::CDxClusterAnnDisplayOptionsDlg(CDxClusterAnnWnd* window, QWidget* parent)
    : QDialog(parent), m_window(window)
{
    setWindowTitle("Display Options");
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < BOX_COUNT; ++i) {
        m_before.push_back(window->GetOptions().*kMembers[i]);
        m_boxes[i] = new QCheckBox(QString::fromLatin1(kTexts[i]), this);
        m_boxes[i]->setChecked(m_before.back() != 0);
        layout->addWidget(m_boxes[i]);
        // setChecked doesn't emit clicked, so SetAll can change many boxes and apply them once.
        connect(m_boxes[i], &QCheckBox::clicked, this, [this] { apply(); });
    }
    auto* row = new QHBoxLayout;
    connect(addButton(row, "All", this), &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(addButton(row, "None", this), &QPushButton::clicked, this, [this] { SetAll(false); });
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateEnabled();
}

void CDxClusterAnnDisplayOptionsDlg::updateEnabled()
{
    m_boxes[SUN]->setEnabled(!RULES_isVhfDisplay());
    m_boxes[CUT_COMMENTS]->setEnabled(m_boxes[COMMENTS]->isChecked());
    // The same test RowText makes before it prints the quality letter.
    m_boxes[QUALITY]->setEnabled(m_window->QualityFilter().IsActive() != 0);
}

// Copies the state of all boxes, disabled ones too, into the window's options and repaints; the
// settings are not written here.
void CDxClusterAnnDisplayOptionsDlg::apply()
{
    updateEnabled();
    for (int i = 0; i < BOX_COUNT; ++i)
        m_window->GetOptions().*kMembers[i] = m_boxes[i]->isChecked() ? 1 : 0;
    m_window->update();
}

void CDxClusterAnnDisplayOptionsDlg::SetAll(bool checked)
{
    // Disabled boxes keep their state, so None doesn't lose the choice for a column that is
    // unavailable at the moment.
    for (int i = 0; i < BOX_COUNT; ++i)
        if (i != CUT_COMMENTS && m_boxes[i]->isEnabled())
            m_boxes[i]->setChecked(checked);
    apply();
}

void CDxClusterAnnDisplayOptionsDlg::keyPressEvent(QKeyEvent* event)
{
    const int all = selectAllKey(event);
    if (all >= 0)
        SetAll(all == 1);
    else
        QDialog::keyPressEvent(event);
}

void CDxClusterAnnDisplayOptionsDlg::accept()
{
    apply();
    m_window->SaveOptions();
    QDialog::accept();
}

// The clicks changed the window's options directly, so they are put back from m_before. This
// dialog hasn't written the settings yet, so nothing has to be undone there.
void CDxClusterAnnDisplayOptionsDlg::reject()
{
    for (int i = 0; i < BOX_COUNT; ++i)
        m_window->GetOptions().*kMembers[i] = m_before[size_t(i)];
    m_window->update();
    QDialog::reject();
}
