// The small edit controls dialogs are built from: callsign and frequency fields that filter
// what the user types and pastes (Ctrl+V, Shift+Insert, the context menu, the middle
// button), the split-frequency field that also takes a leading sign, a read-only path
// display shortened to its width with the whole path in its tip, and spin buttons that
// step a decimal value in the edit made just before them.
#pragma once
#include <QLineEdit>
#include <QValidator>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

struct tagEDIT_FIELD;
struct tagEDIT_PASTE;
class QMenu;
class QToolButton;

// The upper-case style of an edit box: typed and pasted letters alike come out upper case.
class CUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The filtering base: the key filter decides each typed character, the paste filter the
// text a paste leaves; text the program sets (setText) goes in unfiltered.
class CFilteredEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFilteredEdit(QWidget* parent = nullptr);

    // Runs the paste filter over this text as if it were on the clipboard.
    void PasteText(const QString& clipboard);
    // The field's context menu, its Paste taking the paste filter.
    QMenu* CreateContextMenu();

protected:
    virtual char FilterKey(const tagEDIT_FIELD& field, char c) const = 0;
    virtual std::optional<tagEDIT_PASTE> FilterPaste(const tagEDIT_FIELD& field, const std::string& clip) const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool typeCharacter(QChar typed, QKeyEvent* original);
};

class CCallsignEdit : public CFilteredEdit {
    Q_OBJECT
public:
    explicit CCallsignEdit(QWidget* parent = nullptr);

protected:
    char FilterKey(const tagEDIT_FIELD& field, char c) const override;
    std::optional<tagEDIT_PASTE> FilterPaste(const tagEDIT_FIELD& field, const std::string& clip) const override;
};

class CFrequencyEdit : public CFilteredEdit {
    Q_OBJECT
public:
    explicit CFrequencyEdit(QWidget* parent = nullptr);

protected:
    char FilterKey(const tagEDIT_FIELD& field, char c) const override;
    std::optional<tagEDIT_PASTE> FilterPaste(const tagEDIT_FIELD& field, const std::string& clip) const override;
};

class CFrequencyAndOffsetEdit : public CFrequencyEdit {
    Q_OBJECT
public:
    explicit CFrequencyAndOffsetEdit(QWidget* parent = nullptr);

protected:
    char FilterKey(const tagEDIT_FIELD& field, char c) const override;
};

class CFilenameEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFilenameEdit(QWidget* parent = nullptr);

    void SetPath(const std::string& path);
    const std::string& GetPath() const { return m_path; }
    // The path shortened to the width the text has inside the field.
    std::string GetCompactPath() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::string m_path;
};

// Dialog data exchange of a path display: saving gives the whole path, not the text shown.
void DDX_FilenameEdit(bool saving, CFilenameEdit& edit, std::string& path);

class CDoubleSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CDoubleSpinButtonCtrl(QWidget* parent = nullptr);

    void SetRange(double minimum, double maximum);
    void SetStep(double step) { m_step = step; }
    void SetFormat(const std::string& format) { m_format = format; }
    // The previous value; a value outside the range is not taken.
    double SetValue(double value);
    double GetValue() const { return m_value; }
    // The registered buddy, which UpdateBuddy writes.
    void SetBuddy(QLineEdit* buddy) { m_buddy = buddy; }
    void UpdateBuddy();

    // One click: a delta of 0 or below is the up arrow (adds the step), above 0 the down
    // arrow; the edit made just before this control shows the result.
    void OnDeltaPos(int delta);
    // That edit, null when the control follows no edit.
    QLineEdit* EditedWindow() const;
    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

private:
    double m_minimum = 0.0, m_maximum = 100.0, m_step = 1.0, m_value = 0.0;
    std::string m_format = "%.1f";
    QPointer<QLineEdit> m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
};
