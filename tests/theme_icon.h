// A program's window icon against the icon theme the build wrote (QX_ICON_THEME, the PNG
// files an installed copy puts in share/icons/hicolor/): the window shows the icon its
// desktop entry shows, at every size the desktop may ask for.
#pragma once
#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

namespace qxtest {

inline void expectThemeIcon(const QIcon& shown, const char* program)
{
    for (const int size : {16, 48, 256}) {
        const QImage theme(QStringLiteral(QX_ICON_THEME "/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(program)));
        ASSERT_FALSE(theme.isNull()) << program << " " << size;
        EXPECT_EQ(shown.pixmap(size).toImage().convertToFormat(theme.format()), theme) << program << " " << size;
    }
}

} // namespace qxtest
