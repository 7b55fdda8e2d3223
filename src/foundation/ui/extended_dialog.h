// The base of most dialogs: a help topic that puts "[Alt+H for help]" in the caption and
// opens on Alt+H (or F1), and, for dialogs that work beside the entry line, the contest
// keys passed on to the main window.
#pragma once
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class CExtendedDialog : public QDialog {
    Q_OBJECT
public:
    CExtendedDialog(int templateId, QWidget* parent);
    ~CExtendedDialog() override;

    // Runs the dialog; returns the button id: 1 OK, 2 Cancel, or what done() was given.
    int DoModal();
    void SetCaption(const std::string& text);
    void SetHelpTopic(const std::string& topic);
    const std::string& GetHelpTopic() const { return m_helpTopic; }
    void SetForwardKeys(bool on) { m_forwardKeys = on; }
    bool ForwardsKeys() const { return m_forwardKeys; }
    // For the one-line prompts: an Alt key that carries a letter is a command key (Alt+H,
    // the keys passed on), and one that does nothing here is dropped, never typed.
    void SetAltKeysNeverType(bool on) { m_altKeysNeverType = on; }
    int GetTemplateId() const { return m_templateId; }

    // Hooks the main window sets: where forwarded keys go (key code, modifier mask),
    // whether a transmission runs and how to stop it, and how a help topic is opened.
    // Without a main window a key goes nowhere, nothing transmits and no help opens.
    struct Hooks {
        std::function<void(int key, int modifiers)> forwardKey = [](int, int) {};
        std::function<bool()> transmitting = [] { return false; };
        std::function<void()> stopKeyer = [] {};
        std::function<bool()> secondaryEntryActive = [] { return false; };
        std::function<void(const std::string&)> showHelp = [](const std::string&) {};
    };
    static Hooks& GetHooks();

    // What the main window passes on (message 0x802A, the keyer's progress) while this
    // dialog is registered as its running modal dialog.
    virtual void OnModalMessage(uintptr_t /*wParam*/, intptr_t /*lParam*/) {}

protected:
    // Keys are looked at before the control that has the focus sees them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool handleKey(class QKeyEvent* key);
    bool openHelp();

    std::string m_helpTopic;
    std::string m_hint;
    std::string m_caption;
    bool m_forwardKeys = false;
    bool m_altKeysNeverType = false;
    bool m_captionSet = false;
    int m_templateId;
};

// Widens a dialog being shown (from its showEvent) to the width its caption needs in the
// title bar.
void DIALOG_fitCaption(QWidget* dialog);
// Keeps a top-level window inside its screen's free area, its window manager's frame (the
// title bar above all) included, smaller when its layout lets it be and it is too large.
void DIALOG_keepOnScreen(QWidget* dialog);
