// CMatrixStatic: a short text shown as a lit dot-matrix panel, drawn from a bitmap font of
// three sizes whose background, unlit and lit colours are replaced by the control's own at
// paint time. Wrapping follows the line count and line length (dot_matrix_layout.h).
#pragma once
#include <QColor>
#include <QFrame>

#include <string>

class CMatrixStatic : public QFrame {
    Q_OBJECT
public:
    explicit CMatrixStatic(QWidget* parent = nullptr);

    // The same text again changes nothing; a new one repaints (at once with redraw-now on).
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetLineCount(int lines);
    void SetLineLength(int length); // 0: the length of the current text
    void SetFontSize(int size);     // DOTMATRIX_SIZE_*
    void SetColors(QColor background, QColor lit, QColor unlit);
    void SetBackgroundColor(QColor background);
    void SetDotColors(QColor unlit, QColor lit);
    void SetRedrawNow(bool on) { m_redrawNow = on; }
    // Size the control to hold `n` characters a line, or `n` lines (position kept).
    void FitWidth(int n);
    void FitHeight(int n);

    int GetLineCount() const { return m_lineCount; }
    int GetLineLength() const { return m_lineLength; }
    int GetFontSize() const { return m_fontSize; }
    // How many repaints the text changes asked for (the same text asks for none).
    int GetTextRepaints() const { return m_textRepaints; }
    // The font bitmap of a size in the given colours (96 glyph cells, 3 rows of 32).
    static QImage FontBitmap(int size, QColor background, QColor lit, QColor unlit);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_text;
    int m_lineCount = 0, m_lineLength = 0, m_fontSize = 0, m_textRepaints = 0;
    QColor m_lit{63, 181, 255}, m_unlit{23, 64, 103}, m_background{0, 0, 0};
    bool m_redrawNow = false;
};
