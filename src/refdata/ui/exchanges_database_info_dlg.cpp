/*
 * Shows which exchange database the contest uses and which one is loaded, with its record counts,
 * and downloads a new copy. The fields are filled once, in the constructor. A download passes
 * through an update check, a question and a backup before the file is replaced, and a step that
 * fails or is refused ends it. If the user then agrees to a reload, the dialog closes itself and
 * the function that ran it posts the reload.
 */
#include "refdata/ui/exchanges_database_info_dlg.h"

#include "app/qx_app.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/string_table.h"
#include "platform/message_box.h"
#include "refdata/download/download_http_file.h"
#include "refdata/exchange_db.h"
#include "refdata/ui/country_files_dialogs.h"
#include "refdata/data_file_servers.h"
#include "rules/rules_access.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kFirstField = 1711;
constexpr int kPathWidth = 280;

std::string databaseName()
{
    // A contest without an exchange database may give a null name; it becomes an empty string,
    // which the callers test for.
    const char* name = RULES_getExchangeDbName();
    return name ? name : "";
}
} // namespace

CExchangesDatabaseInfoDlg::CExchangesDatabaseInfoDlg(QWidget* parent) : CExtendedDialog(516, parent)
{
    SetCaption("Exchanges Database");
    SetHelpTopic("Menu:Options#Exchanges_database");
    auto* layout = new QGridLayout(this);
    static const char* const kTitles[4] = {"Used with this contest:", "Currently loaded:", "Total number:",
                                           "Relevant records:"};
    for (int i = 0; i < 4; ++i) {
        layout->addWidget(new QLabel(QString::fromLatin1(kTitles[i]), this), i, 0);
        m_fields[i] = new QLabel(this);
        m_fields[i]->setObjectName(QString::number(kFirstField + i));
        layout->addWidget(m_fields[i], i, 1);
    }
    // The fixed width gives FitTextToControl a real limit to cut to, as the label has not been
    // laid out yet when the constructor fills it.
    m_fields[1]->setFixedWidth(kPathWidth);
    m_download = new QPushButton(QStringLiteral("Download"), this);
    m_download->setObjectName(QStringLiteral("1715"));
    connect(m_download, &QPushButton::clicked, this, [this] { OnBnClickedDownload(); });
    layout->addWidget(m_download, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Info"), this), 4, 0);
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("1804"));
    layout->addWidget(m_info, 4, 1, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 5, 0, 1, 3);

    const std::string none = APP_string(57692, "None");
    const std::string name = databaseName();
    m_fields[0]->setText(qxui::fromLocal8(name.empty() ? none : name + ".DTB"));
    // With no database named by the contest there is no file name to build a URL from.
    m_download->setEnabled(!name.empty());
    const std::string path = DTB_getPath();
    FitTextToControl(m_fields[1], path.empty() ? none : path);
    char text[32];
    std::snprintf(text, sizeof text, "%0d", DTB_getTotalCount());
    m_fields[2]->setText(QString::fromLatin1(text));
    std::snprintf(text, sizeof text, "%0d", DTB_getRelevantCount());
    m_fields[3]->setText(QString::fromLatin1(text));
    SetInfoText("");
}

QLabel* CExchangesDatabaseInfoDlg::Field(int id) const
{
    if (id == 1804)
        return m_info;
    // The ids map straight to the array: 1713 gives m_fields[2], while 1710 and 1715 give null,
    // which Text turns into an empty string.
    return id >= kFirstField && id < kFirstField + 4 ? m_fields[id - kFirstField] : nullptr;
}

std::string CExchangesDatabaseInfoDlg::Text(int id) const
{
    const QLabel* label = Field(id);
    return label ? qxui::toLocal8(label->text()) : std::string();
}

void CExchangesDatabaseInfoDlg::FitTextToControl(QLabel* label, const std::string& text)
{
    const QString whole = qxui::fromLocal8(text);
    // A label with no maximum width set reports QWIDGETSIZE_MAX, which would cut nothing, so its
    // current width is used instead.
    const int width = label->maximumWidth() < QWIDGETSIZE_MAX ? label->maximumWidth() : label->width();
    // Cutting in the middle keeps both the start of the path and the file name readable.
    label->setText(QFontMetrics(label->font()).elidedText(whole, Qt::ElideMiddle, width));
    label->setToolTip(whole);
}

void CExchangesDatabaseInfoDlg::SetInfoText(const std::string& text)
{
    m_info->setText(qxui::fromLocal8(text));
}

void CExchangesDatabaseInfoDlg::OnBnClickedDownload()
{
    const std::string name = databaseName();
    if (name.empty())
        return;
    const std::string server = DATAFILES_makerServer();
    if (server.empty()) {
        SetInfoText(DATAFILES_notConfiguredText(DATAFILES_MAKER));
        return;
    }
    const std::string file = name + ".DTB";
    const std::string url = server + "/databases/" + file;
    const std::string target = QxApp().GetDatabasePath() + file;
    CDownloadHttpFile downloader;
    if (!downloader.IsUpdateNeeded(url.c_str(), target.c_str(), 0))
        return;
    // With no database loaded there is nothing to replace, so the question and the backup are
    // skipped.
    if (!DTB_getPath().empty()) {
        const std::string question =
            APP_string(58977, "Your current local database will be completely replaced by the one on the data-file "
                              "server.\nIt will be backed up first.\n\nDo you want to continue?");
        if (platform::messageBox(question, "Quoxtera", platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
            return;
        // A failed backup stops here, before the download can overwrite the old file.
        if (!DTB_backupCopy())
            return;
    }
    if (!downloader.Download(url.c_str(), target.c_str(), 0, 0, 0)) {
        SetInfoText("");
        return;
    }
    SetInfoText(APP_string(59103, "Download completed"));
    // If the question is cancelled or the box is left unchecked, the dialog stays open with
    // "Download completed" showing.
    if (COUNTRYUI_askReloadNow(this)) {
        m_reload = 1;
        accept();
    }
}

void DTBUI_runExchangesDatabaseDialog(QWidget* parent)
{
    CExchangesDatabaseInfoDlg dialog(parent);
    // Posted after the dialog has ended, so the reload does not start underneath it.
    if (dialog.DoModal() == platform::IDOK && dialog.m_reload) {
        COUNTRYUI_postLogReload();
    }
}
