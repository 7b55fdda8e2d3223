// The WAE messages editor: the button labels and texts of the QTC receive and transmit
// windows on two tab pages, one grid each, saved to and loaded from ".waemsg" files. The
// message sets change only when the dialog closes with OK.
#pragma once
#include "foundation/ui/extended_dialog.h"

#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <string>

class QTableWidget;

// One page: the grid of one message set (0 receive, 1 transmit).
class CWaeMessagesTabPage : public QWidget {
    Q_OBJECT
public:
    CWaeMessagesTabPage(int set, QWidget* parent);
    int Set() const { return m_set; }
    int Rows() const;
    QTableWidget* Grid() const { return m_grid; }
    std::string Label(int row) const;
    std::string Text(int row) const;
    void SetRow(int row, const std::string& label, const std::string& text);
    // Copies every row back into the message set.
    void Store() const;

private:
    int m_set;
    QTableWidget* m_grid;
};

class CWaeMessagesQtcReceiveTabDlg : public CWaeMessagesTabPage {
    Q_OBJECT
public:
    enum { IDD = 432, IDC_GRID = 1524 };
    explicit CWaeMessagesQtcReceiveTabDlg(QWidget* parent);
};

class CWaeMessagesQtcTransmitTabDlg : public CWaeMessagesTabPage {
    Q_OBJECT
public:
    enum { IDD = 433, IDC_GRID = 1523 };
    explicit CWaeMessagesQtcTransmitTabDlg(QWidget* parent);
};

class CWaeMessagesTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    enum { IDC = 1310 };
    explicit CWaeMessagesTabCtrl(QWidget* parent);
    CWaeMessagesTabPage* Page(int index) const { return index == 0 ? m_receive : m_transmit; }

private:
    CWaeMessagesTabPage* m_receive;
    CWaeMessagesTabPage* m_transmit;
};

class CWaeMessagesConfigurationDlg : public CExtendedDialog {
    Q_OBJECT
public:
    enum { IDD = 431, IDC_LOAD = 1793, IDC_SAVE_AS = 1794 };
    // mode: the log's current mode; RTTY (2) makes an RTTY editor, any other a CW one.
    CWaeMessagesConfigurationDlg(int mode, QWidget* parent);

    CWaeMessagesTabCtrl* Tabs() const { return m_tabs; }
    bool IsRtty() const { return m_rtty; }

    // The grids to a messages file and back; false when the file could not be opened (the
    // user was told).
    bool ExportTo(const std::string& path);
    bool ImportFrom(const std::string& path);

    // Chooses the file of "Load..." (open) and "Save as..." (save) in a folder; the tests
    // put their own in place of the file dialog.
    using FileChooser = std::function<bool(QWidget* parent, bool save, const std::string& folder, std::string& path)>;
    static FileChooser& Chooser();

public slots:
    void accept() override;

private:
    void onLoad();
    void onSaveAs();

    bool m_rtty;
    CWaeMessagesTabCtrl* m_tabs;
};
