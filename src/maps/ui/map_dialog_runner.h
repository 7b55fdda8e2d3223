// How the map windows run their option dialogs: modally, or through a test's hook that
// fills the dialog and closes it. Never empty: without a hook the dialog runs as usual.
#pragma once
#include <QDialog>

#include <functional>

inline std::function<int(QDialog&)> MAPUI_dialogRunner(void (*hook)(QDialog&))
{
    if (!hook)
        return [](QDialog& dialog) { return dialog.exec(); };
    return [hook](QDialog& dialog) {
        hook(dialog);
        return dialog.result();
    };
}
