#include "app/ui/menu_bar_keys.h"

#include <QMenuBar>
#include <QProxyStyle>

namespace qxui {

namespace {
// The bar's keyboard mode (left by a menu's Esc, entered by a lone Alt) is what the style
// allows: the bar's own style forbids it and draws as the program's style does.
class CMenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void keepKeysOffMenuBar(QMenuBar* bar)
{
    auto* style = new CMenuBarStyle;
    style->setParent(bar);
    bar->setStyle(style);
}

bool entryKeepsKey(bool logOpen, int key, Qt::KeyboardModifiers modifiers)
{
    const auto mods = modifiers & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    return logOpen || (key == Qt::Key_H && mods == Qt::AltModifier);
}

} // namespace qxui
