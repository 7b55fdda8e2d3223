// A check list of the extras folder's files of one extension; the checked names are kept
// under the keys File0 ... FileL of one settings section.
#pragma once
#include <QDialog>
#include <string>

class QListWidget;

class CGenericFilesSelectionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGenericFilesSelectionDlg(QWidget* parent = nullptr);

    void SetCaption(const std::string& caption) { m_caption = caption; }
    void SetExtension(const std::string& extension) { m_extension = extension; }
    void SetLastIndex(int last) { m_last = last; }
    void SetSection(const std::string& section) { m_section = section; }
    int DoModal(); // 1 when saved
    QListWidget* List() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    std::string m_caption, m_extension, m_section;
    int m_last = 0;
    QListWidget* m_list;
};
