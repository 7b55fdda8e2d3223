// The announcements window's two dialogs: "Displayed bands" (the contest's bands to list
// besides the current one, kept in the log header) and "Display Options" (the row's
// columns, applied to the window at every click and taken back by Cancel).
#pragma once
#include <QDialog>

#include <vector>

class CDxClusterAnnWnd;
class QCheckBox;
class QListWidget;

class CDxClusterAnnBandsDlg : public QDialog {
    Q_OBJECT
public:
    CDxClusterAnnBandsDlg(CDxClusterAnnWnd* window, QWidget* parent);
    QCheckBox* FollowBox() const { return m_follow; }
    QListWidget* BandList() const { return m_list; }
    void SetAll(bool checked);
    void Invert();
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CDxClusterAnnWnd* m_window;
    QCheckBox* m_follow = nullptr;
    QListWidget* m_list = nullptr;
    std::vector<int> m_bands;
};

class CDxClusterAnnDisplayOptionsDlg : public QDialog {
    Q_OBJECT
public:
    enum Box { SUN, EXCHANGE, TIME, COMMENTS, CUT_COMMENTS, QUALITY, HEADING, SPOTTER, BOX_COUNT };
    CDxClusterAnnDisplayOptionsDlg(CDxClusterAnnWnd* window, QWidget* parent);
    QCheckBox* CheckBox(Box box) const { return m_boxes[box]; }
    // All (true) or None: every available box but "Cut comments".
    void SetAll(bool checked);
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void apply();
    void updateEnabled();
    CDxClusterAnnWnd* m_window;
    QCheckBox* m_boxes[BOX_COUNT] = {};
    std::vector<int> m_before;
};
