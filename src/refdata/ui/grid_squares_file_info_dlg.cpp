/*
 * Shows which release of the grid squares data is installed and downloads a new one on request.
 * The constructor fills the release line, and a successful download fills it again and offers a
 * reload. Agreeing sets m_reload and closes the dialog with OK; GRIDSUI_runGridSquaresDialog
 * checks both and posts the log reload after the dialog has finished.
 */
#include "refdata/ui/grid_squares_file_info_dlg.h"

#include "foundation/ui/qt_platform.h"
#include "platform/message_box.h"
#include "refdata/data_file_servers.h"
#include "refdata/grid_polygons.h"
#include "refdata/ui/country_files_dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CGridSquaresFileInfoDlg::CGridSquaresFileInfoDlg(QWidget* parent) : CExtendedDialog(531, parent)
{
    SetCaption("Grid squares checking");
    SetHelpTopic("Menu:Options#Grid_squares_checking");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Grid squares checking datafile"), this);
    auto* groupLayout = new QHBoxLayout(group);
    m_release = new QLabel(group);
    m_release->setObjectName(QStringLiteral("1808"));
    groupLayout->addWidget(m_release, 1);
    m_download = new QPushButton(QStringLiteral("Download"), group);
    m_download->setObjectName(QStringLiteral("1715"));
    connect(m_download, &QPushButton::clicked, this, [this] { OnBnClickedDownload(); });
    groupLayout->addWidget(m_download);
    layout->addWidget(group);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("1804"));
    layout->addWidget(m_info);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(m_ok, 0, Qt::AlignRight);

    // Both lines write into labels, so they must follow the creation of m_release and m_info.
    SetInfoText("");
    ShowRelease();
}

void CGridSquaresFileInfoDlg::ShowRelease()
{
    // An empty text from GRIDS_getInfoText is shown as "Installed release: File not found".
    const std::string release = GRIDS_getInfoText();
    m_release->setText(qxui::fromLocal8("Installed release: " + (release.empty() ? "File not found" : release)));
}

void CGridSquaresFileInfoDlg::SetInfoText(const std::string& text)
{
    m_info->setText(qxui::fromLocal8(text));
}

std::string CGridSquaresFileInfoDlg::ReleaseText() const
{
    return qxui::toLocal8(m_release->text());
}

std::string CGridSquaresFileInfoDlg::InfoText() const
{
    return qxui::toLocal8(m_info->text());
}

void CGridSquaresFileInfoDlg::OnBnClickedDownload()
{
    // Without a configured server the info line says so and no download is tried.
    if (DATAFILES_makerServer().empty()) {
        SetInfoText(DATAFILES_notConfiguredText(DATAFILES_MAKER));
        m_ok->setFocus();
        return;
    }
    if (!GRIDS_download()) {
        // Clears the line so that "Download completed" from an earlier try does not stand after
        // one that failed.
        SetInfoText("");
        m_ok->setFocus();
        return;
    }
    SetInfoText("Download completed");
    ShowRelease();
    m_ok->setFocus();
    // Declining leaves the dialog open with m_reload still 0, so closing it later with OK causes
    // no reload.
    if (COUNTRYUI_askReloadNow(this)) {
        m_reload = 1;
        accept();
    }
}

void GRIDSUI_runGridSquaresDialog(QWidget* parent)
{
    CGridSquaresFileInfoDlg dialog(parent);
    if (dialog.DoModal() == platform::IDOK && dialog.m_reload) {
        COUNTRYUI_postLogReload();
    }
}
