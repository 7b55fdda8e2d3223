/*
 * Edits an ordered, ticked list of windows through a model, with the list widget as its view.
 * SetLayoutText loads the model and fillList draws it; each button action first pulls the ticks
 * back from the widget, changes the model and redraws. Order and selection live in the model,
 * while fresh ticks exist only in the widget until takeChecks collects them. OK turns the model
 * back into text for GetLayoutText.
 */
#include "app/ui/default_opened_child_wnds_dlg.h"

#include "app/ui/main_frame.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "foundation/zorder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QWheelEvent>

namespace qxui {

namespace {
// The ids run on from 1414 in the order of the button texts, and id - ID_FACTORY is the index into
// m_buttons: ID_UP is 1417, index 3, "Up". A new button has to keep all three in step.
enum : int { ID_FACTORY = 1414, ID_CURRENT, ID_UPPERMOST, ID_UP, ID_DOWN, ID_DOWNMOST };
}

// The model's two callbacks hold the plain frame pointer, so the frame must outlive the dialog.
CDefaultOpenedChildWndsDlg::CDefaultOpenedChildWndsDlg(CQxFrame* frame)
    : CExtendedDialog(400, frame),
      m_model([frame](int index) { return frame->GetChildWindow(index) != nullptr; },
              [frame](int index) { return frame->WindowMenuText(index); })
{
    setWindowTitle(QStringLiteral("Default opened child windows"));
    SetHelpTopic("Menu:Options#Default_layout");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("The top list window is opened first"), this), 0, 0, 1, 2);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list1413"));
    grid->addWidget(m_list, 1, 0, 7, 1);
    const char* texts[] = {"Factory settings", "Use the current layout", "Uppermost", "Up", "Down", "Downmost"};
    for (int i = 0; i < 6; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(texts[i]), this);
        m_buttons[i]->setObjectName(QStringLiteral("button%1").arg(ID_FACTORY + i));
        // Otherwise Qt would let a focused button of the dialog answer Enter in place of OK.
        m_buttons[i]->setAutoDefault(false);
        grid->addWidget(m_buttons[i], 1 + i, 1);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(box, 8, 0, 1, 2);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto act = [this](int id, auto action) {
        connect(m_buttons[id - ID_FACTORY], &QPushButton::clicked, this, [this, action] {
            // The ticks must be taken first, because fillList clears the rows that hold them.
            takeChecks();
            action();
            fillList();
        });
    };
    act(ID_FACTORY, [this] { m_model.FillFactory(); });
    act(ID_CURRENT, [this] { m_model.FillFromActivationOrder(ZORDER_getAt); });
    act(ID_UPPERMOST, [this] { m_model.Uppermost(); });
    act(ID_UP, [this] { m_model.Up(); });
    act(ID_DOWN, [this] { m_model.Down(); });
    act(ID_DOWNMOST, [this] { m_model.Downmost(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_model.Select(row);
        updateButtons();
    });
    // The wheel scrolls the list wherever the pointer is.
    installEventFilter(this);
    // Reaches only the children that exist now, so widgets have to be created above this point.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QPushButton* CDefaultOpenedChildWndsDlg::Button(int id) const
{
    return id >= ID_FACTORY && id <= ID_DOWNMOST ? m_buttons[id - ID_FACTORY] : nullptr;
}

// The text given here is also what GetLayoutText returns until OK replaces it; Cancel leaves it as
// it was.
void CDefaultOpenedChildWndsDlg::SetLayoutText(const std::string& text)
{
    m_layoutText = text;
    m_model.Fill(text);
    fillList();
}

void CDefaultOpenedChildWndsDlg::fillList()
{
    // Clearing and refilling would otherwise fire currentRowChanged and overwrite the model's
    // selection before it is restored below. With the signal blocked, updateButtons has to be
    // called by hand.
    QSignalBlocker block(m_list);
    m_list->clear();
    for (const CDefaultLayoutList::Item& item : m_model.Items()) {
        auto* row = new QListWidgetItem(fromLocal8(item.title), m_list);
        row->setData(Qt::UserRole, item.index);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_list->setCurrentRow(m_model.Selected());
    updateButtons();
}

// Matches rows to model items by position, which holds because fillList adds one row per item in
// model order.
void CDefaultOpenedChildWndsDlg::takeChecks()
{
    for (int row = 0; row < m_list->count(); ++row)
        m_model.SetChecked(row, m_list->item(row)->checkState() == Qt::Checked);
}

void CDefaultOpenedChildWndsDlg::updateButtons()
{
    m_buttons[ID_UPPERMOST - ID_FACTORY]->setEnabled(m_model.CanMoveUp());
    m_buttons[ID_UP - ID_FACTORY]->setEnabled(m_model.CanMoveUp());
    m_buttons[ID_DOWN - ID_FACTORY]->setEnabled(m_model.CanMoveDown());
    m_buttons[ID_DOWNMOST - ID_FACTORY]->setEnabled(m_model.CanMoveDown());
}

void CDefaultOpenedChildWndsDlg::accept()
{
    // The ticks must reach the model before it is turned into text.
    takeChecks();
    m_layoutText = m_model.LayoutText();
    CExtendedDialog::accept();
}

bool CDefaultOpenedChildWndsDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is filtered too, so without this exception the forwarded event would come back
    // here and be forwarded again without end.
    if (event->type() == QEvent::Wheel && watched != m_list && watched != m_list->viewport()) {
        QApplication::sendEvent(m_list->viewport(), event);
        return true;
    }
    return CExtendedDialog::eventFilter(watched, event);
}

} // namespace qxui
