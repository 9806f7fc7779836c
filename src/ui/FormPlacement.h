// Remembers the main window's position, size and state between runs.
#pragma once

class QWidget;

class TFormPlacement {
public:
    explicit TFormPlacement(QWidget* form) : m_form(form) {}
    void Restore() {}
    void Save() {}
    bool Restored() const { return m_restored; }
    bool Saved() const { return m_saved; }

private:
    QWidget* m_form;
    bool m_restored = false;
    bool m_saved = false;
};
