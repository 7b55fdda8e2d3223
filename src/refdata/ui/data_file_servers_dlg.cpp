/*
 * Edits the download server addresses and tests them one at a time. The constructor builds a
 * title, an address field, a test button and a result label for each entry of the server table,
 * and the table index ties them together. A test works on the typed text without storing it and
 * blocks until the server answers or the time runs out. OK writes the addresses that differ from
 * those in use.
 */
#include "refdata/ui/data_file_servers_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "foundation/settings_store.h"
#include "refdata/download/download_http_file.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// A test waits this long at most: the dialog is modal while it runs.
constexpr long kTestTimeoutMs = 15000;
} // namespace

CDataFileServersDlg::CDataFileServersDlg(QWidget* parent) : CExtendedDialog(0, parent)
{
    SetHelpTopic("Menu:Options#Download_Servers");
    SetCaption("Download servers");
    auto* layout = new QGridLayout(this);
    int row = 0;
    // Each server takes three grid rows: title, field with button, result. Server 1 therefore
    // starts at row 3, and after the loop row is the first free one, used by the OK and Cancel
    // buttons.
    for (int i = 0; i < DATAFILES_SERVER_COUNT; ++i) {
        const tagDATA_FILE_SERVER& s = DATAFILES_server(i);
        auto* title = new QLabel(QString::fromLatin1(s.title), this);
        layout->addWidget(title, row, 0, 1, 2);
        m_address[i] = new QLineEdit(qxui::fromLocal8(DATAFILES_address(i)), this);
        m_address[i]->setObjectName(QStringLiteral("server%1").arg(i));
        m_address[i]->setMinimumWidth(360);
        m_address[i]->setPlaceholderText(QStringLiteral("not set: [%1] %2").arg(QString::fromLatin1(s.section), QString::fromLatin1(s.key)));
        m_address[i]->setToolTip(QStringLiteral("[%1] %2").arg(QString::fromLatin1(s.section), QString::fromLatin1(s.key)));
        title->setBuddy(m_address[i]);
        layout->addWidget(m_address[i], row + 1, 0);
        m_test[i] = new QPushButton(QStringLiteral("Test"), this);
        m_test[i]->setObjectName(QStringLiteral("test%1").arg(i));
        // Keeps Enter in an address field from pressing a Test button; it goes to the dialog's
        // default button instead.
        m_test[i]->setAutoDefault(false);
        connect(m_test[i], &QPushButton::clicked, this, [this, i] { OnTest(i); });
        layout->addWidget(m_test[i], row + 1, 1);
        m_result[i] = new QLabel(this);
        m_result[i]->setObjectName(QStringLiteral("result%1").arg(i));
        m_result[i]->setWordWrap(true);
        layout->addWidget(m_result[i], row + 2, 0, 1, 2);
        row += 3;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons, row, 0, 1, 2);
}

std::string CDataFileServersDlg::ResultText(int server) const { return qxui::toLocal8(m_result[server]->text()); }

void CDataFileServersDlg::OnTest(int server)
{
    const std::string address = DATAFILES_normalise(server, qxui::toLocal8(m_address[server]->text()));
    if (address.empty()) {
        showResult(server, QStringLiteral("Not set: downloads from this server are not offered."));
        return;
    }
    const std::string url = address + DATAFILES_server(server).probePath;
    showResult(server, QStringLiteral("Asking ") + qxui::fromLocal8(url) + QStringLiteral("..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Probe blocks this thread, so the "Asking" text has to be painted now or it would not be seen
    // before the answer.
    QCoreApplication::processEvents();
    CDownloadHttpFile downloader;
    downloader.SetTotalTimeout(kTestTimeoutMs);
    // An empty string means that the server answered; otherwise the string holds the reason, which
    // is shown after the URL.
    const std::string failure = downloader.Probe(url.c_str());
    QApplication::restoreOverrideCursor();
    showResult(server, qxui::fromLocal8(failure.empty() ? "Answered: " + url : "No answer from " + url + ": " + failure));
}

void CDataFileServersDlg::showResult(int server, const QString& text)
{
    m_result[server]->setText(text);
    // An address is one long word that does not wrap, and the answer's lines come after
    // the dialog took its size: the dialog grows to show the whole result.
    int word = 0;
    // Finds the widest single word: with words of 40, 310 and 25 pixels the label gets a minimum
    // width of 310, and the shorter words can still wrap.
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        word = std::max(word, m_result[server]->fontMetrics().horizontalAdvance(part));
    m_result[server]->setMinimumWidth(word);
    // The layout must take in the new text and minimum width first, as the size hints below are
    // computed from it.
    layout()->activate();
    // The maximum with the present size lets the dialog grow but not shrink. Width comes first,
    // because the height of wrapped labels depends on it.
    const int width = std::max(this->width(), minimumSizeHint().width());
    const int height = std::max(this->height(), layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                                             : sizeHint().height());
    resize(width, height);
}

void CDataFileServersDlg::accept()
{
    for (int i = 0; i < DATAFILES_SERVER_COUNT; ++i) {
        const tagDATA_FILE_SERVER& s = DATAFILES_server(i);
        // Normalised as in OnTest, so an address tested and then left alone is stored in the form
        // that was tested.
        const std::string address = DATAFILES_normalise(i, qxui::toLocal8(m_address[i]->text()));
        // An unchanged default stays unwritten, so a later default still reaches the user.
        if (address == DATAFILES_address(i))
            continue;
        QxSettings().WriteSettingStringByName(s.section, s.key, address.c_str());
    }
    CExtendedDialog::accept();
}

void DATAFILESUI_runServersDialog(QWidget* parent)
{
    CDataFileServersDlg dialog(parent);
    dialog.DoModal();
}
