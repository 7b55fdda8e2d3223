// CStaticEx: a label with its own background and text colours and its own font; the
// readout window uses it for its angle display and its lamps.
#pragma once
#include <QLabel>
#include <cstdint>

namespace qxrot {

class CStaticEx : public QLabel {
    Q_OBJECT
public:
    explicit CStaticEx(const QString& text = QString(), QWidget* parent = nullptr);

    // Colours are 0x00BBGGRR words; each returns the previous colour.
    uint32_t SetBkColor(uint32_t colour);
    uint32_t SetTextColor(uint32_t colour);
    uint32_t BkColor() const { return m_background; }
    uint32_t TextColor() const { return m_text; }
    // A font of that character height in pixels and that face (the weight is not used);
    // the monospace face of the system stands in for a face that is not installed.
    void SetFont(int height, int weight, const QString& face);

private:
    void Apply();
    uint32_t m_background;
    uint32_t m_text;
};

} // namespace qxrot
